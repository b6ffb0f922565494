// Tests of the data-file checker and dumper: each kind of corruption is
// found and named with its record, random damage never crashes, and the dump
// prints every record (or empty columns where a link leads nowhere).
#include "data/checker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "data/builder.h"
#include "data/data_file.h"
#include "support/scratch_dir.h"

namespace {

// Five names, built and linked as the builder does.
BuiltRecords smallFiles() {
  // Bolzano (kind 1) and Bozen (kind 3) are one place under two names with equal coordinates and
  // population, which the partner cases need; the other three have kind 2 and a single name.
  std::string table = std::string(ComuniTableHeader) + "\n" +
                      "021008\tBolzano\t1\t21\t4\t46.49933453\t11.35662422\t102575\n"
                      "021008\tBozen\t3\t21\t4\t46.49933453\t11.35662422\t102575\n"
                      "058091\tRoma\t2\t58\t12\t41.89277044\t12.48366723\t2617175\n"
                      "014047\tPedesina\t2\t14\t3\t46.08222157\t9.54952524\t30\n"
                      "040012\tForlì\t2\t40\t8\t44.22\t12.04\t117913\n";
  std::vector<TableRow> rows;
  std::string error;
  // EXPECT, because a gtest ASSERT cannot stand in a function that returns a value; after a failed
  // parse the records are still built.
  EXPECT_TRUE(parseComuniTable(table, rows, error)) << error;
  return buildRecords(rows);
}

// Record numbers in smallFiles(): names BOLZANO 0, BOZEN 1, FORLI 2,
// PEDESINA 3, ROMA 4; coordinates by latitude ROMA 0, FORLI 1, PEDESINA 2,
// BOLZANO 3, BOZEN 4.

bool anyFaultStartsWith(const CheckReport& r, const std::string& prefix, const std::string& words) {
  // Both must hold for the same fault: rfind() at position 0 matches only a beginning, while words
  // may stand anywhere. Empty words are found in every string, so then the prefix alone decides.
  for (const std::string& f : r.faults)
    if (f.rfind(prefix, 0) == 0 && f.find(words) != std::string::npos) return true;
  return false;
}

std::string allFaults(const CheckReport& r) {
  std::string s;
  for (const std::string& f : r.faults) s += f + "\n";
  return s;
}

}  // namespace

// Baseline for the damage cases: they only ask that the expected fault is among those reported,
// which would prove little if undamaged files had faults too.
TEST(Checker, CleanFilesHaveNoFault) {
  BuiltRecords b = smallFiles();
  CheckReport r = checkRecordBytes(namesFileBytes(b), coordsFileBytes(b));
  EXPECT_EQ(r.faultCount, 0) << allFaults(r);
  EXPECT_EQ(r.nameCount, 5);
  EXPECT_EQ(r.coordCount, 5);
}

