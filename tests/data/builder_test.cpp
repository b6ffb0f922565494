// Tests of the data builder: conversions, the table's errors, the order and
// links of the records, and writing the files (all or nothing).
#include "data/builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/checker.h"
#include "support/program_test.h"

namespace {

std::string header() {
  return std::string(ComuniTableHeader) + "\n";
}

// A table line; each comune its own ISTAT code unless one is given.
std::string row(const std::string& name, const std::string& kind = "2",
                const std::string& province = "1", const std::string& region = "1",
                const std::string& lat = "45.0", const std::string& lon = "9.0",
                const std::string& population = "1000", std::string istat = "") {
  // Counts on across all tests of the run, giving 100001, 100002 and so on. Rows that shared a
  // code by accident would be taken for two names of one comune and refused.
  static int next = 1;
  if (istat.empty()) istat = std::to_string(100000 + next++);
  return istat + "\t" + name + "\t" + kind + "\t" + province + "\t" + region + "\t" + lat + "\t" +
         lon + "\t" + population + "\n";
}

// The record's name has a fixed width and is padded with blanks, so it is built from its size and
// then trimmed. For a name of blanks only, npos + 1 wraps to 0 and the result is empty.
std::string nameOf(const NameRecord& r) {
  std::string s(r.name.data(), r.name.size());
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

}  // namespace

// A unit is 50 inhabitants, rounded to the nearest with halves going up: 74 is 1.48 and gives 1,
// 75 is 1.5 and gives 2. Anything from 1 to 24 would round to 0, which stands for an unknown
// population, so it is raised to 1. 3276750 / 50 = 65535 is the largest value 16 bits hold.
TEST(Builder, PopulationUnits) {
  struct Case {
    uint32_t inhabitants;
    uint16_t units;
  } cases[] = {
      {0, 0},  {1, 1},   {24, 1},  {25, 1},          {30, 1},          {74, 1},
      {75, 2}, {124, 2}, {125, 3}, {2617175, 52344}, {2617174, 52343}, {3276750, 65535},
  };
  for (const Case& c : cases) EXPECT_EQ(populationUnits(c.inhabitants), c.units) << c.inhabitants;
}

// Offsets are whole seconds of arc from the origin, 35 degrees for latitude and 5 for longitude.
// Roma's 41.89277044 is 6.89277044 degrees up, times 3600 is 24813.97, rounded to 24814. The range
// ends at 65535 seconds, which is 18 degrees 12' 15" past the origin.
TEST(Builder, DegreesToOffsets) {
  struct Case {
    double degrees;
    int32_t origin;
    int expected;  // -1: outside
  } cases[] = {
      {35.0, LatitudeOriginSeconds, 0},
      {35.0001, LatitudeOriginSeconds, 0},          // 0.36" rounds down
      {35.000139, LatitudeOriginSeconds, 1},        // 0.5004" rounds up
      {41.89277044, LatitudeOriginSeconds, 24814},  // Roma
      {12.48366723, LongitudeOriginSeconds, 26941},
      {53.0 + 12 / 60.0 + 15 / 3600.0, LatitudeOriginSeconds, 65535},
      {23.0 + 12 / 60.0 + 15 / 3600.0, LongitudeOriginSeconds, 65535},
      {34.99, LatitudeOriginSeconds, -1},
      {53.21, LatitudeOriginSeconds, -1},
      {4.9, LongitudeOriginSeconds, -1},
      {-45.0, LatitudeOriginSeconds, -1},
  };
  for (const Case& c : cases) {
    // An empty result means outside the range; it cannot be told by a number, because 0 is a valid
    // offset, the origin itself.
    auto got = degreesToOffset(c.degrees, c.origin);
    if (c.expected < 0) {
      EXPECT_FALSE(got.has_value()) << c.degrees;
    } else {
      // The assertion stops the test here, as the next line reads the value.
      ASSERT_TRUE(got.has_value()) << c.degrees;
      EXPECT_EQ(*got, c.expected) << c.degrees;
    }
  }
}

// Each table has one fault, mostly on the line after the header, and the error has to name line,
// field and reason in that order. Faults of the whole line, such as a wrong field count, name no
// field, and a table with nothing but a header names no line either.
TEST(Builder, BadLinesStopWithLineFieldAndReason) {
  struct Case {
    std::string table;
    std::string error;  // the start of the error
  } cases[] = {
      {"istat name kind\n" + row("A"), "line 1: the header"},
      {"", "line 1: the table is empty"},
      {header(), "the table holds no names"},
      {header() + row("A") + "001001\tB\t2\n", "line 3: 3 tab-separated fields, expected 8"},
      {header() + row("A") + "\n" + row("B"), "line 3: empty line"},
      {header() + row(""), "line 2: name: empty"},
      {header() + row(" Roma"), "line 2: name: leading or trailing blanks"},
      {header() + row(std::string(36, 'a')), "line 2: name: 36 characters, at most 35"},
      {header() + row("Dolina \xC5\xBD"), "line 2: name: character U+017D is not in code page 437"},
      {header() + row("Bad\xC3"), "line 2: name: not valid UTF-8"},
      {header() + row("A", "0"), "line 2: kind: 0 is outside 1..3"},
      {header() + row("A", "4"), "line 2: kind: 4 is outside 1..3"},
      {header() + row("A", "x"), "line 2: kind: 'x' is not a whole number"},
      {header() + row("A", "2", "0"), "line 2: province: 0 is outside 1..103"},
      {header() + row("A", "2", "104"), "line 2: province: 104 is outside 1..103"},
      {header() + row("A", "2", "1", "21"), "line 2: region: 21 is outside 1..20"},
      {header() + row("A", "2", "1", "1", "34.9"), "line 2: latitude: 34.9 is outside"},
      {header() + row("A", "2", "1", "1", "53.3"), "line 2: latitude: 53.3 is outside"},
      {header() + row("A", "2", "1", "1", "45,1"), "line 2: latitude: '45,1' is not a decimal"},
      {header() + row("A", "2", "1", "1", "45.0", "23.3"), "line 2: longitude: 23.3 is outside"},
      {header() + row("A", "2", "1", "1", "45.0", "4.99"), "line 2: longitude: 4.99 is outside"},
      {header() + row("A", "2", "1", "1", "45.0", "9.0", "3276751"),
       "line 2: population: 3276751 is outside 0..3276750"},
      {header() + row("A", "2", "1", "1", "45.0", "9.0", "1.000"),
       "line 2: population: '1.000' is not a whole number"},
      {header() + row("A", "2", "1", "1", "45.0", "9.0", "-5"),
       "line 2: population: '-5' is not a whole number"},
  };
  // The limits follow from the stored form: 3276751 inhabitants is one more than 65535 units of
  // 50, and 53.3 degrees lies past the last offset at about 53.204.
  for (const Case& c : cases) {
    std::vector<TableRow> rows;
    std::string error;
    EXPECT_FALSE(parseComuniTable(c.table, rows, error)) << c.error;
    // Compares the start only, so a case need not spell out the rest of a message, such as the
    // allowed range of a latitude.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error);
  }
}

// The table must be consistent as a whole; the first line that makes it
// inconsistent is named.
TEST(Builder, RefusesInconsistentTables) {
  // A comune with two names takes two rows with the same ISTAT code, kind 1 for the Italian name
  // and kind 3 for the German one; kind 2 marks an only name. Place, province and population must
  // agree in both rows, so several cases below repeat this row with a single field changed.
  const std::string bolzano = row("Bolzano", "1", "21", "4", "46.5", "11.35", "100000", "021008");
  // The matching partner of the row above. It is used without it here, to show that a German name
  // alone is refused.
  const std::string bozen = row("Bozen", "3", "21", "4", "46.5", "11.35", "100000", "021008");
  struct Case {
    std::string table;
    std::string error;  // the start of the error
  } cases[] = {
      {header() + row("Roma", "2", "58", "12", "41.9", "12.5", "9", "058091") + row("Aosta") +
           row("Roma", "2", "58", "12", "41.9", "12.5", "9", "058091"),
       "line 4: the same row as line 2"},
      {header() + row("Roma", "2", "58", "20"),
       "line 2: region: 20 (Sardegna) is not the region of province 58 (Roma), which is 12 "
       "(Lazio)"},
      {header() + row("Aosta") + bozen,
       "line 3: kind: 'Bozen' is a German-only name (kind 3) but comune 021008 has no "
       "Italian-only name (kind 1)"},
      {header() + bolzano + row("Aosta"),
       "line 2: kind: 'Bolzano' is an Italian-only name (kind 1) but comune 021008 has no "
       "German-only name (kind 3)"},
      {header() + bolzano + row("Bozen", "2", "21", "4", "46.5", "11.35", "100000", "021008"),
       "line 3: istat: 021008 is also on line 2 ('Bolzano'); a name of kind 2 is the only name"},
      {header() + bolzano + row("Bolzano Due", "1", "21", "4", "46.5", "11.35", "100000", "021008"),
       "line 3: istat: comune 021008 already has an Italian-only name on line 2"},
      {header() + bolzano + row("Bozen", "3", "21", "4", "46.6", "11.35", "100000", "021008"),
       "line 3: latitude: another one than on line 2, the other name of comune 021008"},
      {header() + bolzano + row("Bozen", "3", "21", "4", "46.5", "11.35", "90000", "021008"),
       "line 3: population: another one than on line 2"},
      {header() + bolzano + row("Bozen", "3", "22", "4", "46.5", "11.35", "100000", "021008"),
       "line 3: province: another one than on line 2"},
      {header() + row("Samone", "2", "22", "4") + row("samone", "2", "22", "4"),
       "line 3: name: 'samone' is also on line 2 in the same province and language: the two "
       "could not be told apart"},
      {header() + row("Lana", "1", "21", "4", "46.6", "11.1", "100", "021040") +
           row("Lana", "3", "21", "4", "46.6", "11.1", "100", "021040"),
       "line 3: name: 'Lana' is also the other language's name on line 2 at the same place; one "
       "name for both languages has kind 2"},
      {header() + row("Lana", "1", "21", "4", "46.6", "11.1", "100", "021040") +
           row("Lana", "2", "21", "4"),
       "line 3: name: 'Lana' is also on line 2 in the same province and language"},
      {header() + row(std::string(2000, 'a')), "line 2: longer than 1024 bytes"},
      {header() + row("A") + std::string(3000, '\t'), "line 3: longer than 1024 bytes"},
  };
  for (const Case& c : cases) {
    std::vector<TableRow> rows;
    std::string error;
    EXPECT_FALSE(parseComuniTable(c.table, rows, error)) << c.error;
    EXPECT_EQ(error.substr(0, c.error.size()), c.error);
  }
}

// What real tables hold: names shared by comuni of other provinces (the
// listing shows the province code), an Italian and a German name alike in
// spelling but of other comuni, names that differ only in their accents.
TEST(Builder, AcceptsTwinNamesThatCanBeToldApart) {
  // The two Calliano differ in province. Tiers occurs twice in province 21, but once as a German
  // and once as an Italian name. Cantù and Cantu share province and language and pass because the
  // accent counts as a difference.
  const std::string table =
      header() + row("Calliano", "2", "5", "1", "45.0", "8.25", "1392", "005014") +
      row("Calliano", "2", "22", "4", "45.93", "11.09", "1611", "022035") +
      row("Corvara in Badia", "1", "21", "4", "46.55", "11.87", "1320", "021026") +
      row("Corvara", "3", "21", "4", "46.55", "11.87", "1320", "021026") +
      row("Corvara", "2", "68", "13", "42.27", "13.88", "278", "068016") +
      row("Tires", "1", "21", "4", "46.47", "11.52", "960", "021099") +
      row("Tiers", "3", "21", "4", "46.47", "11.52", "960", "021099") +
      row("Tiers", "1", "21", "4", "46.0", "11.0", "10", "021200") +
      row("Tieres", "3", "21", "4", "46.0", "11.0", "10", "021200") + row("Cantù", "2", "13", "3") +
      row("Cantu", "2", "13", "3");
  std::vector<TableRow> rows;
  std::string error;
  ASSERT_TRUE(parseComuniTable(table, rows, error)) << error;
  BuiltRecords built = buildRecords(rows);
  // Being accepted is not enough: the records are built and their bytes checked, so that equal
  // names cannot end up with wrong links unnoticed.
  CheckReport report = checkRecordBytes(namesFileBytes(built), coordsFileBytes(built));
  // The first fault is printed on failure; the list is tested for being empty first, since the
  // message is optional and faults[0] needs an element.
  EXPECT_EQ(report.faultCount, 0) << (report.faults.empty() ? "" : report.faults[0]);
}

// A bad field is quoted short and escaped: a long field does not fill the
// report, a control byte never reaches the terminal.
TEST(Builder, ErrorsQuoteShortEscapedExcerpts) {
  struct Case {
    std::string field;
    std::string quoted;
  } cases[] = {
      {std::string(900, '7') + "x", "'" + std::string(32, '7') + "'..."},
      {"4\x1b[2J5", "'4\\x1b[2J5'"},
      {"45\xC3", "'45\\xc3'"},
      {"quattro'", "'quattro\\''"},
      {"4ë", "'4ë'"},
  };
  // The field goes into the latitude column. At 901 characters the first one still fits a line of
  // 1024 bytes, so the error is about the number and not the line, and the quote stops after 32
  // characters. A stray byte is shown as \xc3, while a complete character such as ë stays
  // readable.
  for (const Case& c : cases) {
    std::vector<TableRow> rows;
    std::string error;
    EXPECT_FALSE(parseComuniTable(header() + row("A", "2", "1", "1", c.field), rows, error));
    // Compared in full, because what follows the quoted excerpt matters here too.
    EXPECT_EQ(error, "line 2: latitude: " + c.quoted + " is not a decimal number of degrees");
  }
}

TEST(Builder, AcceptsCrlfAndConvertsFields) {
  std::string table = header() + row("Forlì", "2", "40", "8", "44.22", "12.04", "117913");
  // Puts the carriage return before the final line feed, so the row ends in CRLF while the header
  // keeps its plain LF. Left in the last field, it would make the population not a whole number.
  table.insert(table.size() - 1, "\r");
  std::vector<TableRow> rows;
  std::string error;
  ASSERT_TRUE(parseComuniTable(table, rows, error)) << error;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].line, 2);
  EXPECT_EQ(rows[0].name, "Forl\x8D");  // code page 437, case kept
  EXPECT_EQ(rows[0].kind, 2);
  EXPECT_EQ(rows[0].province, 40);
  EXPECT_EQ(rows[0].region, 8);
  // 44.22 - 35 = 9.22 degrees, times 3600 seconds.
  EXPECT_EQ(rows[0].latOffset, 33192);  // 9.22 degrees
  EXPECT_EQ(rows[0].lonOffset, 25344);  // 7.04 degrees
  EXPECT_EQ(rows[0].population, 2358);  // 2358.26
}

