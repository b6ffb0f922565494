// F5 on the memory console: the comune nearest to the typed coordinates,
// shown as F1 shows it, in the language of the current mode; coordinates
// F10 refuses give F10's message and change nothing else.
#include "commands/nearest_command.h"

#include <string>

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
    showNearest(ds, ui);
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
