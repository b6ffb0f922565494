// terrix.ext: built from the table beside the record files without
// changing them, read back entry by entry, refused when it belongs to
// another names file, every damage found by the checker; and on the real
// data, every entry agrees with data/comuni.tsv.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "data/builder.h"
#include "data/extension_file.h"
#include "data/records.h"
#include "support/program_test.h"
#include "support/scratch_dir.h"

namespace {

// Turns tables held in memory into data files in a scratch directory, opens the names file and the
// extension file again, and compares entries, refusals and faults with the table's own text. The
// fixture's build() has to run before openExtension(), because an extension is opened against the
// names file held in names; entry() then reads from the extension opened last. Damage is done to a
// copy of good bytes and either checked in memory or written back and opened. The last test builds
// nothing and reads the real data directory into the same members.
std::string extendedHeader() {
  return std::string(ComuniTableHeader) + "\t" + ComuniTableExtraHeader + "\n";
}

// Fields are text, not numbers, so that a test can put in values the builder must refuse. With an
// empty full, the entry carries name instead.
struct TableLine {
  std::string istat, name, kind, province, region, lat, population, code, current, full;
  // Gives 8 fields, with one fixed longitude; extended() adds 3 to make the 11 that the extended
  // header asks for.
  std::string described() const {
    return istat + "\t" + name + "\t" + kind + "\t" + province + "\t" + region + "\t" + lat +
           "\t9.4\t" + population;
  }
  std::string extended() const { return described() + "\t" + code + "\t" + current + "\t" + full; }
};

const std::vector<TableLine> Lines = {
    {"108007", "Bernareggio", "2", "15", "3", "45.65", "10555", "MB", "Monza e della Brianza", ""},
    {"013041", "Cantù", "2", "13", "3", "45.74", "38717", "CO", "Como", ""},
    {"021118", "Senale-San Felice", "1", "21", "4", "46.49", "782", "BZ", "Bolzano/Bozen", ""},
    {"021118", "U.L.Frau im Walde-St. Felix", "3", "21", "4", "46.49", "782", "BZ", "Bolzano/Bozen",
     "Unsere Liebe Frau im Walde-St. Felix"},
    {"040012", "Forlì", "2", "40", "8", "44.22", "0", "FC", "Forlì-Cesena", ""},
};

std::string table(bool extended) {
  std::string t = extended ? extendedHeader() : std::string(ComuniTableHeader) + "\n";
  for (const TableLine& l : Lines) t += (extended ? l.extended() : l.described()) + "\n";
  return t;
}

class ExtensionTest : public ::testing::Test {
 protected:
  // Builds the table into dir and opens the names file there.
  void build(const std::string& text, const std::string& dir) {
    writeFile(scratch.file("table.tsv"), text);
    std::string error;
    // An ASSERT here leaves only build(), not the test that called it; names then keeps what it
    // held before.
    ASSERT_EQ(buildDataFiles(scratch.file("table.tsv"), dir, error), 0) << error;
    names = openNamesFile(dir + "/" + NamesFileName);
  }
  // The extension file at path opened beside names, as ext.
  ExtensionState openExtension(const std::string& path, std::string& why) {
    return openExtensionFile(path, names, ext, why);
  }
  std::optional<ExtensionEntry> entry(uint16_t i) const { return readExtension(ext, i); }

