// Damaged record files through the real lookup, search, map and checker:
// numbers outside the tables, links outside the files or not mutual,
// unsorted files, files of 0 and 1 records, partial trailing records.
//
// Whatever the damage, nothing reads outside the files (the fixture turns
// such a read into a test failure), the lookup reports "ERRORE NEI FILE!"
// where a link fails, a region or province outside its table shows as "?",
// and `terrix-data check` names the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "commands/language_command.h"
#include "commands/lookup_command.h"
#include "commands/main_form.h"
#include "commands/search_listing.h"
#include "forms/form.h"
#include "map/frame.h"
#include "map/map_view.h"
#include "map/plot.h"
#include "map/position_text.h"
#include "reliability_fixture.h"
#include "support/listing.h"

namespace {

const std::string DataTool = TERRIX_BINARY_DIR "/terrix-data";

// Four places in name order and latitude order at once, all inside the map
// window around 45 28 00 N, 9 11 00 E (latOffset 37500..37950, lonOffset
// 14700..15600), province 1 and region 1: "Torino (TO) Piemonte".
const std::vector<Place> Sound = {
    {.name = "ALFA", .population = 100, .lat = 37600, .lon = 15000},
    {.name = "BRAVO", .population = 200, .lat = 37650, .lon = 15100},
    {.name = "CHARLIE", .population = 300, .lat = 37700, .lon = 15200},
    {.name = "DELTA", .population = 400, .lat = 37800, .lon = 15300},
};
constexpr MapCentre WindowCentre{37725, 15150};

class DamagedRecordsTest : public ReliabilityTest {
 protected:
  // The sound records with damage done, written and opened.
  void openDamaged(const RecordDamage& damage) {
    openPlaces(Sound, RecordOrder::AsGiven, damage);
    takeReads();
  }

  LookupOutcome lookUp(const std::string& typed) {
    setFieldText(ui, FieldMessage, "");
    setFieldText(ui, FieldName, Text(typed));
    return lookupName(ds, ui);
  }

  // F2 for text; every prompt answered with answer and Enter. Returns the
  // names listed.
  std::vector<std::string> search(const std::string& text, const std::string& answer = "") {
    console.keepTranscript = true;
    console.transcript.clear();
    for (int i = 0; i < ds.nameCount / MatchesPerPage + 2; ++i) console.pushKeys(answer + "\r");
    setFieldText(ui, FieldMessage, "");
    setFieldText(ui, FieldName, Text(text));
    searchByText(ds, ui, true);  // the classic page: entries from row 1
    console.keys.clear();
    std::vector<std::string> listed;
    for (const ListedEntry& e : listedEntries(console)) listed.push_back(e.name);
    return listed;
  }

  // One redraw of the window around WindowCentre; returns the number of
  // records drawn, each of which reads its name once (when its nameIndex is
  // inside the names file).
  int64_t namesReadByOnePlot(int cells = 3) {
    openMapWindow(WindowCentre, cells);
    takeReads();
    plotMunicipalities(ds, ui);
    return takeReads().names;
  }

  // F10 from the form on the window's centre, through zooms, the
  // threshold, points and every arrow, to Esc.
  void runMap() {
    writeCoordinateFields(ui, *parseCoordinateText("45:28:00", 2),
                          *parseCoordinateText("9:11:00", 3));
    console.pushKeys("XXZ+P");
    for (uint8_t scan : {72, 80, 75, 77}) console.pushExtended(scan);
    console.pushKeys("XXXXXXXX--");
    console.pushKey(27);
    showMap(ds, ui);
    EXPECT_TRUE(console.keys.empty());
  }

  // Every command on the open files: a lookup of each sound name and of
  // two that are not there, two searches and the map. None may read
  // outside the files.
  void runEverything() {
    for (const Place& p : Sound) EXPECT_NO_THROW(lookUp(p.name)) << p.name;
    EXPECT_NO_THROW(lookUp("AAAA"));
    EXPECT_NO_THROW(lookUp("ZULU"));
    EXPECT_NO_THROW(search("A"));
    EXPECT_NO_THROW(search("A", "1"));
    EXPECT_NO_THROW(runMap());
  }

