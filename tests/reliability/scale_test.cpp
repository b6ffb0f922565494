// The format's limit: a synthetic table of 65,536 names (the most 16-bit
// record numbers can address) built by the real `terrix-data build`, then
// the real lookup, search, map and check on it. One name more is refused.
//
// The expected results come from the table itself (parsed with the
// builder's parser), never from the record files under test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "commands/language_command.h"
#include "commands/lookup_command.h"
#include "commands/main_form.h"
#include "commands/search_listing.h"
#include "data/builder.h"
#include "forms/form.h"
#include "map/map_view.h"
#include "map/plot.h"
#include "raster/raster.h"
#include "reliability_fixture.h"
#include "support/listing.h"

namespace {

const std::string DataTool = TERRIX_BINARY_DIR "/terrix-data";
const std::string Generator = TERRIX_SOURCE_DIR "/tools/make_synthetic_table.py";
constexpr int32_t Names = 65536;

// Writes the synthetic table of count names at path.
RunResult makeTable(const std::string& path, int count) {
  return runProgram("/usr/bin/env", {"python3", Generator, "--count", std::to_string(count), path});
}

std::string upperAz(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

class ScaleTest : public ReliabilityTest {
 protected:
  // The table and its record files are made once for all the tests.
  static void SetUpTestSuite() {
    shared = std::make_unique<ScratchDir>();
    const std::string table = shared->file("synthetic.tsv");
    RunResult made = makeTable(table, Names);
    ASSERT_EQ(made.exitStatus, 0) << made.output;
    RunResult built = runProgram(DataTool, {"build", table, "-d", shared->path});
    ASSERT_EQ(built.exitStatus, 0) << built.output;
    std::string error;
    rows = std::make_unique<std::vector<TableRow>>();
    ASSERT_TRUE(parseComuniTable(readFile(table), *rows, error)) << error;
  }
  static void TearDownTestSuite() {
    rows.reset();
    shared.reset();
  }

  void SetUp() override {
    ReliabilityTest::SetUp();
    ASSERT_TRUE(rows && rows->size() == Names) << "the synthetic table was not made";
    ds = openRecordFiles(shared->path);
    ui.reads = RecordReads{};
    ASSERT_EQ(ds.nameCount, Names);
    ASSERT_EQ(ds.coordCount, Names);
  }

  static std::unique_ptr<ScratchDir> shared;
  static std::unique_ptr<std::vector<TableRow>> rows;
};

std::unique_ptr<ScratchDir> ScaleTest::shared;
std::unique_ptr<std::vector<TableRow>> ScaleTest::rows;

TEST_F(ScaleTest, CheckFindsNoFault) {
  RunResult r = runProgram(DataTool, {"check", "-d", shared->path});
  EXPECT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_NE(r.output.find("65536 name records, 65536 coordinate records: 0 faults"),
            std::string::npos)
      << r.output;
}

// Every name, and names around and between them, within ceil(log2 N) + 2
// name reads and at most one coordinate read.
TEST_F(ScaleTest, EveryLookupWithinTheReadBound) {
  const int64_t bound = static_cast<int64_t>(std::ceil(std::log2(Names))) + 2;
  int64_t most = 0;
  for (const TableRow& row : *rows) {
    setFieldText(ui, FieldMessage, "");
    setFieldText(ui, FieldName, Text(row.name));
    takeReads();
    ASSERT_EQ(lookupName(ds, ui), LookupOutcome::Found) << row.name;
    const Reads reads = takeReads();
    ASSERT_EQ(field(FieldName), upperAz(row.name));
    ASSERT_EQ(reads.coords, 1) << row.name;
    most = std::max(most, reads.names);
  }
  EXPECT_LE(most, bound);
  for (const char* absent : {"A", "BABABABA ", "SAN ZZZZ", "ZZZZZZZZ", "LOLOLOLOX"}) {
    setFieldText(ui, FieldName, Text(absent));
    takeReads();
    EXPECT_EQ(lookupName(ds, ui), LookupOutcome::NotFound) << absent;
    EXPECT_LE(takeReads().names, bound) << absent;
  }
}

// What a lookup of one known synthetic name shows.
TEST_F(ScaleTest, AKnownNameIsShownInFull) {
  // Row 4661 is 0x1235: "Codefilu", kind 2, province 1 + 4661 % 103 = 27
  // (Venezia), in region 5 (Veneto).
  setFieldText(ui, FieldName, Text("codefilu"));
  ASSERT_EQ(lookupName(ds, ui), LookupOutcome::Found);
  EXPECT_EQ(field(FieldName), "CODEFILU");
  EXPECT_EQ(field(FieldPlace), "Venezia (VE) Veneto");
  EXPECT_EQ(field(FieldMessage), "");
}

// The listing of a text matched by a tenth of the names runs over every
// page; a text of one name lists only that one and shows it when chosen.
TEST_F(ScaleTest, SearchListsEveryMatch) {
  struct Case {
    const char* text;
    const char* answer;  // typed at every prompt
  } cases[] = {{"san", ""}, {"BA", ""}, {"codefilu", "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string wanted = upperAz(c.text);
    int32_t expected = 0;
    for (const TableRow& row : *rows)
      if (upperAz(row.name).find(wanted) != std::string::npos) ++expected;
    console.keepTranscript = true;
    console.transcript.clear();
    for (int32_t i = 0; i < expected / MatchesPerPage + 2; ++i)
      console.pushKeys(c.answer + std::string("\r"));
    setFieldText(ui, FieldName, Text(c.text));
    takeReads();
    ASSERT_NO_THROW(searchByText(ds, ui));
    int32_t listed = 0, numberedRight = 0;
    for (const ListedEntry& e : listedEntries(console)) {  // numbered on across pages
      if (e.name.find(wanted) != std::string::npos && e.number == listed + 1) ++numberedRight;
      ++listed;
    }
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(numberedRight, expected);
    EXPECT_EQ(takeReads().names, Names);  // one pass, every record once
    console.keys.clear();
  }
  EXPECT_EQ(field(FieldName), "CODEFILU");  // the last case chose its only entry
  EXPECT_EQ(field(FieldPlace), "Venezia (VE) Veneto");
}

// A redraw draws exactly the records of the window that pass the threshold
// and the language rule (each drawn record reads its name once; in point
// mode each leaves its 3x3 outline), and reads only the latitude band.
TEST_F(ScaleTest, MapDrawsTheRecordsOfTheWindow) {
  struct Case {
    const char* what;
    MapCentre centre;
    int cells;
    uint16_t minPopulation;
    uint8_t language;
  } cases[] = {
      {"3 cells in the middle", {21675, 25350}, 3, 0, LanguageItalian},
      {"1 cell", {21675, 25350}, 1, 0, LanguageItalian},
      {"15 cells", {21675, 25350}, 15, 0, LanguageItalian},
      {"15 cells, threshold 400", {21675, 25350}, 15, 400, LanguageItalian},
      {"15 cells in German", {21675, 25350}, 15, 0, LanguageGerman},
      {"south-west corner", {3675, 5550}, 7, 0, LanguageItalian},
      {"north-east corner", {43275, 48150}, 7, 0, LanguageGerman},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.nameLanguage = c.language;
    openMapWindow(c.centre, c.cells);
    ui.mapView.minPopulation = c.minPopulation;
    ui.mapView.pointMode = true;
    const MapState& v = ui.mapView;
    std::vector<const TableRow*> shown;
    int64_t band = 0;
    for (const TableRow& row : *rows) {
      const bool inBand = row.latOffset >= v.southLat && row.latOffset < v.northLat;
      band += inBand;
      if (inBand && row.lonOffset >= v.westLon && row.lonOffset < v.eastLon &&
          row.population >= v.minPopulation && isNameShownIn(ui.nameLanguage, row.kind))
        shown.push_back(&row);
    }
    ASSERT_GT(shown.size(), 0u);
    takeReads();
    plotMunicipalities(ds, ui);
    const Reads reads = takeReads();
    EXPECT_EQ(reads.names, static_cast<int64_t>(shown.size()));
    EXPECT_LE(reads.coords, 17 + band + 1);  // the search, the band, the one after it
    for (const TableRow* row : shown) {
      const int x = mapX(ui.mapView, row->lonOffset), y = mapY(ui.mapView, row->latOffset);
      EXPECT_EQ(graphics.raster.at(x - 1, y - 1), 15) << row->name;
      EXPECT_EQ(graphics.raster.at(x + 1, y + 1), 15) << row->name;
    }
    ui.mapView.pointMode = false;  // squares: the same records
    plotMunicipalities(ds, ui);
    EXPECT_EQ(takeReads().names, static_cast<int64_t>(shown.size()));
  }
}

// Files forged one record past the format's limit are refused before
// anything is read, by the program and by terrix-data, naming the file.
TEST_F(ScaleTest, FilesOneRecordPastTheLimitAreRefused) {
  const std::string nom = readFile(shared->file(NamesFileName));
  const std::string coo = readFile(shared->file(CoordsFileName));
  const std::string extraName = namesBytes({makeNameRecord("ZZZZ", BothLanguages, 1, 1, 0)});
  const std::string extraCoord = coordsBytes({CoordRecord{60000, 30000, 0, BothLanguages, 10}});
  struct Case {
    std::string nom, coo;
    const char* refused;
  } cases[] = {
      {nom + extraName, coo, NamesFileName},
      {nom, coo + extraCoord, CoordsFileName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    int code = 0;
    try {
      openBytes(c.nom, c.coo);
    } catch (const FatalIoErrorThrown& e) {
      code = e.code;
    }
    EXPECT_EQ(code, IoTooLarge);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", "-d", dir.path},
          std::vector<std::string>{"find", "-d", dir.path, "codefilu"}}) {
      RunResult r = runProgram(DataTool, args);
      EXPECT_EQ(r.exitStatus, IoTooLarge) << r.output;
      EXPECT_NE(r.output.find(std::string(c.refused) + ": larger than the data format can address"),
                std::string::npos)
          << r.output;
    }
  }
}

// One name more than the record numbers can address: the build stops with
// a clear error and writes nothing.
TEST(ScaleLimit, BuildRefusesOneNameMore) {
  ScratchDir dir;
  const std::string table = dir.file("too_many.tsv");
  RunResult made = makeTable(table, Names + 1);
  ASSERT_EQ(made.exitStatus, 0) << made.output;
  RunResult built = runProgram(DataTool, {"build", table, "-d", dir.path});
  EXPECT_EQ(built.exitStatus, 1);
  EXPECT_NE(built.output.find("line 65538: more than 65536 names; the record files hold at most "
                              "65536 (16-bit record numbers)"),
            std::string::npos)
      << built.output;
  EXPECT_TRUE(readFile(dir.file(NamesFileName)).empty());
  EXPECT_TRUE(readFile(dir.file(CoordsFileName)).empty());
}

}  // namespace