  // While it lives, fatal errors arrive as exceptions that a test can catch, instead of ending the
  // program.
  FatalErrorsThrown fatalErrorsThrown;
  ScratchDir scratch;
  RecordFile names;
  ExtensionFile ext;
};

TEST_F(ExtensionTest, EachNameRecordGetsItsEntryAndTheRecordFilesStayAsDescribed) {
  const std::string plain = scratch.file("plain"), extended = scratch.file("extended");
  build(table(false), plain);
  build(table(true), extended);
  // The extra columns must not reach the record files. The equality also matters further down,
  // where the plain extension is opened while names still holds the extended build's file.
  for (const char* f : {NamesFileName, CoordsFileName})
    EXPECT_EQ(readFile(plain + "/" + f), readFile(extended + "/" + f)) << f;

  std::string why;
  ASSERT_EQ(openExtension(extended + "/" + ExtensionFileName, why), ExtensionState::Open) << why;
  std::map<std::string, ExtensionEntry> byName;  // stored name -> entry
  for (int32_t i = 0; i < names.count; ++i) {
    const NameRecord record = readNameRecord(names, i);
    std::string stored(record.name.data(), RecordNameLength);
    // The stored name fills its fixed length with blanks. For a name of blanks only,
    // find_last_not_of() gives npos, and npos + 1 is 0, so everything is erased.
    stored.erase(stored.find_last_not_of(' ') + 1);
    const std::optional<ExtensionEntry> e = entry(static_cast<uint16_t>(i));
    ASSERT_TRUE(e) << i;
    byName[stored] = *e;
  }
  ASSERT_EQ(byName.size(), Lines.size());
  const ExtensionEntry& b = byName["BERNAREGGIO"];
  EXPECT_EQ((std::vector<std::string>{b.istat, b.name, b.currentCode, b.currentProvince}),
            (std::vector<std::string>{"108007", "Bernareggio", "MB", "Monza e della Brianza"}));
  EXPECT_EQ(b.population, 10555u);  // exact, not 211 units of 50
  // The key is the stored form, with one byte for the accented letter; the entry holds the name as
  // UTF-8 in the table's spelling.
  EXPECT_EQ(byName["CANT\x97"].name, "Cantù");
  EXPECT_EQ(byName["U.L.FRAU IM WALDE-ST. FELIX"].name, "Unsere Liebe Frau im Walde-St. Felix");
  EXPECT_EQ(byName["FORL\x8D"].population, 0u);
  EXPECT_FALSE(entry(static_cast<uint16_t>(names.count)));  // past the last entry

  // The described table gives the same entries without today's province.
  ASSERT_EQ(openExtension(plain + "/" + ExtensionFileName, why), ExtensionState::Open) << why;
  const std::optional<ExtensionEntry> first = entry(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->istat, "108007");
  EXPECT_EQ(first->currentCode, "");
}

TEST_F(ExtensionTest, BadExtensionColumnsStopTheBuild) {
  struct Case {
    std::string code, current, full, error;
  } cases[] = {
      {"M1", "Milano", "", "line 2: current_code: 'M1' is not two capital letters"},
      {"mb", "Monza", "", "line 2: current_code: 'mb' is not two capital letters"},
      {"MB", "", "", "line 2: current_province: empty beside current_code MB"},
      {"", "Monza", "", "line 2: current_province: given without current_code"},
      {"MB", "Monza\x01", "", "line 2: current_province: holds a control character"},
      {"MB", "Monza", "Bern\xFF", "line 2: istat_name: not valid UTF-8"},
      {"MB", " Monza", "", "line 2: current_province: leading or trailing blanks"},
  };
  for (const Case& c : cases) {
    TableLine l = Lines[0];
    l.code = c.code;
    l.current = c.current;
    l.full = c.full;
    writeFile(scratch.file("bad.tsv"), extendedHeader() + l.extended() + "\n");
    std::string error;
    EXPECT_EQ(buildDataFiles(scratch.file("bad.tsv"), scratch.file("never"), error), 1);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  writeFile(scratch.file("short.tsv"), extendedHeader() + Lines[0].described() + "\n");
  std::string error;
  EXPECT_EQ(buildDataFiles(scratch.file("short.tsv"), scratch.file("never"), error), 1);
  EXPECT_NE(error.find("8 tab-separated fields, expected 11"), std::string::npos) << error;
}

// Today's facts after the extension's columns: every one read back, every
// bad one refused with its column.
TEST_F(ExtensionTest, TodaysFactsAreKeptAndCheckedColumnByColumn) {
  const std::string header = std::string(ComuniTableHeader) + "\t" + ComuniTableExtraHeader + "\t" +
                             ComuniTableTodayHeader + "\n";
  auto line = [](const std::string& today) { return Lines[4].extended() + "\t" + today + "\n"; };
  const std::string dir = scratch.file("today");
  build(header + line("Emilia-Romagna\tD704\t47121-47122 47100\t2021-01-01\tISTAT"), dir);
  std::string why;
  ASSERT_EQ(openExtension(dir + "/" + ExtensionFileName, why), ExtensionState::Open) << why;
  const std::optional<ExtensionEntry> e = entry(0);
  ASSERT_TRUE(e);
  EXPECT_EQ((std::vector<std::string>{e->currentRegion, e->catastale, e->caps, e->populationDate,
                                      e->populationSource}),
            (std::vector<std::string>{"Emilia-Romagna", "D704", "47121-47122 47100", "2021-01-01",
                                      "ISTAT"}));
  // One column group is wrong in each case: for example 47122-47121 runs backwards, two blanks
  // stand between two CAPs, and a date lacks its source.
  struct Case {
    std::string today, error;
  } cases[] = {
      {"Emilia-Romagna\td704\t47121\t2021-01-01\tISTAT", "catastale: 'd704'"},
      {"Emilia-Romagna\tD704\t4712\t2021-01-01\tISTAT", "cap: not CAPs"},
      {"Emilia-Romagna\tD704\t47122-47121\t2021-01-01\tISTAT", "cap: not CAPs"},
      {"Emilia-Romagna\tD704\t47121  47122\t2021-01-01\tISTAT", "cap: not CAPs"},
      {"Emilia-Romagna\tD704\t47121\t2021-1-01\tISTAT", "population_date: '2021-1-01'"},
      {"Emilia-Romagna\tD704\t47121\t2021-01-01\t", "the date and the source go together"},
      {"Emilia\x01\tD704\t47121\t\t", "current_region: holds a control character"},
  };
  for (const Case& c : cases) {
    writeFile(scratch.file("bad.tsv"), header + line(c.today));
    std::string error;
    EXPECT_EQ(buildDataFiles(scratch.file("bad.tsv"), scratch.file("never"), error), 1);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.today << ": " << error;
  }
}

TEST_F(ExtensionTest, TheCheckerFindsEveryDamage) {
  const std::string dir = scratch.file("d");
  build(table(true), dir);
  const std::string nom = readFile(dir + "/" + NamesFileName);
  const std::string good = readFile(dir + "/" + ExtensionFileName);
  std::vector<std::string> faults;
  EXPECT_EQ(checkExtensionBytes(good, nom, faults, 10), 0) << (faults.empty() ? "" : faults[0]);

  // Writes the low byte first: 1 << 20 becomes 00 00 10 00.
  auto putU32 = [](std::string& s, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
  };
  const std::size_t entry1 = ExtensionHeaderSize + ExtensionEntrySize;  // entry 1
  // The texts follow the five entries, and text offsets count from here.
  const std::size_t pool = ExtensionHeaderSize + Lines.size() * ExtensionEntrySize;
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    std::string fault;
  } cases[] = {
      {"signature", [](std::string& s) { s[0] = 'X'; }, "signature is missing"},
      {"count", [&](std::string& s) { putU32(s, 8, 4); }, "4 entries, but terrix.nom has 5"},
      {"names CRC", [&](std::string& s) { s[12] ^= 1; }, "built beside another terrix.nom"},
      {"truncated", [&](std::string& s) { s.resize(pool - 1); }, "too short for 5 entries"},
      {"text outside", [&](std::string& s) { putU32(s, entry1 + 9, 1u << 20); },
       "entry 1: a text lies outside the file"},
      {"bad code", [&](std::string& s) { s[pool] = 'x'; }, "is not digits"},
      {"control in a text",
       [&](std::string& s) {
         // The offset of the name text starts at byte 9 of the entry; its low byte is enough while
         // the offset stays below 256. The cast keeps a byte of 128 or more from turning negative.
         const std::size_t name = pool + static_cast<uint8_t>(s[entry1 + 9]);
         s[name] = '\x07';
       },
       "not UTF-8 text without controls"},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    c.damage(bytes);
    // The list is shared with the check of the good bytes and the earlier cases; an old fault left
    // in it could satisfy the search.
    faults.clear();
    EXPECT_GE(checkExtensionBytes(bytes, nom, faults, 10), 1) << c.what;
    bool named = false;
    for (const std::string& f : faults) named = named || f.find(c.fault) != std::string::npos;
    EXPECT_TRUE(named) << c.what << ": " << (faults.empty() ? "no fault" : faults[0]);
  }
}

TEST_F(ExtensionTest, OpeningRefusesWhatItCannotUse) {
  const std::string dir = scratch.file("d");
  build(table(true), dir);
  const std::string path = dir + "/" + ExtensionFileName;
  const std::string good = readFile(path);
  std::string why;
  EXPECT_EQ(openExtension(dir + "/none.ext", why), ExtensionState::Absent);

  // What every data file is refused for ends the program, as for the others.
  auto fatalCode = [&](const std::string& p) {
    // Returns the code of the fatal error, or 0 when the opening ended without one, in whatever
    // state.
    try {
      openExtension(p, why);
    } catch (const FatalIoErrorThrown& e) {
      return e.code;
    }
    return 0;
  };
  EXPECT_EQ(fatalCode(dir), IoNotRegularFile);
  // Flips a bit in the names CRC of the header. With the set file present the mismatch with its
  // listing is fatal; without it the same bytes are only refused.
  std::string other = good;
  other[12] ^= 1;  // as if built beside another names file
  writeFile(path, other);
  EXPECT_EQ(fatalCode(path), IoMixedSet);  // not the file the set file lists

  // Without a set file only the header tells: refused, and the program goes on.
  ASSERT_EQ(std::remove((dir + "/terrix.set").c_str()), 0);
  EXPECT_EQ(openExtension(path, why), ExtensionState::Refused);
  EXPECT_NE(why.find("built beside another terrix.nom"), std::string::npos) << why;
  EXPECT_FALSE(entry(0));
  writeFile(path, good.substr(0, 10));
  EXPECT_EQ(openExtension(path, why), ExtensionState::Refused);
  EXPECT_NE(why.find("not an extension file"), std::string::npos) << why;
  // A refusal leaves ext fit for another opening: the good bytes open again, with entries 0 to 4.
  writeFile(path, good);
  EXPECT_EQ(openExtension(path, why), ExtensionState::Open) << why;
  EXPECT_TRUE(entry(0));
  EXPECT_TRUE(entry(4));
}

// Every entry of the real build, against the line of the table it came from.
TEST_F(ExtensionTest, RealEntriesAgreeWithTheTable) {
  // A multimap, since one code can stand on two lines, such as the Italian and the German name of
  // one place.
  std::multimap<std::string, std::vector<std::string>> lines;  // ISTAT code -> fields
  std::ifstream in(TERRIX_SOURCE_DIR "/data/comuni.tsv");
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    // Starts with one empty field and adds one at each tab, so empty fields count, even after a
    // tab that ends the line. The count of 16 below needs this.
    std::vector<std::string> f(1);
    for (char c : line) {
      if (c == '\t')
        f.emplace_back();
      else
        f.back().push_back(c);
    }
    lines.emplace(f[0], f);
  }
  ASSERT_TRUE(builtDataFilesPresent());
  const std::string dir = builtDataDir();
  names = openNamesFile(dir + "/" + NamesFileName);
  std::string why;
  ASSERT_EQ(openExtension(dir + "/" + ExtensionFileName, why), ExtensionState::Open) << why;
  ASSERT_EQ(names.count, static_cast<int32_t>(lines.size()));
  for (int32_t i = 0; i < names.count; ++i) {
    const NameRecord record = readNameRecord(names, i);
    const std::optional<ExtensionEntry> e = entry(static_cast<uint16_t>(i));
    ASSERT_TRUE(e) << i;
    bool matched = false;
    auto [from, to] = lines.equal_range(e->istat);
    for (auto it = from; it != to; ++it) {
      const std::vector<std::string>& f = it->second;
      // Among the lines of one code the name picks the right one: the full name where given,
      // otherwise the table's.
      if ((f[10].empty() ? f[1] : f[10]) != e->name) continue;
      matched = true;
      EXPECT_EQ(std::to_string(e->population), f[7]) << e->name;
      EXPECT_EQ(e->currentCode, f[8]) << e->name;
      EXPECT_EQ(e->currentProvince, f[9]) << e->name;
      ASSERT_EQ(f.size(), 16u);
      EXPECT_EQ((std::vector<std::string>{e->currentRegion, e->catastale, e->caps,
                                          e->populationDate, e->populationSource}),
                (std::vector<std::string>(f.begin() + 11, f.end())))
          << e->name;
      // Kind and province come from name record i, not from the entry, so these show that entry i
      // belongs to that record.
      EXPECT_EQ(std::to_string(record.kind), f[2]) << e->name;
      EXPECT_EQ(std::to_string(record.province), f[3]) << e->name;
    }
    // Without this an entry with an unknown code or name would pass, since the loop would compare
    // nothing.
    EXPECT_TRUE(matched) << "entry " << i << ": " << e->istat << " " << e->name;
  }
}

}  // namespace