// damageRecords changes fields before encoding; damageBytes changes the finished files, the way to
// a length that is no whole number of records. One change can break several rules, so a case
// passes when one fault matches both record and words, whatever else is reported.
TEST(Checker, FindsEachKindOfCorruption) {
  struct Case {
    const char* what;
    std::function<void(BuiltRecords&)> damageRecords;  // re-encoded afterwards
    std::function<void(std::string&, std::string&)> damageBytes;
    std::string prefix;  // file and record of the fault
    std::string words;   // what the fault says
  } cases[] = {
      {"names out of order", [](BuiltRecords& b) { std::swap(b.names[0].name, b.names[1].name); },
       nullptr, "terrix.nom record 1", "out of order"},
      {"latitudes out of order", [](BuiltRecords& b) { b.coords[0].latOffset = 60000; }, nullptr,
       "terrix.coo record 1", "out of order"},
      {"coordIndex beyond the file", [](BuiltRecords& b) { b.names[2].coordIndex = 5; }, nullptr,
       "terrix.nom record 2", "beyond the 5 coordinate records"},
      {"nameIndex beyond the file", [](BuiltRecords& b) { b.coords[3].nameIndex = 900; }, nullptr,
       "terrix.coo record 3", "beyond the 5 name records"},
      {"name link not mutual", [](BuiltRecords& b) { b.names[4].coordIndex = 1; }, nullptr,
       "terrix.nom record 4", "not mutual"},
      {"coordinate link not mutual",
       [](BuiltRecords& b) { std::swap(b.coords[0].nameIndex, b.coords[1].nameIndex); }, nullptr,
       "terrix.coo record 0", "not mutual"},
      {"region 0", [](BuiltRecords& b) { b.names[3].region = 0; }, nullptr, "terrix.nom record 3",
       "region 0 outside 1..20"},
      {"region 21", [](BuiltRecords& b) { b.names[3].region = 21; }, nullptr, "terrix.nom record 3",
       "region 21"},
      {"province 0", [](BuiltRecords& b) { b.names[0].province = 0; }, nullptr,
       "terrix.nom record 0", "province 0 outside 1..103"},
      {"province 104", [](BuiltRecords& b) { b.names[0].province = 104; }, nullptr,
       "terrix.nom record 0", "province 104"},
      {"name kind 0", [](BuiltRecords& b) { b.names[1].kind = 0; }, nullptr, "terrix.nom record 1",
       "kind 0 outside 1..3"},
      {"coordinate kind 4", [](BuiltRecords& b) { b.coords[2].kind = 4; }, nullptr,
       "terrix.coo record 2", "kind 4 outside 1..3"},
      {"kinds differ", [](BuiltRecords& b) { b.coords[b.names[4].coordIndex].kind = 1; }, nullptr,
       "terrix.nom record 4", "has kind 1"},
      {"lower-case name", [](BuiltRecords& b) { b.names[4].name[1] = 'o'; }, nullptr,
       "terrix.nom record 4", "lower-case"},
      {"partial name record", nullptr, [](std::string& nom, std::string&) { nom += "xyz"; },
       "terrix.nom record 5", "partial record of 3 bytes"},
      {"partial coordinate record", nullptr,
       [](std::string&, std::string& coo) { coo.resize(coo.size() - 1); }, "terrix.coo record 4",
       "partial record of 8 bytes"},
      {"counts differ", nullptr,
       [](std::string&, std::string& coo) { coo.resize(coo.size() - CoordRecordSize); },
       "terrix.nom", "5 records, but terrix.coo has 4"},
      {"empty files", nullptr, [](std::string& nom, std::string& coo) { nom.clear(), coo.clear(); },
       "terrix.nom", "no records"},
      {"province in another region", [](BuiltRecords& b) { b.names[4].region = 20; }, nullptr,
       "terrix.nom record 4",
       "province 58 (Roma) lies in region 12 (Lazio), not in region 20 (Sardegna)"},
      {"twin names in one province",
       [](BuiltRecords& b) {
         // Records 3 and 4 become two ROMA of kind 2. The region moves along with the province,
         // since province 58 in region 3 would be a fault of its own.
         b.names[3].name = b.names[4].name;
         b.names[3].province = 58;
         b.names[3].region = 12;
       },
       nullptr, "terrix.nom record 4", "also record 3 in the same language"},
      {"a German name alone",
       [](BuiltRecords& b) { b.names[0].kind = b.coords[b.names[0].coordIndex].kind = 2; }, nullptr,
       "terrix.nom record 1",
       "German-only name 'BOZEN' (kind 3) without an Italian-only name (kind 1)"},
      {"an Italian name alone",
       [](BuiltRecords& b) { b.names[1].kind = b.coords[b.names[1].coordIndex].kind = 2; }, nullptr,
       "terrix.nom record 0",
       "Italian-only name 'BOLZANO' (kind 1) without a German-only name (kind 3)"},
      {"partners at two places", [](BuiltRecords& b) { ++b.coords[4].latOffset; }, nullptr,
       "terrix.nom record 0", "without a German-only name"},
      {"partners of two populations", [](BuiltRecords& b) { ++b.coords[4].population; }, nullptr,
       "terrix.nom record 1", "population 2053 of 'BOZEN' differs from 2052 of its Italian-only"},
      {"one name in both languages at one place",
       [](BuiltRecords& b) { b.names[1].name = b.names[0].name; }, nullptr, "terrix.nom record 1",
       "also record 0 in the other language at the same place"},
  };
  for (const Case& c : cases) {
    BuiltRecords b = smallFiles();
    if (c.damageRecords) c.damageRecords(b);
    std::string nom = namesFileBytes(b), coo = coordsFileBytes(b);
    // Cutting one byte from the 45 of the coordinates leaves 44 = 4 * 9 + 8: record 4, with 8
    // bytes. Three bytes added after five whole names begin record 5.
    if (c.damageBytes) c.damageBytes(nom, coo);
    CheckReport r = checkRecordBytes(nom, coo);
    EXPECT_GT(r.faultCount, 0) << c.what;
    EXPECT_TRUE(anyFaultStartsWith(r, c.prefix, c.words))
        << c.what << ": expected '" << c.prefix << ": ..." << c.words << "', got\n"
        << allFaults(r);
  }
}

