// Lookup by name: the probe sequence and its reads, what the typed name must
// match, the display of the municipality found, and damaged or tiny files.
#include <cmath>
#include <string>
#include <vector>

#include "commands/lookup_command.h"
#include "commands/messages.h"
#include "data/format.h"
#include "data/tables.h"
#include "fixture.h"

namespace {

using LookupTest = DataFilesTest;

std::vector<Place> namesOf(const std::vector<std::string>& names) {
  std::vector<Place> entries;
  for (const std::string& n : names) entries.push_back({n});
  return entries;
}

std::string msg(MessageId id) {
  return messageText(id).str();
}

// Five records; each case traces the probes by hand: the middle case at 2,
// then 1 or 3, then the near case at lo and lo + 1.
TEST_F(LookupTest, ProbeSequenceReadsOnlyWhatTheBoundsReach) {
  openPlaces(namesOf({"B", "D", "F", "H", "J"}));
  struct Case {
    const char* query;
    bool found;
    uint16_t index;
    int reads;
    int lastProbed;
  } cases[] = {
      {"B", true, 0, 3, 0},   // 2, 1, near 0
      {"J", true, 4, 4, 4},   // 2, 3, near 3 then 4
      {"F", true, 2, 1, 2},   // the first midpoint
      {"D", true, 1, 2, 1},   // 2, 1
      {"A", false, 0, 4, 1},  // before the first: 2, 1, near 0, 1
      {"K", false, 0, 4, 4},  // after the last: 2, 3, near 3, 4
      {"E", false, 0, 4, 2},  // between 1 and 2: 2, 1, near 1, 2
  };
  for (const Case& c : cases) {
    resetReadCounters();
    uint16_t index = 999;
    const bool found = findNameRecord(ds, recordNameOf(c.query), &index, nullptr, &ui.reads);
    EXPECT_EQ(found, c.found) << c.query;
    if (c.found) {
      EXPECT_EQ(index, c.index) << c.query;
    }
    EXPECT_EQ(ui.reads.names, c.reads) << c.query;
    EXPECT_EQ(ui.reads.lastName, c.lastProbed) << c.query;
  }
}

// Every name of a larger file is found at its own record within the bound,
// and every gap between two names misses within it, never reading outside.
TEST_F(LookupTest, EveryNameAndEveryGapWithinTheReadBound) {
  std::vector<std::string> names;
  for (int i = 0; i < 100; ++i) names.push_back("N" + std::to_string(100 + i * 2));
  openPlaces(namesOf(names));
  const int bound = static_cast<int>(std::ceil(std::log2(100.0))) + 2;
  for (int i = 0; i < 100; ++i) {
    for (const std::string& q : {names[i], "N" + std::to_string(101 + i * 2)}) {
      resetReadCounters();
      uint16_t index = 0;
      const bool found = findNameRecord(ds, recordNameOf(Text(q)), &index, nullptr, &ui.reads);
      EXPECT_EQ(found, q == names[i]) << q;
      if (found) {
        EXPECT_EQ(index, i) << q;
      }
      EXPECT_LE(ui.reads.names, bound) << q;
    }
  }
  resetReadCounters();
  typeName("N100");
  lookupByName(ds, ui);
  EXPECT_EQ(ui.reads.coords, 1);
}

// Files of 0, 1 and 2 records: a read outside the file would throw.
TEST_F(LookupTest, TinyFilesNeverReadOutside) {
  struct Case {
    std::vector<std::string> names;
    const char* query;
    bool found;
    int reads;
  } cases[] = {
      {{}, "M", false, 0},         {{"M"}, "M", true, 1},       {{"M"}, "A", false, 1},
      {{"M"}, "Z", false, 1},      {{"M", "P"}, "M", true, 2},  {{"M", "P"}, "P", true, 2},
      {{"M", "P"}, "A", false, 2}, {{"M", "P"}, "N", false, 2}, {{"M", "P"}, "Z", false, 1},
  };
  for (const Case& c : cases) {
    openPlaces(namesOf(c.names));
    typeName(c.query);
    EXPECT_EQ(lookupName(ds, ui), c.found ? LookupOutcome::Found : LookupOutcome::NotFound)
        << c.names.size() << " records, " << c.query;
    EXPECT_EQ(ui.reads.names, c.reads) << c.names.size() << " records, " << c.query;
    EXPECT_EQ(field(FieldMessage), c.found ? "" : msg(MsgNoSuchComune));
    setFieldText(ui, FieldMessage, "");
  }
}

// The query is field 15 upper-cased (a-z only), all 35 bytes, untrimmed.
TEST_F(LookupTest, TypedNameIsUpperCasedAndComparedByteForByte) {
  openPlaces(namesOf({"ABANO TERME", "BRONI", "CANT\x97", "FORL\x8D", "L'AQUILA", "SAN VITO"}));
  struct Case {
    const char* typed;
    LookupOutcome outcome;
    const char* field15;  // what stands in field 15 afterwards, trailing blanks cut
  } cases[] = {
      {"broni", LookupOutcome::Found, "BRONI"},
      {"Broni      ", LookupOutcome::Found, "BRONI"},   // trailing blanks do no harm
      {"  BRONI", LookupOutcome::NotFound, "  BRONI"},  // leading blanks do
      {"cant\x97", LookupOutcome::Found, "CANT\x97"},   // accented byte kept as is
      {"Forl\x8D", LookupOutcome::Found, "FORL\x8D"},
      {"FORLI", LookupOutcome::NotFound, "FORLI"},  // i is not the accented byte
      {"l'aquila", LookupOutcome::Found, "L'AQUILA"},
      {"san  vito", LookupOutcome::NotFound, "SAN  VITO"},  // inner blanks compared too
      {"ABANO", LookupOutcome::NotFound, "ABANO"},          // a prefix is not the name
      {"", LookupOutcome::EmptyQuery, ""},
      {"     ", LookupOutcome::EmptyQuery, ""},
  };
  for (const Case& c : cases) {
    setFieldText(ui, FieldMessage, "");
    typeName(c.typed);
    EXPECT_EQ(lookupName(ds, ui), c.outcome) << c.typed;
    EXPECT_EQ(field(FieldName), c.field15) << c.typed;
    EXPECT_EQ(fieldText(ui, FieldName).size(), 35u);
    const char* expected = c.outcome == LookupOutcome::Found      ? ""
                           : c.outcome == LookupOutcome::NotFound ? "Comune inesistente!"
                                                                  : "Manca il nome del comune!";
    EXPECT_EQ(field(FieldMessage), expected) << c.typed;
  }
}

// 45 28 00 N, 9 11 00 E, 1000 inhabitants, province 1 in region 1.
TEST_F(LookupTest, FoundNameFillsTheResultFields) {
  openPlaces({{"MILANO", BothLanguages, 1, 1, 20, 37680, 15060}});
  typeName("milano");
  lookupByName(ds, ui);
  const struct {
    uint8_t field;
    std::string text;
  } expected[] = {
      {FieldName, "MILANO"},
      {FieldPopulation, "    1.000"},
      {FieldPlace, trimBlanks(provinceName(1)).str() + " (" + provinceCode(1).str() + ") " +
                       regionName(1).str()},
      {FieldLonDegrees, "  9"},
      {FieldLonMinutes, "11"},
      {FieldLonSeconds, "00"},
      {FieldLonDirection, "Est"},
      {FieldLatDegrees, "45"},
      {FieldLatMinutes, "28"},
      {FieldLatSeconds, "00"},
      {FieldLatDirection, "Nord"},
      {FieldMessage, ""},
      {FieldLanguage, "Italiano"},
  };
  for (const auto& e : expected) EXPECT_EQ(field(e.field), e.text) << "field " << int{e.field};
  EXPECT_EQ(field(FieldPlace), "Torino (TO) Piemonte");
}

// Region and province come from the name record, each from its own table.
TEST_F(LookupTest, PlaceLineTakesRegionAndProvinceFromTheNameRecord) {
  openPlaces({{"A", BothLanguages, 58, 3}, {"B", BothLanguages, 200, 99}});
  typeName("A");
  lookupByName(ds, ui);
  EXPECT_EQ(field(FieldPlace), trimBlanks(provinceName(58)).str() + " (" + provinceCode(58).str() +
                                   ") " + regionName(3).str());
  typeName("B");
  lookupByName(ds, ui);
  EXPECT_EQ(field(FieldPlace), "? (?) ?");  // out-of-table numbers
}

// After a failed or empty lookup the population goes with the place line;
// the coordinates stay (F10 still draws around them), and so do the
// hemisphere words.
TEST_F(LookupTest, FailedLookupBlanksPopulationKeepsCoordinates) {
  openPlaces({{"ROMA", BothLanguages, 58, 12, 20, 20000, 30000}});
  for (const char* typed : {"NOWHERE", ""}) {
    typeName("ROMA");
    lookupByName(ds, ui);
    const std::string lonDegrees = field(FieldLonDegrees), latSeconds = field(FieldLatSeconds);
    typeName(typed);
    lookupByName(ds, ui);
    EXPECT_EQ(field(FieldPopulation), "") << typed;
    EXPECT_EQ(field(FieldPlace), "") << typed;
    EXPECT_EQ(field(FieldLonDegrees), lonDegrees) << typed;
    EXPECT_EQ(field(FieldLatSeconds), latSeconds) << typed;
    EXPECT_NE(lonDegrees, "");
    EXPECT_EQ(field(FieldLonDirection), "Est") << typed;
    EXPECT_EQ(field(FieldLatDirection), "Nord") << typed;
  }
}

// Damaged links: a wrong back reference still shows everything; a
// coordinate record outside the file is not read at all.
TEST_F(LookupTest, DamagedLinksReportFileError) {
  BuiltRecords r =
      linkedRecords({{"ALFA", ItalianOnly, 1, 1, 40, 3600, 7200}, {"BETA", GermanOnly, 21, 4}});
  r.coords[0].nameIndex = 1;  // ALFA's record claims to belong to BETA
  r.names[1].coordIndex = 2;  // BETA points past the end of the coordinates file
  openRecords(r);

  typeName("ALFA");
  EXPECT_EQ(lookupName(ds, ui), LookupOutcome::BadBackReference);
  EXPECT_EQ(field(FieldMessage), "ERRORE NEI FILE!");
  EXPECT_EQ(field(FieldPopulation), "    2.000");
  EXPECT_EQ(field(FieldLatDegrees), "36");
  EXPECT_EQ(field(FieldLonDegrees), "  7");

  setFieldText(ui, FieldMessage, "");
  resetReadCounters();
  typeName("BETA");
  EXPECT_EQ(lookupName(ds, ui), LookupOutcome::BadCoordIndex);
  EXPECT_EQ(ui.reads.coords, 0);
  EXPECT_EQ(field(FieldMessage), "ERRORE NEI FILE!");
  EXPECT_EQ(field(FieldName), "BETA");
  EXPECT_EQ(field(FieldPlace), trimBlanks(provinceName(21)).str() + " (" + provinceCode(21).str() +
                                   ") " + regionName(4).str());
  EXPECT_EQ(field(FieldPopulation), "");  // the earlier population is not BETA's
  EXPECT_EQ(field(FieldLatDegrees), "");
  EXPECT_EQ(field(FieldLanguage), "Deutsch");
}

// Equal names: F1 lists them all to choose from, in file order; Esc (or an
// empty answer) gives the form back as it was. The lookup of the stored name
// alone shows the one its probes meet first (the midpoint here).
TEST_F(LookupTest, DuplicateNamesAreListedToChooseFrom) {
  openPlaces({{"A"},
              {"SAN MARCO", BothLanguages, 1},
              {"SAN MARCO", BothLanguages, 2},
              {"SAN MARCO", BothLanguages, 3},
              {"Z"}});
  const std::string province2 = trimBlanks(provinceName(2)).str();
  typeName("San Marco");
  console.pushKeys("2\r");
  EXPECT_EQ(lookupName(ds, ui), LookupOutcome::Found);
  EXPECT_EQ(field(FieldPlace).substr(0, province2.size()), province2);
  EXPECT_EQ(field(FieldName), "SAN MARCO");
  EXPECT_TRUE(console.keys.empty());

  for (const char* answer : {"\x1b", "\r", "9\r\r"}) {  // 9: no such entry, the page again
    const MainFormValues before = saveFormValues(ui);
    typeName("san marco");
    const Text typed = fieldText(ui, FieldName);
    console.pushKeys(answer);
    EXPECT_EQ(lookupName(ds, ui), LookupOutcome::NotChosen) << answer;
    EXPECT_EQ(fieldText(ui, FieldName), typed);
    for (uint8_t f : {FieldPopulation, FieldPlace, FieldLonDegrees, FieldLatSeconds, FieldLanguage})
      EXPECT_EQ(fieldText(ui, f), before.texts[f - 1]) << "field " << int{f};
  }

  resetReadCounters();
  typeName("San Marco");
  lookupNameAsStored(ds, ui);
  EXPECT_EQ(ui.reads.names, 1);
  EXPECT_EQ(field(FieldPlace).substr(0, province2.size()), province2);
}

}  // namespace
