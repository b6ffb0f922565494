// The search listing: which names match, the two-column layout and its
// pages, the number prompt and its answers, and the chosen municipality.
#include <string>
#include <vector>

#include "commands/lookup_command.h"
#include "commands/messages.h"
#include "commands/search_listing.h"
#include "data/format.h"
#include "data/tables.h"
#include "fixture.h"
#include "support/listing.h"

namespace {

class SearchTest : public DataFilesTest {
 protected:
  void SetUp() override { DataFilesTest::SetUp(); }
  // Row n of the screen, trailing blanks cut.
  std::string row(int n) const {
    std::string s = console.rowText(n);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  static std::string trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  std::vector<std::string> listedNames() const {
    std::vector<std::string> out;
    for (const ListedEntry& e : listedEntries(console)) out.push_back(e.name);
    return out;
  }
  std::vector<int> numbers() const {
    std::vector<int> out;
    for (const ListedEntry& e : listedEntries(console)) out.push_back(e.number);
    return out;
  }
};

std::vector<Place> numberedNames(const char* prefix, int count) {
  std::vector<Place> names;
  for (int i = 0; i < count; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%02d", prefix, i);
    names.push_back({text, BothLanguages, 1, 1, static_cast<uint16_t>(20 * (i + 1))});
  }
  return names;
}

TEST_F(SearchTest, MatchesAreSubstringsOfTheStoredNameInEveryLanguage) {
  openPlaces(
      {{"BOLZANO", ItalianOnly}, {"BOZEN", GermanOnly}, {"SAN GIOVANNI"}, {"SANGANO"}, {"TORINO"}});
  struct Case {
    const char* typed;
    std::vector<std::string> names;
  } cases[] = {
      {"bo", {"BOLZANO", "BOZEN"}},
      {"SAN G", {"SAN GIOVANNI"}},  // the inner blank must match too
      {"  san  ", {"SAN GIOVANNI", "SANGANO"}},
      {"NO", {"BOLZANO", "SANGANO", "TORINO"}},
      {"Q", {}},
  };
  for (const Case& c : cases) {
    for (uint8_t mode : {LanguageItalian, LanguageGerman}) {
      ui.nameLanguage = mode;
      console.transcript.clear();
      resetReadCounters();
      if (!c.names.empty()) console.pushKeys("\r");
      typeName(c.typed);
      searchByText(ds, ui, true);
      EXPECT_EQ(listedNames(), c.names) << c.typed;
      EXPECT_EQ(ui.reads.names, 5) << c.typed;  // one pass, every record once
      EXPECT_TRUE(console.keys.empty()) << c.typed;
    }
  }
}

// 7 matches: three full lines and a half line, ended before the prompt.
TEST_F(SearchTest, SevenMatchesInFourLinesThenThePrompt) {
  openPlaces({{"ALBA"},
              {"BANCHETTE"},
              {"CANALE"},
              {"DANTE"},
              {"FANO"},
              {"GANNA"},
              {"LANZO"},
              {"MONCALIERI"},
              {"SANGANO"}});
  setCurrentAttribute(console, 0x9E);
  console.pushKeys("x\r");
  typeName(" an");
  searchByText(ds, ui, true);
  const std::string code = provinceCode(1).str();
  auto entry = [&](int n, const char* name) {
    std::string e = (n < 10 ? " " : "") + std::to_string(n) + " " + name + " (" + code + ")";
    return e;
  };
  auto pair = [&](const std::string& left, const std::string& right) {
    return left + std::string(40 - left.size(), ' ') + right;
  };
  EXPECT_EQ(row(1), pair(entry(1, "BANCHETTE"), entry(2, "CANALE")));
  EXPECT_EQ(row(2), pair(entry(3, "DANTE"), entry(4, "FANO")));
  EXPECT_EQ(row(3), pair(entry(5, "GANNA"), entry(6, "LANZO")));
  EXPECT_EQ(row(4), entry(7, "SANGANO"));
  EXPECT_EQ(row(5), "Scrivi il numero del comune prescelto");
  EXPECT_EQ(row(6), "oppure dai Invio a vuoto per continuare");
  EXPECT_EQ(row(7), "Numero del comune:x");  // the answer echoed right after the colon
  EXPECT_EQ(row(8), "");
  EXPECT_EQ(cursorColumn(console), 1);
  EXPECT_EQ(cursorRow(console), 9);  // one empty line below the prompt
  EXPECT_EQ(console.cell(1, 1).attribute, 0x1F);
  EXPECT_EQ(console.cell(80, 25).attribute, 0x1F);
  EXPECT_EQ(field(FieldName), "AN");  // no choice: the trimmed upper-case query
}

// A query that matches nothing: the classic listing shows only its waiting
// text and no message; the paged one says so.
TEST_F(SearchTest, NoMatchShowsOnlyTheWaitingText) {
  openPlaces({{"ALBA"}, {"BRA"}});
  typeName("xyz");
  searchByText(ds, ui, true);  // no prompt: no key is read
  EXPECT_EQ(row(1), "Attendere...");
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(console.keysRead, 0);
  EXPECT_EQ(field(FieldName), "XYZ");
  EXPECT_EQ(field(FieldMessage), "");
  searchByText(ds, ui);
  EXPECT_EQ(field(FieldMessage), "Nessun comune trovato!");
}

TEST_F(SearchTest, EmptyQueryOrEmptyFileListsNothing) {
  openPlaces({{"ALBA"}});
  typeName("    ");
  searchByText(ds, ui, true);
  EXPECT_EQ(field(FieldMessage), "Manca il nome del comune!");
  EXPECT_EQ(console.cell(1, 1).ch, ' ');  // the screen is not touched
  EXPECT_EQ(console.cell(1, 1).attribute, 0x07);
  EXPECT_EQ(ui.reads.names, 0);

  openPlaces({});
  setFieldText(ui, FieldMessage, "");
  typeName("a");
  searchByText(ds, ui, true);  // an empty names file: nothing read, nothing listed
  EXPECT_EQ(row(1), "Attendere...");
  EXPECT_EQ(ui.reads.names, 0);
  EXPECT_EQ(field(FieldMessage), "");
}

// Exactly 40 matches: one prompt after the 40th, none at the end.
TEST_F(SearchTest, FortyMatchesOnePrompt) {
  std::vector<Place> names = numberedNames("N", 40);
  names.push_back({"ZETA"});
  names.push_back({"ZOLDO"});
  openPlaces(names);
  console.pushKeys("\r");
  typeName("n");
  EXPECT_NO_THROW(searchByText(ds, ui, true));  // a second prompt would run out of keys
  EXPECT_EQ(ui.reads.names, 42);
  std::vector<int> expected;
  for (int i = 1; i <= 40; ++i) expected.push_back(i);
  EXPECT_EQ(numbers(), expected);
  EXPECT_EQ(row(1).substr(0, 11), " 1 N00 (" + provinceCode(1).str() + ")");
  EXPECT_EQ(row(20).substr(40), "40 N39 (" + provinceCode(1).str() + ")");
  EXPECT_EQ(row(21), "Scrivi il numero del comune prescelto");
  EXPECT_EQ(row(23), "Numero del comune:");
}

// 41 matches: the 41st is number 1 of the second page, and the final prompt
// accepts only 1.
TEST_F(SearchTest, FortyOneMatchesSecondPageFromOne) {
  struct Case {
    const char* lastAnswer;
    const char* field15;
  } cases[] = {{"2\r", "N"}, {"1\r", "N40"}};
  for (const Case& c : cases) {
    openPlaces(numberedNames("N", 41));
    console.transcript.clear();
    console.pushKeys("\r");
    console.pushKeys(c.lastAnswer);
    typeName("N");
    searchByText(ds, ui, true);
    EXPECT_EQ(numbers().size(), 41u);
    EXPECT_EQ(numbers().back(), 1);
    EXPECT_EQ(field(FieldName), c.field15) << c.lastAnswer;
    // The screen has scrolled: the second page's entry sits above its prompt.
    EXPECT_EQ(row(20), " 1 N40 (" + provinceCode(1).str() + ")");
    EXPECT_EQ(row(21), "Scrivi il numero del comune prescelto");
    EXPECT_EQ(row(23), "Numero del comune:" + std::string(c.lastAnswer, 1));
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(cursorRow(console), 25);
  }
}

// Only the first two characters of the answer count, read as a whole
// number; anything else continues the listing.
TEST_F(SearchTest, AnswersToThePrompt) {
  struct Case {
    const char* keys;
    int chosen;  // 0: continue
  } cases[] = {
      {"123\r", 12}, {" 7\r", 7},  {"7 \r", 0},   {"\r", 0},    {"0\r", 0},
      {"-3\r", 0},   {"$0C\r", 0}, {"$C\r", 12},  {"13\r", 13}, {"14\r", 0},
      {"+5\r", 5},   {"ab\r", 0},  {"1\b2\r", 2},
  };
  for (const Case& c : cases) {
    openPlaces(numberedNames("M", 13));
    clearFormValues(ui);
    console.pushKeys(c.keys);
    typeName("m");
    searchByText(ds, ui, true);
    EXPECT_TRUE(console.keys.empty()) << c.keys;
    if (c.chosen == 0) {
      EXPECT_EQ(field(FieldName), "M") << c.keys;
      EXPECT_EQ(field(FieldPlace), "") << c.keys;
      continue;
    }
    char name[16];
    std::snprintf(name, sizeof name, "M%02d", (c.chosen - 1) % 100);
    EXPECT_EQ(field(FieldName), name) << c.keys;
    EXPECT_EQ(fieldText(ui, FieldPopulation),
              formatPopulation(static_cast<uint16_t>(20 * c.chosen)))
        << c.keys;
    EXPECT_EQ(field(FieldMessage), "");
  }
}

// A choice ends the scan at once: later records are never read.
TEST_F(SearchTest, ChoiceEndsTheScan) {
  std::vector<Place> names = numberedNames("N", 45);
  openPlaces(names);
  console.pushKeys("3\r");
  typeName("N");
  searchByText(ds, ui, true);
  EXPECT_EQ(ui.reads.names, 40);
  EXPECT_EQ(field(FieldName), "N02");
  EXPECT_EQ(ui.reads.coords, 1);
}

// A 35-character German name: cut to 31 in the listing, whole in field 15;
// the choice switches to Deutsch, and no back-reference check is made.
TEST_F(SearchTest, ChosenGermanNameSwitchesLanguage) {
  const std::string longName = "SANKT LORENZEN IM PUSTERTAL BEI XY";
  const std::string full = longName + "Z";  // 35 characters
  ASSERT_EQ(full.size(), 35u);
  BuiltRecords r =
      linkedRecords({{"SAN LORENZO DI SEBATO", ItalianOnly, 21, 4}, {full, GermanOnly, 21, 4}});
  r.coords[1].nameIndex = 0;  // a broken back reference, not checked here
  openRecords(r);

  console.pushKeys("2\r");
  typeName("san");
  searchByText(ds, ui, true);
  EXPECT_EQ(row(1).substr(40), " 2 " + full.substr(0, 31) + " (" + provinceCode(21).str() + ")");
  EXPECT_EQ(fieldText(ui, FieldName).str(), full);
  EXPECT_EQ(ui.nameLanguage, LanguageGerman);
  EXPECT_EQ(field(FieldLanguage), "Deutsch");
  EXPECT_EQ(field(FieldMessage), "");

  console.pushKeys("1\r");
  typeName("san");
  searchByText(ds, ui, true);
  EXPECT_EQ(field(FieldName), "SAN LORENZO DI SEBATO");
  EXPECT_EQ(field(FieldLanguage), "Italiano");
}

TEST_F(SearchTest, ChosenNameOutsideTheCoordinatesFile) {
  BuiltRecords r = linkedRecords({{"ALBA", BothLanguages, 4, 1}});
  r.names[0].coordIndex = 1;  // past the single coordinate record
  openRecords(r);
  console.pushKeys("1\r");
  typeName("alba");
  EXPECT_NO_THROW(searchByText(ds, ui, true));
  EXPECT_EQ(ui.reads.coords, 0);
  EXPECT_EQ(field(FieldMessage), "ERRORE NEI FILE!");
  EXPECT_EQ(field(FieldName), "ALBA");
  EXPECT_EQ(field(FieldPlace), placeLine(r.names[0].province, r.names[0].region).str());
  EXPECT_EQ(field(FieldLatDegrees), "");
}

// The listing in pages (not classic): each page on a cleared screen says
// where it is, numbers run on, the prompt names the numbers and keys it
// takes; PgUp goes back, a number not on the page shows the page again,
// Enter alone after the last page ends, Esc gives the form back.
TEST_F(SearchTest, PagesSayWhereTheyAreAndNumbersRunOn) {
  std::vector<Place> names = numberedNames("N", 85);
  names.push_back({"ZETA"});
  openPlaces(names);
  const std::string code = provinceCode(1).str();
  struct Case {
    const char* what;
    std::vector<uint8_t> keys;  // 0 then a scan code for an extended key
    std::string chosen;         // field 15 after the listing
    std::string header;         // row 1 of the last page shown
    std::string numbers;        // row 23: the numbers the page takes
  } cases[] = {
      {"45 on page 2",
       {'\r', '4', '5', '\r'},
       "N44",
       "Pagina 2 di 3 - 85 comuni",
       "Scrivi il numero del comune prescelto (41-80)"},
      {"PgUp back, 45 is not on page 1",
       {'\r', 0, 73, '4', '5', '\r', '5', '\r'},
       "N04",
       "Pagina 1 di 3 - 85 comuni",
       "Scrivi il numero del comune prescelto (1-40)"},
      {"PgDn to the last page, 85",
       {0, 81, 0, 81, 0, 81, '8', '5', '\r'},
       "N84",
       "Pagina 3 di 3 - 85 comuni",
       "Scrivi il numero del comune prescelto (81-85)"},
      {"Enter after the last page",
       {0, 73, '\r', '\r', '\r'},
       "N",
       "Pagina 3 di 3 - 85 comuni",
       "Scrivi il numero del comune prescelto (81-85)"},
      {"Esc: the form as it was",
       {'\r', 27},
       "n",
       "Pagina 2 di 3 - 85 comuni",
       "Scrivi il numero del comune prescelto (41-80)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      if (c.keys[i] == 0)
        console.pushExtended(c.keys[++i]);
      else
        console.pushKey(c.keys[i]);
    }
    typeName("n");
    searchByText(ds, ui);
    EXPECT_TRUE(console.keys.empty());
    EXPECT_EQ(field(FieldName), c.chosen);
    EXPECT_EQ(row(1), c.header);
    EXPECT_EQ(row(2), "");  // the page before left nothing behind
    EXPECT_EQ(row(23), c.numbers);
    EXPECT_EQ(row(24).substr(0, 18), "Numero del comune:");
    EXPECT_NE(row(25).find("Esc: torna al modulo"), std::string::npos) << row(25);
  }
  // Page 2 in full: 41 to 80, two to a line.
  console.pushKeys("\r\x1b");
  typeName("n");
  searchByText(ds, ui);
  const std::string left = "41 N40 (" + code + ")";
  EXPECT_EQ(row(3), left + std::string(40 - left.size(), ' ') + "42 N41 (" + code + ")");
  EXPECT_EQ(row(22).substr(40), "80 N79 (" + code + ")");
  EXPECT_NE(row(25).find("PgUp"), std::string::npos);
}

// A new name in field 15 never stands beside the population of the comune
// shown before; the classic form keeps it.
TEST_F(SearchTest, ANewNameClearsThePopulation) {
  openPlaces({{"ALBA"}, {"BRA"}});
  for (const bool classic : {false, true}) {
    SCOPED_TRACE(classic ? "classic" : "");
    setFieldText(ui, FieldPopulation, "2.617.200");
    setFieldText(ui, FieldMessage, "");  // as the main loop blanks it
    typeName("zzq");
    searchByText(ds, ui, classic);
    EXPECT_EQ(field(FieldMessage), classic ? "" : "Nessun comune trovato!");
    EXPECT_EQ(field(FieldPopulation), classic ? "2.617.200" : "");

    setFieldText(ui, FieldPopulation, "2.617.200");
    typeName("zzq");
    lookupNameAsStored(ds, ui, classic);
    EXPECT_EQ(field(FieldPopulation), classic ? "2.617.200" : "");
  }
}

}  // namespace
