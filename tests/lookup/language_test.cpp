// The name-language mode: F8, the map's visibility rule, and the switch
// that the display of a municipality makes.
#include "commands/language_command.h"
#include "commands/lookup_command.h"
#include "fixture.h"

namespace {

using LanguageTest = DataFilesTest;

TEST_F(LanguageTest, F8TogglesAndRewritesTheIndicator) {
  const char* words[] = {"Deutsch", "Italiano", "Deutsch"};
  for (const char* word : words) {
    toggleNameLanguage(ds, ui);
    EXPECT_EQ(field(FieldLanguage), word);
  }
  EXPECT_EQ(ui.nameLanguage, LanguageGerman);
  ui.nameLanguage = 7;  // any value but 0 is German
  toggleNameLanguage(ds, ui);
  EXPECT_EQ(ui.nameLanguage, LanguageItalian);
  EXPECT_EQ(field(FieldLanguage), "Italiano");
}

TEST_F(LanguageTest, VisibilityByModeAndKind) {
  struct Case {
    uint8_t mode;
    uint8_t kind;
    bool shown;
  } cases[] = {
      {0, 0, true},  {0, 1, true}, {0, 2, true}, {0, 3, false},  {0, 255, false}, {1, 0, false},
      {1, 1, false}, {1, 2, true}, {1, 3, true}, {1, 255, true}, {9, 1, false},   {9, 3, true},
  };
  for (const Case& c : cases) {
    ui.nameLanguage = c.mode;
    EXPECT_EQ(isNameShownIn(ui.nameLanguage, c.kind), c.shown)
        << "mode " << int{c.mode} << " kind " << int{c.kind};
  }
}

// The displayed name record's kind drives the switch; the coordinate
// record's kind does not. Field 49 is rewritten every time.
TEST_F(LanguageTest, DisplaySwitchesFromTheNameRecordKind) {
  BuiltRecords r = linkedRecords(
      {{"BOZEN", GermanOnly}, {"BOLZANO", ItalianOnly}, {"LANA", BothLanguages}, {"ODD", 9}});
  r.coords[1].kind = GermanOnly;  // must not matter
  struct Case {
    int record;
    uint8_t modeBefore;
    uint8_t modeAfter;
    const char* word;
  } cases[] = {
      {0, LanguageItalian, LanguageGerman, "Deutsch"},
      {1, LanguageGerman, LanguageItalian, "Italiano"},
      {2, LanguageGerman, LanguageGerman, "Deutsch"},
      {2, LanguageItalian, LanguageItalian, "Italiano"},
      {3, LanguageGerman, LanguageGerman, "Deutsch"},
  };
  for (const Case& c : cases) {
    ui.nameLanguage = c.modeBefore;
    setFieldText(ui, FieldLanguage, "xxxxxxxx");
    showMunicipality(
        ds, ui, municipalityOf(static_cast<uint16_t>(c.record), r.names[c.record], r.coords[c.record]));
    EXPECT_EQ(ui.nameLanguage, c.modeAfter) << c.record;
    EXPECT_EQ(field(FieldLanguage), c.word) << c.record;
  }
}

// The same switch through F1: Bozen then Bolzano.
TEST_F(LanguageTest, LookupOfGermanThenItalianName) {
  openPlaces({{"BOLZANO", ItalianOnly}, {"BOZEN", GermanOnly}, {"GAIS", BothLanguages}});
  const struct {
    const char* typed;
    const char* word;
  } steps[] = {
      {"Bozen", "Deutsch"}, {"Gais", "Deutsch"}, {"Bolzano", "Italiano"}, {"Gais", "Italiano"}};
  for (const auto& s : steps) {
    typeName(s.typed);
    lookupByName(ds, ui);
    EXPECT_EQ(field(FieldLanguage), s.word) << s.typed;
  }
}

// F8 on a comune shown under a name of one language shows it under its
// partner name, as F1 on that name would; with one name for both languages,
// nothing shown, or classic, F8 only switches the mode.
TEST_F(LanguageTest, F8ShowsTheComuneUnderItsOtherName) {
  openPlaces({{"ALFA", BothLanguages, 1, 1, 20, 1000, 1000},
              {"BOLZANO", ItalianOnly, 21, 4, 2052, 41278, 22284},
              {"BOZEN", GermanOnly, 21, 4, 2052, 41278, 22284},
              {"GAIS", BothLanguages, 21, 4, 60, 41500, 23000},
              {"MERAN", GermanOnly, 21, 4, 800, 41600, 20000},
              {"MERANO", ItalianOnly, 21, 4, 800, 41600, 20000}});
  struct Case {
    const char* what;
    const char* looked;  // F1 on this name first
    bool edited;         // then a coordinate field changed by hand
    bool classic;
    const char* name;  // field 15 after F8
    const char* word;  // field 49 after F8
  } cases[] = {
      {"Bolzano to Bozen", "Bolzano", false, false, "BOZEN", "Deutsch"},
      {"Bozen to Bolzano", "Bozen", false, false, "BOLZANO", "Italiano"},
      {"Merano, the German name first in the file", "Merano", false, false, "MERAN", "Deutsch"},
      {"one name for both", "Gais", false, false, "GAIS", "Italiano"},
      {"a comune no longer shown", "Bolzano", true, false, "BOLZANO", "Deutsch"},
      {"classic", "Bolzano", false, true, "BOLZANO", "Deutsch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.nameLanguage = LanguageGerman;
    typeName(c.looked);
    lookupByName(ds, ui);
    if (c.edited) setFieldText(ui, FieldLatSeconds, "01");
    const std::string place = field(FieldPlace), population = field(FieldPopulation);
    toggleNameLanguage(ds, ui, c.classic);
    EXPECT_EQ(field(FieldName), c.name);
    EXPECT_EQ(field(FieldLanguage), c.word);
    EXPECT_EQ(field(FieldPlace), place);  // the same comune
    EXPECT_EQ(field(FieldPopulation), population);
    EXPECT_EQ(field(FieldMessage), "");
  }
}

}  // namespace