TEST(Builder, SortsNamesAndLatitudesAndLinksBothWays) {
  // Table order: the order the builder must keep among equal names and equal
  // latitudes. Only a-z are upper-cased: 'ç' (0x87) stays and sorts after Z.
  std::string table = header() + row("Bozen", "2", "21", "4", "46.5", "11.35", "100000") +
                      row("Samone", "2", "22", "4", "46.0", "11.5", "500") +
                      row("çerro", "2", "1", "1", "45.2", "9.0", "10") +
                      row("Abano Terme", "2", "28", "5", "45.36", "11.79", "19000") +
                      row("Abano", "2", "1", "1", "46.0", "8.0", "100") +
                      row("Samone", "2", "1", "1", "45.45", "7.84", "1600") +
                      row("Zubiena", "2", "96", "1", "46.0", "8.0", "0");
  std::vector<TableRow> rows;
  std::string error;
  ASSERT_TRUE(parseComuniTable(table, rows, error)) << error;
  BuiltRecords built = buildRecords(rows);

  // Names sort by their upper-cased bytes. The blank after ABANO's end is lower than the T of
  // TERME, so the shorter name comes first. 0x87 must compare as an unsigned byte: as a negative
  // char it would come before A. The literal is split because the E would otherwise be read as a
  // further hex digit.
  const char* names[] = {"ABANO",
                         "ABANO TERME",
                         "BOZEN",
                         "SAMONE",
                         "SAMONE",
                         "ZUBIENA",
                         "\x87"
                         "ERRO"};
  // The sizes have to match before the loop, which indexes both lists.
  ASSERT_EQ(built.names.size(), std::size(names));
  for (std::size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(nameOf(built.names[i]), names[i]);
  // The Samone of province 22 stands earlier in the table. Sorting ties by province or by latitude
  // would swap the two.
  EXPECT_EQ(built.names[3].province, 22);  // equal names keep the table's order
  EXPECT_EQ(built.names[4].province, 1);

  // Latitudes ascending; the three at 46.0 in names-file order.
  std::vector<uint16_t> nameOrder;
  for (const CoordRecord& c : built.coords) nameOrder.push_back(c.nameIndex);
  // The numbers are positions in the sorted names: 6 is the one at 45.2, then 1 at 45.36 and 4 at
  // 45.45. At 46.0 come 0, 3 and 5, although the table has Samone before Abano, and 2 at 46.5 ends
  // the list.
  EXPECT_EQ(nameOrder, (std::vector<uint16_t>{6, 1, 4, 0, 3, 5, 2}));
  // Follows each link there and back: the name that a coordinate record points to must point to
  // that same record. The kind is held in both records and has to agree.
  for (std::size_t j = 0; j < built.coords.size(); ++j) {
    const CoordRecord& c = built.coords[j];
    const NameRecord& n = built.names[c.nameIndex];
    EXPECT_EQ(n.coordIndex, j);
    EXPECT_EQ(n.kind, c.kind);
  }
  // 100000 / 50 = 2000.
  EXPECT_EQ(built.coords[built.names[2].coordIndex].population, 2000);  // BOZEN
  EXPECT_EQ(built.coords[built.names[5].coordIndex].population, 0);     // unknown stays 0

  // The checker reads the finished bytes, so it covers the layout of the files as well as the
  // order and links tested above.
  CheckReport report = checkRecordBytes(namesFileBytes(built), coordsFileBytes(built));
  EXPECT_EQ(report.faultCount, 0) << (report.faults.empty() ? "" : report.faults[0]);
}

TEST(Builder, HoldsAtMost65536Names) {
  std::string table = header();
  // The numbered names are all different, as equal ones in one province would be refused. The
  // latitudes run from 35.5 to 52.5, inside the range, and repeat every 18 rows, which gives
  // thousands of ties to order.
  for (int i = 0; i < MaxRecordCount; ++i)
    table += row("N" + std::to_string(i), "2", "1", "1", std::to_string(35 + (i % 18)) + ".5");
  std::vector<TableRow> rows;
  std::string error;
  ASSERT_TRUE(parseComuniTable(table, rows, error)) << error;
  BuiltRecords built = buildRecords(rows);
  // 65536 is as many records as a 16-bit index can address, 0 to 65535, so this table uses every
  // index.
  EXPECT_EQ(built.names.size(), 65536u);
  CheckReport report = checkRecordBytes(namesFileBytes(built), coordsFileBytes(built));
  EXPECT_EQ(report.faultCount, 0) << (report.faults.empty() ? "" : report.faults[0]);

  table += row("One too many");
  EXPECT_FALSE(parseComuniTable(table, rows, error));
  // 33 is the length of the expected text, so only the start of the message is compared.
  EXPECT_EQ(error.substr(0, 33), "line 65538: more than 65536 names");
}

// Starts from the state before start-up, because the test builds its data files first and opens
// them itself.
class BuilderFilesTest : public ProgramTest {
 protected:
  BuilderFilesTest() : ProgramTest(ProgramStart::BeforeStartUp) {}
};

TEST_F(BuilderFilesTest, WritesBothFilesOrNothing) {
  std::string good = dir.file("good.tsv");
  // Roma comes first in the table but second in the names file, so the checks below would notice
  // records written in table order.
  writeFile(good, header() + row("Roma", "2", "58", "12", "41.89277044", "12.48366723", "2617175") +
                      row("Aosta", "2", "7", "2", "45.7376", "7.3172", "34062"));
  std::string out = dir.file("out");  // created by the build
  std::string error;
  int32_t count = 0;
  // The result tells the outcomes apart: 0 for success, 1 for a table with errors and 2 for one
  // that cannot be read.
  ASSERT_EQ(buildDataFiles(good, out, error, &count), 0) << error;
  EXPECT_EQ(count, 2);

  {
    ds = openRecordFiles(out);
    EXPECT_EQ(ds.nameCount, 2);
    EXPECT_EQ(ds.coordCount, 2);
    // Index 1, because Aosta sorts before Roma. From here the test goes on through coordIndex to
    // the coordinate record, and that record must point back to 1.
    const NameRecord name = readNameRecord(ds.names, 1);
    EXPECT_EQ(nameOf(name), "ROMA");
    const CoordRecord coord = readCoordRecord(ds.coords, name.coordIndex);
    EXPECT_EQ(coord.nameIndex, 1);
    EXPECT_EQ(coord.latOffset, 24814);
    EXPECT_EQ(coord.population, 52344);
    // Empties the data set before the next builds write to the same folder.
    ds = DataSet{};
  }

  // Kept to prove that a failed build leaves the existing file as it was, byte for byte.
  std::string nomBefore = readFile(out + "/terrix.nom");
  std::string bad = dir.file("bad.tsv");
  writeFile(bad, header() + row("Roma") + row("Troppo a sud", "2", "1", "1", "34.0"));
  EXPECT_EQ(buildDataFiles(bad, out, error), 1);
  EXPECT_NE(error.find("line 3: latitude"), std::string::npos) << error;
  EXPECT_EQ(readFile(out + "/terrix.nom"), nomBefore);
  // With no table to read, the output folder must not be created either.
  EXPECT_EQ(buildDataFiles(dir.file("none.tsv"), dir.file("never"), error), 2);
  EXPECT_FALSE(std::filesystem::exists(dir.file("never")));
  int entries = 0;
  // Adds 1 for a regular file and 0 for anything else. The folder has now seen one good and one
  // failed build, and a temporary file left by either would raise the count above 4.
  for (const auto& e : std::filesystem::directory_iterator(out)) entries += e.is_regular_file();
  EXPECT_EQ(entries, 4) << "temporary files left behind";  // terrix.nom, .coo, .ext, .set
}
