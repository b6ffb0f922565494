// F5 on the memory console: the comune nearest to the typed coordinates,
// shown as F1 shows it, in the language of the current mode; coordinates
// F10 refuses give F10's message and change nothing else.
#include "commands/nearest_command.h"

#include <string>

#include "commands/coordinate_fields.h"
#include "commands/lookup_command.h"
#include "fixture.h"
#include "shell/shell.h"

namespace {

class NearestCommandTest : public DataFilesTest {
 protected:
  // Sorted by name and, as the files require, by latitude too.
  void writeBolzanoFiles() {
    openPlaces({{"ALFA", BothLanguages, 1, 1, 20, 1000, 1000},
                {"BOLZANO", ItalianOnly, 21, 4, 2052, 41278, 22284},
                {"BOZEN", GermanOnly, 21, 4, 2052, 41278, 22284},
                {"ZETA", BothLanguages, 1, 1, 20, 50000, 50000}});
  }
  // The six coordinate fields: longitude degrees, minutes, seconds, then
  // latitude.
  void typeCoordinates(const char* lonDeg, const char* lonMin, const char* lonSec,
                       const char* latDeg, const char* latMin, const char* latSec) {
    setFieldText(ui, FieldLonDegrees, lonDeg);
    setFieldText(ui, FieldLonMinutes, lonMin);
    setFieldText(ui, FieldLonSeconds, lonSec);
    setFieldText(ui, FieldLatDegrees, latDeg);
    setFieldText(ui, FieldLatMinutes, latMin);
    setFieldText(ui, FieldLatSeconds, latSec);
  }
};

// The classic reading of the fields (F10's, with its one message).
TEST_F(NearestCommandTest, ShowsTheNearestAsF1Does) {
  writeBolzanoFiles();
  struct Case {
    const char* what;
    uint8_t mode;
    const char* coords[6];
    std::string name;      // field 15 after F5; "" when F5 changed nothing
    std::string message;   // field 41
    std::string language;  // field 49
  } cases[] = {
      {"beside Bolzano",
       LanguageItalian,
       {" 11", "21", "00", "46", "30", "00"},
       "BOLZANO",
       "",
       "Italiano"},
      {"beside Bozen",
       LanguageGerman,
       {" 11", "21", "00", "46", "30", "00"},
       "BOZEN",
       "",
       "Deutsch"},
      {"0 N 0 E: the southern one",
       LanguageItalian,
       {"  0", "00", "00", " 0", "00", "00"},
       "ALFA",
       "",
       "Italiano"},
      {"61 minutes are carried",
       LanguageItalian,
       {" 11", "21", "00", "45", "61", "00"},
       "BOLZANO",
       "",
       "Italiano"},
      {"a blank field",
       LanguageItalian,
       {" 11", "21", "00", "  ", "30", "00"},
       "",
       "Coordinate mancanti o errate",
       ""},
      {"a letter",
       LanguageItalian,
       {" 11", "2x", "00", "46", "30", "00"},
       "",
       "Coordinate mancanti o errate",
       ""},
      {"past the pole",
       LanguageItalian,
       {" 11", "21", "00", "95", "00", "00"},
       "",
       "Coordinate mancanti o errate",
       ""},
  };
  for (const Case& c : cases) {
    clearFormValues(ui);
    setFieldText(ui, FieldMessage, "");
    setFieldText(ui, FieldLanguage, "");
    typeName("TYPED");
    ui.nameLanguage = c.mode;
    typeCoordinates(c.coords[0], c.coords[1], c.coords[2], c.coords[3], c.coords[4], c.coords[5]);
    showNearest(ds, ui, true);
    EXPECT_EQ(field(FieldMessage), c.message) << c.what;
    EXPECT_EQ(field(FieldLanguage), c.language) << c.what;
    if (c.name.empty()) {
      EXPECT_EQ(field(FieldName), "TYPED") << c.what;
      EXPECT_EQ(field(FieldLatMinutes), c.coords[4]) << c.what;
      EXPECT_EQ(field(FieldPlace), "") << c.what;
      continue;
    }
    EXPECT_EQ(field(FieldName), c.name) << c.what;
    if (c.name != "ALFA") {  // Bolzano's own coordinates replace the typed ones
      EXPECT_EQ(field(FieldPlace), "Bolzano (BZ) Trentino Alto Adige") << c.what;
      EXPECT_EQ(field(FieldLatDegrees) + field(FieldLatMinutes) + field(FieldLatSeconds), "462758")
          << c.what;
      EXPECT_EQ(field(FieldLonDegrees) + field(FieldLonMinutes) + field(FieldLonSeconds), " 111124")
          << c.what;
      EXPECT_EQ(field(FieldPopulation), "  102.600") << c.what;
    }
  }
}

// The checked reading F10 shares, with the Earth's reach for the degrees:
// blank minutes and seconds are 0, a field out of its range is named with
// the range; the comune found comes with its distance, and a warning when it
// is far (a point abroad, Paris, too).
TEST_F(NearestCommandTest, SaysHowFarAndNamesTheFieldItRefuses) {
  writeBolzanoFiles();
  struct Case {
    const char* what;
    const char* coords[6];
    std::string name;     // field 15 after F5; "" when F5 changed nothing
    std::string message;  // field 41
  } cases[] = {
      {"beside Bolzano",
       {" 11", "11", "30", "46", "28", "00"},
       "BOLZANO",
       "Distanza dal punto: 0,1 km"},
      {"blank seconds are 0",
       {" 11", "21", "  ", "46", "30", "  "},
       "BOLZANO",
       "Distanza dal punto: 13 km"},
      {"blank minutes too",
       {" 11", "  ", "  ", "46", "  ", "  "},
       "BOLZANO",
       "a 54 km: fuori dall'Italia?"},
      {"far from any comune",
       {" 20", "00", "00", "50", "00", "00"},
       "ZETA",
       "a 147 km: fuori dall'Italia?"},
      {"Paris, west of the files' reach",
       {"  2", "21", "00", "48", "51", "00"},
       "BOLZANO",
       "a 713 km: fuori dall'Italia?"},
      {"blank degrees", {"   ", "21", "00", "46", "30", "00"}, "", "Gradi di longitudine: 0-180"},
      {"60 minutes", {" 11", "60", "00", "46", "30", "00"}, "", "Primi di longitudine: 0-59"},
      {"a letter", {" 11", "21", "0x", "46", "30", "00"}, "", "Secondi di longitudine: 0-59"},
      {"62 N with 95 minutes",
       {" 11", "21", "00", "62", "95", "00"},
       "",
       "Primi di latitudine: 0-59"},
      {"99 seconds", {" 11", "21", "00", "46", "30", "99"}, "", "Secondi di latitudine: 0-59"},
      {"past the pole", {" 11", "21", "00", "90", "00", "01"}, "", "Latitudine oltre 90\xF8"},
      {"the files' last offset",
       {" 23", "12", "15", "53", "12", "15"},
       "ZETA",
       "a 567 km: fuori dall'Italia?"},
  };
  for (const Case& c : cases) {
    clearFormValues(ui);
    setFieldText(ui, FieldMessage, "");
    typeName("TYPED");
    ui.nameLanguage = LanguageItalian;
    typeCoordinates(c.coords[0], c.coords[1], c.coords[2], c.coords[3], c.coords[4], c.coords[5]);
    showNearest(ds, ui);
    EXPECT_EQ(field(FieldMessage), c.message) << c.what;
    EXPECT_EQ(field(FieldName), c.name.empty() ? "TYPED" : c.name) << c.what;
    if (c.name.empty()) {
      EXPECT_EQ(field(FieldLatMinutes), c.coords[4]) << c.what;
    }
  }
}

// The check itself, in the record files' reach (F10: the map draws from
// their offsets) and in the Earth's (F5): the first field out of range named
// with its range, then a point past the reach's end.
TEST(CoordinateCheck, RefusesWhatLiesOutOfReach) {
  struct Case {
    const char* what;
    CoordinateTexts texts;
    const char* records;  // the message, "" when the point is taken
    const char* earth;
  } cases[] = {
      {"Bolzano", {" 11", "21", "24", "46", "29", "58"}, "", ""},
      {"blanks are 0", {" 11", "", "", "46", "  ", ""}, "", ""},
      {"60 minutes",
       {" 11", "60", "", "46", "", ""},
       "Primi di longitudine: 0-59",
       "Primi di longitudine: 0-59"},
      {"Paris", {"  2", "21", "", "48", "51", ""}, "Gradi di longitudine: 5-23", ""},
      {"62 95",
       {" 11", "21", "", "62", "95", ""},
       "Gradi di latitudine: 35-53",
       "Primi di latitudine: 0-59"},
      {"south of 35", {" 11", "", "", "34", "59", "59"}, "Gradi di latitudine: 35-53", ""},
      {"past the last offset north",
       {" 11", "", "", "53", "12", "16"},
       "Latitudine oltre 53\xF8"
       "12'15\"",
       ""},
      {"past the last offset east",
       {" 23", "12", "16", "46", "", ""},
       "Longitudine oltre 23\xF8"
       "12'15\"",
       ""},
      {"181 E",
       {"181", "", "", "46", "", ""},
       "Gradi di longitudine: 5-23",
       "Gradi di longitudine: 0-180"},
      {"past 180 E",
       {"180", "00", "01", "46", "", ""},
       "Gradi di longitudine: 5-23",
       "Longitudine oltre 180\xF8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CoordinateReading records = checkCoordinateTexts(c.texts, CoordinateReach::Records);
    const CoordinateReading earth = checkCoordinateTexts(c.texts, CoordinateReach::Earth);
    EXPECT_EQ(records.value.has_value(), *c.records == '\0');
    EXPECT_EQ(records.message.view(), c.records);
    EXPECT_EQ(earth.value.has_value(), *c.earth == '\0');
    EXPECT_EQ(earth.message.view(), c.earth);
  }
  const CoordinateReading blanks = checkCoordinateTexts({" 11", "", "", "46", "  ", ""});
  ASSERT_TRUE(blanks.value);
  EXPECT_EQ(blanks.value->lonDeg, 11);
  EXPECT_EQ(blanks.value->lonMin + blanks.value->lonSec + blanks.value->latMin, 0);
  EXPECT_EQ(blanks.value->latDeg, 46);
}

// The key itself, through the main loop: typed coordinates, F5, and the
// form drawn again with the comune found.
TEST_F(NearestCommandTest, F5InTheMainLoop) {
  writeBolzanoFiles();
  ds = DataSet{};      // the program opens them itself
  console.pushKey(9);  // Tab: to the longitude degrees
  console.pushKeys(" 112100463000");
  console.pushKey(0);  // F5
  console.pushKey(63);
  bool ranOut = false;
  try {
    runTerrix(ui, dir.path);
  } catch (const KeysExhausted&) {
    ranOut = true;
  }
  ASSERT_TRUE(ranOut);
  EXPECT_NE(console.rowText(14).find("BOLZANO"), std::string::npos) << console.rowText(14);
  EXPECT_NE(console.rowText(16).find("Bolzano (BZ) Trentino Alto Adige"), std::string::npos)
      << console.rowText(16);
  EXPECT_NE(console.rowText(25).find("F5 Vicino"), std::string::npos) << console.rowText(25);
}

}  // namespace
