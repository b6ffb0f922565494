// Tests on the record files built from data/comuni.tsv: counts, a clean
// check, and a few known comuni read back through the program's own record
// operations.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "data/checker.h"
#include "data/records.h"
#include "data/tables.h"
#include "support/program_test.h"

namespace {

std::string nameOf(const NameRecord& r) {
  std::string s(r.name.data(), r.name.size());
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// Binary search over the names file, as the lookup does; the first record
// of that name (found), or -1.
int32_t findName(const DataSet& ds, const std::string& upper, NameRecord& found) {
  NameRecord key = makeNameRecord(upper, 0, 0, 0, 0);
  int32_t lo = 0, hi = ds.nameCount;
  while (lo < hi) {
    int32_t mid = lo + (hi - lo) / 2;
    const NameRecord r = readNameRecord(ds.names, mid);
    if (std::memcmp(r.name.data(), key.name.data(), RecordNameLength) < 0)  // unsigned
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo >= ds.nameCount) return -1;
  found = readNameRecord(ds.names, lo);
  return found.name == key.name ? lo : -1;
}

}  // namespace

class RealDataTest : public ProgramTest {
 protected:
  RealDataTest() : ProgramTest(ProgramStart::BeforeStartUp) {}
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(builtDataFilesPresent());
    ds = openRecordFiles(builtDataDir());
  }
};

TEST_F(RealDataTest, CountsAndCleanCheck) {
  EXPECT_EQ(ds.nameCount, 8014);  // today's 7,901 comuni, 113 with two names
  EXPECT_EQ(ds.coordCount, 8014);
  std::string nom, coo, error;
  ASSERT_EQ(readRecordFiles(builtDataDir(), nom, coo, error), 0) << error;
  CheckReport r = checkRecordBytes(nom, coo);
  EXPECT_EQ(r.faultCount, 0) << (r.faults.empty() ? "" : r.faults[0]);
}

TEST_F(RealDataTest, KnownComuni) {
  struct Case {
    std::string name;
    uint8_t kind, province, region;
    uint16_t population;
    const char* provinceText;
  } cases[] = {
      {"ROMA", BothLanguages, 58, 12, 55676, "Roma"},  // 2,783,809 (ISTAT 2021)
      {"BOLZANO", ItalianOnly, 21, 4, 2155, "Bolzano"},
      {"BOZEN", GermanOnly, 21, 4, 2155, "Bolzano"},
      {"GAIS", BothLanguages, 21, 4, 65, "Bolzano"},
      {"PEDESINA", BothLanguages, 14, 3, 1, "Sondrio"},        // 35 inhabitants
      {"MONZA", BothLanguages, 15, 3, 2480, "Milano"},         // Monza: Milano's number
      {"FERMO", BothLanguages, 44, 11, 728, "Ascoli Piceno"},  // Fermo: Ascoli Piceno's
      {"FORL\x8D", BothLanguages, 40, 8, 2350, "Forl\x8D"},
      {"U.L.FRAU IM WALDE-ST. FELIX", GermanOnly, 21, 4, 16, "Bolzano"},
  };
  for (const Case& c : cases) {
    NameRecord n;
    int32_t i = findName(ds, c.name, n);
    ASSERT_GE(i, 0) << c.name;
    EXPECT_EQ(n.kind, c.kind) << c.name;
    EXPECT_EQ(n.province, c.province) << c.name;
    EXPECT_EQ(n.region, c.region) << c.name;
    EXPECT_EQ(provinceName(n.province).str(), c.provinceText) << c.name;
    const CoordRecord currentCoord = readCoordRecord(ds.coords, n.coordIndex, &ui.reads);
    EXPECT_EQ(currentCoord.nameIndex, i) << c.name;
    EXPECT_EQ(currentCoord.kind, c.kind) << c.name;
    EXPECT_EQ(currentCoord.population, c.population) << c.name;
  }
  // Roma's centre: 41.89277044 N 12.48366723 E.
  NameRecord roma;
  findName(ds, "ROMA", roma);
  const CoordRecord romaCoord = readCoordRecord(ds.coords, roma.coordIndex);
  EXPECT_EQ(romaCoord.latOffset, 24814);
  EXPECT_EQ(romaCoord.lonOffset, 26941);
  // Gais has one name in both languages; Bolzano has two.
  NameRecord gais;
  EXPECT_NE(nameOf(readNameRecord(ds.names, findName(ds, "GAIS", gais) + 1)), "GAIS");
  EXPECT_EQ(findName(ds, "UNSERE LIEBE FRAU IM WALDE-ST. FEL", gais), -1);  // never cut
}

TEST(DataCommands, ExitStatus) {
  const std::string tool = TERRIX_BINARY_DIR "/terrix-data";
  auto status = [](const std::string& command) {
    int s = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  };
  EXPECT_EQ(status(tool + " check -d " + builtDataDir()), 0);
  EXPECT_EQ(status(tool + " check -d " + builtDataDir() + "/no-such-dir"), 2);
  EXPECT_EQ(status(tool + " dump -d " + builtDataDir() + "/no-such-dir"), 2);
  EXPECT_EQ(status(tool + " build"), 64);  // a usage error
}