  // The lines `terrix-data check` prints for the files in the scratch dir.
  RunResult check() { return runProgram(DataTool, {"check", "-d", dir.path}); }
};

TEST_F(DamagedRecordsTest, SoundFilesPassEverything) {
  openDamaged(nullptr);
  runEverything();
  EXPECT_EQ(lookUp("CHARLIE"), LookupOutcome::Found);
  EXPECT_EQ(field(FieldPlace), "Torino (TO) Piemonte");
  EXPECT_EQ(namesReadByOnePlot(), 4);
  RunResult r = check();
  EXPECT_EQ(r.exitStatus, 0) << r.output;
}

// Each damage of one record, what the lookup of that name then shows, and
// the fault `terrix-data check` names.
TEST_F(DamagedRecordsTest, LookupShowsAndCheckNamesEachDamage) {
  struct Case {
    const char* what;
    RecordDamage damage;
    const char* lookedUp;
    LookupOutcome outcome;
    const char* place;    // field 21
    const char* message;  // field 41
    const char* fault;    // a line of `terrix-data check`
  } cases[] = {
      {"region 0", [](auto& n, auto&) { n[1].region = 0; }, "BRAVO", LookupOutcome::Found,
       "Torino (TO) ?", "", "terrix.nom record 1: region 0 outside 1..20"},
      {"region 21", [](auto& n, auto&) { n[1].region = 21; }, "BRAVO", LookupOutcome::Found,
       "Torino (TO) ?", "", "terrix.nom record 1: region 21 outside 1..20"},
      {"region 255", [](auto& n, auto&) { n[1].region = 255; }, "BRAVO", LookupOutcome::Found,
       "Torino (TO) ?", "", "terrix.nom record 1: region 255 outside 1..20"},
      {"province 0", [](auto& n, auto&) { n[2].province = 0; }, "CHARLIE", LookupOutcome::Found,
       "? (?) Piemonte", "", "terrix.nom record 2: province 0 outside 1..103"},
      {"province 104", [](auto& n, auto&) { n[2].province = 104; }, "CHARLIE", LookupOutcome::Found,
       "? (?) Piemonte", "", "terrix.nom record 2: province 104 outside 1..103"},
      {"province 255", [](auto& n, auto&) { n[2].province = 255; }, "CHARLIE", LookupOutcome::Found,
       "? (?) Piemonte", "", "terrix.nom record 2: province 255 outside 1..103"},
      {"name kind 0", [](auto& n, auto&) { n[0].kind = 0; }, "ALFA", LookupOutcome::Found,
       "Torino (TO) Piemonte", "", "terrix.nom record 0: kind 0 outside 1..3"},
      {"name kind 4", [](auto& n, auto&) { n[0].kind = 4; }, "ALFA", LookupOutcome::Found,
       "Torino (TO) Piemonte", "", "terrix.nom record 0: kind 4 outside 1..3"},
      {"coordinate kind 255", [](auto&, auto& c) { c[0].kind = 255; }, "ALFA", LookupOutcome::Found,
       "Torino (TO) Piemonte", "", "terrix.coo record 0: kind 255 outside 1..3"},
      {"coordIndex just past the end", [](auto& n, auto&) { n[3].coordIndex = 4; }, "DELTA",
       LookupOutcome::BadCoordIndex, "Torino (TO) Piemonte", "ERRORE NEI FILE!",
       "terrix.nom record 3: coordIndex 4 beyond the 4 coordinate records"},
      {"coordIndex 65535", [](auto& n, auto&) { n[0].coordIndex = 65535; }, "ALFA",
       LookupOutcome::BadCoordIndex, "Torino (TO) Piemonte", "ERRORE NEI FILE!",
       "terrix.nom record 0: coordIndex 65535 beyond the 4 coordinate records"},
      {"coordIndex at another record", [](auto& n, auto&) { n[1].coordIndex = 2; }, "BRAVO",
       LookupOutcome::BadBackReference, "Torino (TO) Piemonte", "ERRORE NEI FILE!",
       "terrix.nom record 1: coordIndex 2 points at a coordinate record whose nameIndex is 2"},
      {"nameIndex just past the end", [](auto&, auto& c) { c[2].nameIndex = 4; }, "CHARLIE",
       LookupOutcome::BadBackReference, "Torino (TO) Piemonte", "ERRORE NEI FILE!",
       "terrix.coo record 2: nameIndex 4 beyond the 4 name records"},
      {"nameIndex 65535", [](auto&, auto& c) { c[3].nameIndex = 65535; }, "DELTA",
       LookupOutcome::BadBackReference, "Torino (TO) Piemonte", "ERRORE NEI FILE!",
       "terrix.coo record 3: nameIndex 65535 beyond the 4 name records"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openDamaged(c.damage);
    runEverything();
    takeReads();
    EXPECT_EQ(lookUp(c.lookedUp), c.outcome);
    EXPECT_EQ(field(FieldName), c.lookedUp);
    EXPECT_EQ(field(FieldPlace), c.place);
    EXPECT_EQ(field(FieldMessage), c.message);
    EXPECT_LE(takeReads().coords, 1);  // the one record it points at, if any
    RunResult r = check();
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(r.output.find(c.fault), std::string::npos) << r.output;
  }
}

// The listing and its choice go the same way as the lookup.
TEST_F(DamagedRecordsTest, SearchChoiceOfADamagedRecord) {
  struct Case {
    const char* what;
    RecordDamage damage;
    const char* chosen;
    const char* entry;  // how the listing shows it
    const char* place;
    const char* message;
  } cases[] = {
      {"province 104", [](auto& n, auto&) { n[0].province = 104; }, "ALFA", " 1 ALFA (?)",
       "? (?) Piemonte", ""},
      {"region 0", [](auto& n, auto&) { n[0].region = 0; }, "ALFA", " 1 ALFA (TO)", "Torino (TO) ?",
       ""},
      {"coordIndex 65535", [](auto& n, auto&) { n[0].coordIndex = 65535; }, "ALFA", " 1 ALFA (TO)",
       "Torino (TO) Piemonte", "ERRORE NEI FILE!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openDamaged(c.damage);
    std::vector<std::string> listed;
    ASSERT_NO_THROW(listed = search("ALFA", "1"));
    ASSERT_EQ(listed, std::vector<std::string>{c.chosen});
    EXPECT_EQ(console.rowText(1, 1, static_cast<int>(std::strlen(c.entry))), c.entry);
    EXPECT_EQ(field(FieldName), c.chosen);
    EXPECT_EQ(field(FieldPlace), c.place);
    EXPECT_EQ(field(FieldMessage), c.message);
  }
}

// A kind outside 1..3: the language mode stays as it was, and the map shows
// the record in Italian mode when kind <= 2, in German mode when kind >= 2.
TEST_F(DamagedRecordsTest, KindOutsideItsRangeOnTheMapAndInTheLanguageField) {
  struct Case {
    uint8_t kind;
    int64_t drawnItalian, drawnGerman;  // of the four records
  } cases[] = {{0, 4, 3}, {4, 3, 4}, {255, 3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    openDamaged([&](auto& n, auto& co) { n[1].kind = co[1].kind = c.kind; });
    for (uint8_t mode : {LanguageItalian, LanguageGerman}) {
      ui.nameLanguage = mode;
      ASSERT_EQ(lookUp("BRAVO"), LookupOutcome::Found);
      EXPECT_EQ(ui.nameLanguage, mode);  // neither 1 nor 3: unchanged
      EXPECT_EQ(field(FieldLanguage), mode == LanguageGerman ? "Deutsch" : "Italiano");
      EXPECT_EQ(namesReadByOnePlot(), mode == LanguageGerman ? c.drawnGerman : c.drawnItalian);
    }
  }
}

// A coordinate record whose nameIndex is outside the names file is drawn
// without a name: its name is never read.
TEST_F(DamagedRecordsTest, MapDrawsARecordWithoutItsNameWhenNameIndexIsOutside) {
  for (uint16_t bad : {uint16_t{4}, uint16_t{65535}}) {
    SCOPED_TRACE(bad);
    openDamaged([&](auto&, auto& c) { c[2].nameIndex = bad; });
    EXPECT_EQ(namesReadByOnePlot(), 3);
    EXPECT_EQ(namesReadByOnePlot(15), 3);
  }
}

// Unsorted files: the searches may miss, but they read only records of the
// files, and at most ceil(log2 n) + 2 names per lookup; the listing still
// lists every match; the checker names the disorder.
TEST_F(DamagedRecordsTest, UnsortedFiles) {
  struct Case {
    const char* what;
    RecordDamage damage;
    const char* fault;
  } cases[] = {
      {"names reversed",
       [](auto& n, auto& c) {
         std::reverse(n.begin(), n.end());
         for (std::size_t i = 0; i < n.size(); ++i) c[n[i].coordIndex].nameIndex = uint16_t(i);
       },
       "(names out of order)"},
      {"latitudes reversed",
       [](auto& n, auto& c) {
         std::reverse(c.begin(), c.end());
         for (std::size_t j = 0; j < c.size(); ++j) n[c[j].nameIndex].coordIndex = uint16_t(j);
       },
       "of the record before (out of order)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openDamaged(c.damage);
    runEverything();
    for (const Place& p : Sound) {
      takeReads();
      LookupOutcome outcome = lookUp(p.name);
      EXPECT_TRUE(outcome == LookupOutcome::Found || outcome == LookupOutcome::NotFound);
      EXPECT_LE(takeReads().names, 4) << p.name;  // ceil(log2 4) + 2
    }
    EXPECT_EQ(search("A").size(), 4u);
    RunResult r = check();
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(r.output.find(c.fault), std::string::npos) << r.output;
  }
}

// Files of no record, of one record, and of different lengths.
TEST_F(DamagedRecordsTest, EmptyAndSingleRecordFiles) {
  struct Case {
    const char* what;
    std::size_t names, coords;  // how many of the sound records are kept
    LookupOutcome alfa;         // the lookup of the first name
    int64_t namesDrawn;         // names drawn in the window
    const char* fault;          // "" when the files are sound
  } cases[] = {
      {"both empty", 0, 0, LookupOutcome::NotFound, 0, "terrix.nom: no records"},
      {"names only", 1, 0, LookupOutcome::BadCoordIndex, 0, "terrix.coo: no records"},
      {"coordinates only", 0, 1, LookupOutcome::NotFound, 0, "terrix.nom: no records"},
      {"one record each", 1, 1, LookupOutcome::Found, 1, ""},
      {"four names, two coordinates", 4, 2, LookupOutcome::Found, 2,
       "terrix.nom: 4 records, but terrix.coo has 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openDamaged([&](auto& n, auto& co) {
      n.resize(c.names);
      co.resize(c.coords);
    });
    runEverything();
    EXPECT_EQ(lookUp("ALFA"), c.alfa);
    EXPECT_EQ(lookUp("ZULU"), LookupOutcome::NotFound);
    EXPECT_EQ(search("A").size(), c.names);
    EXPECT_EQ(namesReadByOnePlot(), c.namesDrawn);
    RunResult r = check();
    EXPECT_EQ(r.exitStatus, *c.fault ? 1 : 0) << r.output;
    EXPECT_NE(r.output.find(c.fault), std::string::npos) << r.output;
  }
}

// A window north of every record of a one-record file reads that record
// once and draws nothing.
TEST_F(DamagedRecordsTest, OneRecordSouthOfTheWindow) {
  openDamaged([](auto& n, auto& c) {
    n.resize(1);
    c.resize(1);
    c[0].latOffset = 100;
  });
  EXPECT_EQ(namesReadByOnePlot(), 0);
  plotMunicipalities(ds, ui);
  EXPECT_EQ(takeReads().coords, 1);
}

// A partial record at the end of either file is not counted and never read.
TEST_F(DamagedRecordsTest, PartialTrailingRecords) {
  const BuiltRecords sound = linkedRecords(Sound);
  std::string nom = namesBytes(sound.names), coo = coordsBytes(sound.coords);
  openBytes(nom + nom.substr(0, 39), coo + coo.substr(0, 5));
  EXPECT_EQ(ds.nameCount, 4);
  EXPECT_EQ(ds.coordCount, 4);
  runEverything();
  EXPECT_EQ(lookUp("DELTA"), LookupOutcome::Found);
  EXPECT_EQ(search("A").size(), 4u);
  EXPECT_EQ(namesReadByOnePlot(15), 4);
  RunResult r = check();
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.output.find("terrix.nom record 4: partial record of 39 bytes at the end"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("terrix.coo record 4: partial record of 5 bytes at the end"),
            std::string::npos)
      << r.output;
}

}  // namespace
