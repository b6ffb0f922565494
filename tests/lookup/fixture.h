// Test fixture of the lookup tests: a small pair of record files in a
// temporary directory, the main form loaded, a memory console.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "commands/language_command.h"
#include "commands/main_form.h"
#include "commands/search_listing.h"
#include "data/records.h"
#include "forms/console.h"
#include "forms/form.h"
#include "platform/memory/memory_console.h"

// One name of a fixture file; name is stored as given (already upper case).
struct FixtureName {
  std::string name;
  uint8_t kind = BothLanguages;
  uint8_t province = 1;
  uint8_t region = 1;
  uint16_t population = 20;
  uint16_t latOffset = 0;
  uint16_t lonOffset = 0;
};

class DataFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setFatalIoErrorThrows(true);  // a read past the end fails the test
    ActiveConsole = &console;
    loadForm(StoredMainForm);
    prepareForm(MainFormSeed);
    clearFormValues();
    NameLanguage = LanguageItalian;
    console.keepTranscript = true;
    std::string pattern = ::testing::TempDir() + "terrix-lookup-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }

  void TearDown() override {
    closeDataFiles();
    std::remove(namesPath().c_str());
    std::remove(coordsPath().c_str());
    rmdir(dir.c_str());
    ActiveConsole = nullptr;
    setFatalIoErrorThrows(false);
  }

  std::string namesPath() const { return dir + "/terrix.nom"; }
  std::string coordsPath() const { return dir + "/terrix.coo"; }

  // Name i points at coordinate record i and back: the files as built.
  static void linkInOrder(const std::vector<FixtureName>& entries, std::vector<NameRecord>& names,
                          std::vector<CoordRecord>& coords) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const FixtureName& e = entries[i];
      NameRecord n;
      n.region = e.region;
      n.province = e.province;
      n.coordIndex = static_cast<uint16_t>(i);
      n.kind = e.kind;
      n.name.fill(' ');
      for (std::size_t c = 0; c < e.name.size() && c < n.name.size(); ++c) n.name[c] = e.name[c];
      names.push_back(n);
      CoordRecord r;
      r.latOffset = e.latOffset;
      r.lonOffset = e.lonOffset;
      r.nameIndex = static_cast<uint16_t>(i);
      r.kind = e.kind;
      r.population = e.population;
      coords.push_back(r);
    }
  }

  // Writes both files from the records as given and opens them.
  void writeRecords(const std::vector<NameRecord>& names, const std::vector<CoordRecord>& coords) {
    std::string nom, coo;
    for (const NameRecord& n : names) {
      uint8_t bytes[NameRecordSize];
      encodeNameRecord(n, bytes);
      nom.append(reinterpret_cast<char*>(bytes), NameRecordSize);
    }
    for (const CoordRecord& c : coords) {
      uint8_t bytes[CoordRecordSize];
      encodeCoordRecord(c, bytes);
      coo.append(reinterpret_cast<char*>(bytes), CoordRecordSize);
    }
    writeFile(namesPath(), nom);
    writeFile(coordsPath(), coo);
    openNamesFile(namesPath());
    openCoordsFile(coordsPath());
  }

  void writeFiles(const std::vector<FixtureName>& entries) {
    std::vector<NameRecord> names;
    std::vector<CoordRecord> coords;
    linkInOrder(entries, names, coords);
    writeRecords(names, coords);
  }

  // Forgets the reads of the set-up so a test counts only its own.
  static void resetReadCounters() {
    NamesFile.reads = 0;
    CoordsFile.reads = 0;
  }

  // Field n's text, trailing blanks removed.
  static std::string field(uint8_t n) {
    std::string s = fieldText(n).str();
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }

  static void typeName(const std::string& text) { setFieldText(FieldName, Text(text)); }

  MemoryConsole console;
  std::string dir;

 private:
  static void writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
  }
};