// The set file of a build ties its files together: a file of another build,
// a listed file that is missing and a damaged set file are faults.
TEST(Checker, SetFileNamesFilesOfAnotherBuild) {
  ScratchDir dir;
  BuiltRecords b = smallFiles();
  const std::string nom = namesFileBytes(b), coo = coordsFileBytes(b);
  const std::string set =
      formatDataSet({{"terrix.nom", static_cast<int64_t>(nom.size()), crc32(nom)},
                     {"terrix.coo", static_cast<int64_t>(coo.size()), crc32(coo)}});
  // An empty coo or set means that the file is not written. The coordinates of another build have
  // their first 9-byte record moved to the end: still 45 bytes, so only the CRC-32 differs.
  // Without a set file even a shortened file gives no fault, as there is no list to compare it
  // with.
  struct Case {
    const char* what;
    std::string coo, set;
    std::string fault;  // "" none
  } cases[] = {
      {"the files it lists", coo, set, ""},
      {"no set file", coo.substr(9), "", ""},
      {"a coordinates file of another build", coo.substr(9) + coo.substr(0, 9), set,
       "terrix.coo: 45 bytes, CRC-32 "},
      {"a longer coordinates file", coo + coo, set, "terrix.coo: larger than the 45 bytes"},
      {"a listed file missing", "", set, "terrix.coo: file not found, but terrix.set lists it"},
      {"a damaged set file", coo, set.substr(0, set.size() - 1), "terrix.set: damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(dir.file("terrix.nom"), nom);
    // The cases share one directory, so the files of the previous one must go first; remove() does
    // not throw for a missing path.
    std::filesystem::remove(dir.file("terrix.coo"));
    std::filesystem::remove(dir.file("terrix.set"));
    if (!c.coo.empty()) writeFile(dir.file("terrix.coo"), c.coo);
    if (!c.set.empty()) writeFile(dir.file("terrix.set"), c.set);
    CheckReport r;
    checkDataSet(dir.path, r);
    if (c.fault.empty()) {
      EXPECT_EQ(r.faultCount, 0) << allFaults(r);
    } else {
      // Exactly one: the doubled file must not be reported for its size and again for its CRC-32.
      EXPECT_EQ(r.faultCount, 1) << allFaults(r);
      EXPECT_TRUE(anyFaultStartsWith(r, c.fault, "")) << allFaults(r);
    }
  }
}

// The last argument limits the texts kept, not the count. Each of the five names breaks two
// ranges, region and province, so 5 * 2 = 10 faults are counted and 3 kept.
TEST(Checker, ListsTheFirstFaultsAndCountsAll) {
  BuiltRecords b = smallFiles();
  for (NameRecord& n : b.names) n.region = 0, n.province = 0;
  CheckReport r = checkRecordBytes(namesFileBytes(b), coordsFileBytes(b), 3);
  EXPECT_EQ(r.faults.size(), 3u);
  EXPECT_EQ(r.faultCount, 10);
}

// Asks for the counts and, where bytes are left over, for the partial-record fault, but not for a
// fault in every round: a flipped byte may give another valid value.
TEST(Checker, RandomDamageNeverCrashes) {
  BuiltRecords b = smallFiles();
  const std::string nom = namesFileBytes(b), coo = coordsFileBytes(b);
  std::mt19937 random(20261222);  // fixed: the same damage on every run
  for (int round = 0; round < 500; ++round) {
    std::string n = nom, c = coo;
    int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i) {
      std::string& target = random() % 2 ? n : c;
      // XOR with 1..255 changes the byte for certain, where 0 would leave it. A later flip may
      // still hit the same byte.
      target[random() % target.size()] ^= static_cast<char>(1 + random() % 255);
    }
    // Cutting comes after the flips: on an empty file the modulo by target.size() above would
    // divide by zero. The + 1 lets a cut keep anything from nothing to the whole file.
    if (random() % 5 == 0) n.resize(random() % (n.size() + 1));
    if (random() % 5 == 0) c.resize(random() % (c.size() + 1));
    CheckReport r = checkRecordBytes(n, c);
    EXPECT_EQ(r.nameCount, static_cast<int64_t>(n.size() / NameRecordSize));
    if (n.size() % NameRecordSize != 0 || c.size() % CoordRecordSize != 0) {
      EXPECT_TRUE(anyFaultStartsWith(r, "terrix.", "partial record")) << allFaults(r);
    }
    std::string dump;
    dumpRecordBytes(n, c, dump);
    // Counts lines, so a flip that puts a newline byte into a name must not split its record. An
    // empty names file gives the header alone, one line.
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), r.nameCount + 1);  // header + records
  }
}

