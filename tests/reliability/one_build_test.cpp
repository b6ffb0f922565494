// A reader sees one build: the files of a data directory are opened and then
// proved together against one reading of terrix.set, so a build that
// switches the set between two opens is seen (opened once more, or refused
// with 103), never answered from. What the set lists is enforced: a listed
// file missing, a member there unlisted, a listed coast file that differs,
// a file changed in place with its times put back; an old set file without
// identities, and a copy whose identities differ, still open by their
// CRC-32s. The batch marks a record the form reports as "ERRORE NEI FILE!"
// as damaged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "data/data_file.h"
#include "data/data_set.h"
#include "data/records.h"
#include "query/dataset.h"
#include "reliability_fixture.h"

namespace {

const std::string DataTool = TERRIX_BINARY_DIR "/terrix-data";
const std::string RealData = TERRIX_BINARY_DIR "/data";

// The record files of n places, written into dir as one set.
void writeBuild(const std::string& dir, int n) {
  std::vector<Place> places;
  for (int i = 0; i < n; ++i)
    places.push_back({std::string(1, static_cast<char>('A' + i)) + "VILLE", BothLanguages, 1, 1,
                      100, static_cast<uint16_t>(1000 * i), 2000});
  const BuiltRecords built = linkedRecords(places, RecordOrder::AsBuilt);
  std::string error;
  ASSERT_TRUE(writeDataSet(
      dir, {{NamesFileName, namesBytes(built.names)}, {CoordsFileName, coordsBytes(built.coords)}},
      error))
      << error;
}

class OneBuildTest : public ReliabilityTest {};

TEST_F(OneBuildTest, ABuildSwitchedBetweenTwoOpensIsNeverReadFrom) {
  writeBuild(dir.path, 3);
  // Switched once, after the names file of the first opening: the second
  // opening reads the new build whole.
  int switches = 0;
  DataSetRequest once;
  once.betweenOpens = [&](const char* name) {
    if (std::string(name) == NamesFileName && switches++ == 0) writeBuild(dir.path, 4);
  };
  DataSet opened = openDataSet(dir.path, once);
  EXPECT_EQ(opened.nameCount, 4);
  EXPECT_EQ(opened.coordCount, 4);
  EXPECT_EQ(switches, 2);

  // Switched between the opens every time: refused.
  DataSetRequest always;
  int n = 4;
  always.betweenOpens = [&](const char* name) {
    if (std::string(name) == NamesFileName) writeBuild(dir.path, n = 7 - n);
  };
  try {
    opened = openDataSet(dir.path, always);
    ADD_FAILURE() << "opened " << opened.nameCount << " names and " << opened.coordCount
                  << " coordinate records";
  } catch (const FatalIoErrorThrown& e) {
    EXPECT_EQ(e.code, IoMixedSet);
  }
}

// One byte of path changed in place, its times put back as they were.
void flipInPlace(const std::string& path) {
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  std::string bytes = readFile(path);
  bytes[bytes.size() / 2] ^= 0x20;
  FILE* f = std::fopen(path.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A copy of the real data, built in the case's directory (so that the set's
// identities hold) and changed as each case says, through the real program:
// refused with 103 naming the file, or answered.
TEST(WhatTheSetLists, IsEnforcedEverywhere) {
  struct Case {
    const char* what;
    std::function<void(const std::string& dir)> change;
    std::vector<std::string> args;  // -d DIR goes after the first
    int status;
    const char* names;  // in the report
  };
  auto setText = [](const std::string& dir) { return readFile(dir + "/" + DataSetFileName); };
  auto replaceInSet = [&](const std::string& dir, const std::string& from, const std::string& to) {
    std::string s = setText(dir);
    s.replace(s.find(from), from.size(), to);
    writeFile(dir + "/" + DataSetFileName, s);
  };
  // The set file as older builders wrote it: sizes and CRC-32s only.
  auto withoutIdentities = [&](const std::string& dir) {
    std::optional<std::vector<DataSetEntry>> entries = parseDataSet(setText(dir));
    ASSERT_TRUE(entries.has_value());
    for (DataSetEntry& e : *entries) e.identity.reset();
    writeFile(dir + "/" + DataSetFileName, formatDataSet(*entries));
  };
  // Every file copied over itself: the same bytes with another identity.
  auto copiedInPlace = [](const std::string& dir) {
    for (const char* name :
         {"terrix.nom", "terrix.coo", "terrix.key", "terrix.ext", "terrix.cst"}) {
      const std::string path = dir + "/" + name, bytes = readFile(path);
      std::remove(path.c_str());
      writeFile(path, bytes);
    }
  };
  const std::vector<std::string> find = {"find", "Reggio Emilia"};
  const std::vector<std::string> batch = {"find", "--batch", "/dev/null"};
  const std::vector<std::string> map = {"map", "-o", "/dev/null/x.png", "45", "9"};
  const Case cases[] = {
      {"the set as built", [](const std::string&) {}, find, 0, "REGGIO"},
      {"an old set file without identities", withoutIdentities, find, 0, "REGGIO"},
      {"a copy of every file: proved by the CRC-32s", copiedInPlace, find, 0, "REGGIO"},
      {"the keys file removed",
       [](const std::string& d) { std::remove((d + "/terrix.key").c_str()); }, find, IoMixedSet,
       "terrix.key"},
      {"the keys file removed, exact names",
       [](const std::string& d) { std::remove((d + "/terrix.key").c_str()); },
       {"find", "--exact", "ROMA"},
       IoMixedSet,
       "terrix.key"},
      {"the extension removed",
       [](const std::string& d) { std::remove((d + "/terrix.ext").c_str()); }, batch, IoMixedSet,
       "terrix.ext"},
      {"the coast file removed",
       [](const std::string& d) { std::remove((d + "/terrix.cst").c_str()); }, find, IoMixedSet,
       "terrix.cst"},
      {"a set line renamed",
       [&](const std::string& d) { replaceInSet(d, "terrix.key ", "terrix.kez "); }, find,
       IoMixedSet, "terrix.ke"},
      {"a set line dropped",
       [&](const std::string& d) {
         std::string s = setText(d);
         const std::size_t at = s.find("terrix.coo ");
         s.erase(at, s.find('\n', at) + 1 - at);
         writeFile(d + "/" + DataSetFileName, s);
       },
       find, IoMixedSet, "terrix.coo"},
      {"the coast file changed", [](const std::string& d) { flipInPlace(d + "/terrix.cst"); }, map,
       IoMixedSet, "terrix.cst"},
      {"the coordinates changed, times put back",
       [](const std::string& d) { flipInPlace(d + "/terrix.coo"); }, find, IoMixedSet,
       "terrix.coo"},
      {"the extension changed, times put back",
       [](const std::string& d) { flipInPlace(d + "/terrix.ext"); }, find, IoMixedSet,
       "terrix.ext"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    for (const std::vector<std::string>& build :
         {std::vector<std::string>{"build", TERRIX_SOURCE_DIR "/data/comuni.tsv", "-d", dir.path,
                                   "--aliases", TERRIX_SOURCE_DIR "/data/aliases.tsv"},
          std::vector<std::string>{"build-coast", TERRIX_SOURCE_DIR "/data/coast/coast.txt", "-d",
                                   dir.path}}) {
      const RunResult built = runProgram(DataTool, build, 120);
      ASSERT_EQ(built.exitStatus, 0) << built.output;
    }
    c.change(dir.path);
    std::vector<std::string> args = c.args;
    args.insert(args.begin() + 1, {"-d", dir.path});
    const RunResult r = runProgram(DataTool, args, 60);
    EXPECT_EQ(r.exitStatus, c.status) << r.output.substr(0, 500);
    EXPECT_NE(r.output.find(c.names), std::string::npos) << r.output.substr(0, 500);
    if (c.status == IoMixedSet) {  // check names the same fault
      const RunResult check = runProgram(DataTool, {"check", "-d", dir.path}, 60);
      EXPECT_NE(check.exitStatus, 0) << check.output.substr(0, 500);
    }
  }
}

// A record whose coordinate record lies past the end of a cut coordinates
// file (no set file to refuse it): the form says "ERRORE NEI FILE!", the
// batch says damaged.
TEST(WhatTheSetLists, TheBatchMarksDamagedRecords) {
  ScratchDir dir;
  writeFile(dir.file(NamesFileName), readFile(RealData + "/" + NamesFileName));
  writeFile(dir.file(CoordsFileName), readFile(RealData + "/" + CoordsFileName).substr(0, 30006));
  writeFile(dir.file("names"), "Bolzano\nRoma\n");
  const RunResult form = runProgram(DataTool, {"find", "-d", dir.path, "Bolzano"}, 60);
  EXPECT_NE(form.output.find("ERRORE NEI FILE!"), std::string::npos) << form.output;
  const RunResult r =
      runProgram(DataTool, {"find", "--batch", dir.file("names"), "-d", dir.path}, 60);
  EXPECT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_NE(r.output.find("Bolzano\tdamaged\t1\t"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Roma\tfound\t1\t"), std::string::npos) << r.output;
}

}  // namespace
