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
    toggleNameLanguage(ui);
    EXPECT_EQ(field(FieldLanguage), word);
  }
  EXPECT_EQ(ui.nameLanguage, LanguageGerman);
  ui.nameLanguage = 7;  // any value but 0 is German
  toggleNameLanguage(ui);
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
        ui, municipalityOf(static_cast<uint16_t>(c.record), r.names[c.record], r.coords[c.record]));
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

}  // namespace