TEST(Dump, EveryNameWithItsCoordinateRecord) {
  BuiltRecords b = smallFiles();
  std::string out;
  dumpRecordBytes(namesFileBytes(b), coordsFileBytes(b), out);
  // Offsets are arc-seconds from 35 N and 5 E, rounded: (46.49933453 - 35) * 3600 = 41397.6 gives
  // 41398. Population is in units of 50: 102575 / 50 = 2051.5 gives 2052, and the 30 of Pedesina
  // give 1, not 0.
  EXPECT_EQ(out,
            "name_index\tname\tkind\tprovince\tregion\tcoord_index\tlat_offset\tlon_offset\t"
            "coord_kind\tpopulation\n"
            "0\tBOLZANO\t1\t21\t4\t3\t41398\t22884\t1\t2052\n"
            "1\tBOZEN\t3\t21\t4\t4\t41398\t22884\t3\t2052\n"
            "2\tFORLì\t2\t40\t8\t1\t33192\t25344\t2\t2358\n"
            "3\tPEDESINA\t2\t14\t3\t2\t39896\t16378\t2\t1\n"
            "4\tROMA\t2\t58\t12\t0\t24814\t26941\t2\t52344\n");

  b.names[2].coordIndex = 7;  // nowhere: the coordinate columns stay empty
  b.names[3].name[0] = '\t';  // a stored tab shows as its glyph, never splits a line
  out.clear();
  dumpRecordBytes(namesFileBytes(b), coordsFileBytes(b), out);
  // The search begins with the newline, so it matches a whole line. The link 7 is still printed,
  // followed by four empty columns: both offsets, kind and population.
  EXPECT_NE(out.find("\n2\tFORLì\t2\t40\t8\t7\t\t\t\t\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n3\t○EDESINA\t"), std::string::npos) << out;
}
