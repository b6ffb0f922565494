// Finding what people type: the matching key, the keys file the builder
// makes beside the record files (own keys, common names, spellings), the
// names a typed text resolves to, the search listing's wider matches, and
// the checker of the keys file. The files are built by the real builder
// from a small table.
#include <cmath>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "base/fatal.h"
#include "commands/lookup_command.h"
#include "commands/search_listing.h"
#include "data/builder.h"
#include "data/checker.h"
#include "data/data_file.h"
#include "data/tables.h"
#include "fixture.h"
#include "query/keys_build.h"
#include "query/keys_file.h"
#include "query/match_key.h"
#include "query/name_forms.h"
#include "query/name_scan.h"
#include "query/resolve.h"
#include "support/listing.h"

namespace {

// cp437 from UTF-8 source text.
std::string cp(const char* utf8) {
  // The conversion result is dereferenced unchecked, so callers must pass text whose letters all
  // exist in code page 437.
  return *utf8ToCp437(utf8);
}

// The key folds case and accents, turns a run of separators into one blank and makes the saint
// words SAN, but only when another word follows. So " Ca'  d'Andrea. " gives CA D ANDREA, "St.
// Ulrich" gives SAN ULRICH, and "st" alone stays ST.
TEST(MatchKey, TheSpellingPeopleMean) {
  const struct {
    const char* name;  // UTF-8, converted to code page 437
    const char* key;
  } cases[] = {
      {"Cantù", "CANTU"},
      {"CANTU'", "CANTU"},  // the capitals' spelling of the accent
      {"cantu", "CANTU"},
      {"Châtillon", "CHATILLON"},
      {"LÜSEN", "LUSEN"},
      {"Villnöß", "VILLNOSS"},
      {"Agliè", "AGLIE"},
      {"Bovisio-Masciago", "BOVISIO MASCIAGO"},
      {" Ca'  d'Andrea. ", "CA D ANDREA"},  // runs of separators are one, none at the ends
      {"Sant'Agata de' Goti", "SAN AGATA DE GOTI"},
      {"S. Agata de' Goti", "SAN AGATA DE GOTI"},
      {"Santa Agata de Goti", "SAN AGATA DE GOTI"},
      {"SS. Cosma e Damiano", "SAN COSMA E DAMIANO"},
      {"Santi Cosma e Damiano", "SAN COSMA E DAMIANO"},
      {"Santo Stefano", "SAN STEFANO"},
      {"St. Ulrich", "SAN ULRICH"},
      {"Sankt Ulrich", "SAN ULRICH"},
      {"U.L.Frau im Walde-St. Felix", "U L FRAU IM WALDE SAN FELIX"},
      {"st", "ST"},  // a saint word is one only before another word
      {"Borgo San", "BORGO SAN"},
      {"Sanremo", "SANREMO"},
      {"castro (LE)", "CASTRO LE"},
      {"Zone 3", "ZONE 3"},
      {"' - . '", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(matchKey(cp(c.name)).str(), c.key) << c.name;

  // Found by fuzz_text_conversions: a key cut at the capacity in the middle
  // of an ß (SS) is still its own key.
  const std::string longText = std::string(63, '\xE1') + "[" + std::string(70, '\xE1');
  // Byte E1 is ß and becomes two letters, so the first 63 alone give 126 characters, and the 70
  // after the bracket carry the key past the capacity.
  const Text key = matchKey(longText);
  // A pair SS that does not fit leaves its first S in the last place, so the key is full rather
  // than one short.
  EXPECT_EQ(key.size(), Text::Capacity);
  // Keying a key must change nothing; otherwise a stored key and the key of the same text typed
  // again could differ.
  EXPECT_EQ(matchKey(key.view()), key);
}

// The first two helpers work on text that is already a matching key, in capitals and without
// punctuation; the splitting of double names works on the text as typed, because it needs the
// slash and the hyphen.
TEST(NameForms, ArticlesCodesAndDoubleNames) {
  // "Aquila (L')" has the key AQUILA L, and moving the article to the front gives L AQUILA, the
  // key of the stored L'AQUILA. An empty result means that the last word is no article or that
  // nothing stands before it.
  EXPECT_EQ(articleFirst("AQUILA L"), "L AQUILA");
  EXPECT_EQ(articleFirst("VALLE DI CASIES GLI"), "GLI VALLE DI CASIES");
  EXPECT_EQ(articleFirst("LA"), "");                  // the article alone
  EXPECT_EQ(articleFirst("CASTRO LE"), "LE CASTRO");  // also a code: both readings are tried
  EXPECT_EQ(articleFirst("ARENA PO"), "");
  // The last word is cut off when it is a province code with a name before it: MONZA MB splits,
  // while MB alone and the word GUA give no code.
  EXPECT_EQ(splitTrailingCode("MONZA MB").rest, "MONZA");
  EXPECT_EQ(splitTrailingCode("MONZA MB").code, "MB");
  EXPECT_EQ(splitTrailingCode("MB").code, "");
  EXPECT_EQ(splitTrailingCode("SAN PIETRO IN GUA").code, "");
  // A slash splits anywhere, a hyphen only with blanks around it, so Castelbello-Ciardes stays
  // whole. Parts come back trimmed, equal ones are kept twice, and an empty part such as the one
  // before "/Bozen" voids the whole split.
  const struct {
    const char* text;
    std::vector<std::string> parts;
  } cases[] = {
      {"Bolzano/Bozen", {"Bolzano", "Bozen"}},
      {"Bolzano - Bozen", {"Bolzano", "Bozen"}},
      {" Lana / Lana ", {"Lana", "Lana"}},
      {"Castelbello-Ciardes", {}},  // a hyphen inside a name
      {"Castelbello-Ciardes - Kastelbell-Tschars", {"Castelbello-Ciardes", "Kastelbell-Tschars"}},
      {"a/b - c", {"a", "b", "c"}},
      {"/Bozen", {}},
      {"Bozen -", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(doubleNameParts(c.text), c.parts) << c.text;
}

// One comune of the fixture table; name in UTF-8 as the table has it.
struct Row {
  // Rows with the same code are the names of one comune and must stand next to each other, because
  // SetUp compares a row only with the one before it.
  const char* istat;
  const char* name;
  // 1 is a name for Italian only, 2 a name for both languages, 3 a name for German only.
  int kind;
  int province;
  int region;
};

// The rows are chosen for their collisions: two comuni named Castro, Paterno and Paternò with the
// same key, names that begin with an article, names that end in a short word such as Po or Gu, and
// three comuni with a name in each language. A new row can change the expected candidates and
// listings below.
const Row Comuni[] = {
    {"013041", "Cantù", 2, 13, 3},
    {"040012", "Forlì", 2, 40, 8},
    {"040015", "Forlimpopoli", 2, 40, 8},
    {"094020", "Forlì del Sannio", 2, 94, 14},
    {"016065", "Castro", 2, 16, 3},
    {"075096", "Castro", 2, 75, 16},
    {"076100", "Paterno", 2, 76, 17},
    {"087033", "Paternò", 2, 87, 19},
    {"062070", "Sant'Agata de' Goti", 2, 62, 15},
    {"035033", "Reggio nell'Emilia", 2, 35, 8},
    {"021118", "Senale-San Felice", 1, 21, 4},
    {"021118", "U.L.Frau im Walde-St. Felix", 3, 21, 4},
    {"021061", "Ortisei", 1, 21, 4},
    {"021061", "St. Ulrich", 3, 21, 4},
    {"021044", "Luson", 1, 21, 4},
    {"021044", "Lüsen", 3, 21, 4},
    {"018006", "Arena Po", 2, 18, 3},
    {"028079", "San Pietro in Gu", 2, 28, 5},
    {"108009", "Bovisio-Masciago", 2, 15, 3},
    {"066049", "L'Aquila", 2, 66, 13},
    {"011015", "La Spezia", 2, 11, 7},
};

// Comment lines and empty lines are skipped. The language may stay empty for a comune with one
// name, but de is needed where the alias belongs to one of two names. "Unsere Liebe Frau im
// Walde-St. Felix" has 36 characters, one more than the 35 bytes of a name, so it can be found
// only through the keys file.
const char* const CommonNames =
    "alias\tistat\tlanguage\treason\n"
    "# a comment\n"
    "\n"
    "Reggio Emilia\t035033\t\tplace line\n"
    "Unsere Liebe Frau im Walde-St. Felix\t021118\tde\ttoo long for a record\n"
    "St. Ulrich in Gröden\t021061\tde\tfull German name\n";

// Each test gets a fresh build of both record and keys files, already opened in ds, and is free to
// damage or rebuild them.
class MatchingTest : public DataFilesTest {
 protected:
  // The base set-up runs first, and openAll comes last because it reads what the build has
  // written. A failed build ends the set-up at the assertion, before anything is opened.
  void SetUp() override {
    DataFilesTest::SetUp();
    std::string table = std::string(ComuniTableHeader) + "\n";
    // Numbers the comuni, not the rows; coordinates and population are derived from it. Ortisei
    // and St. Ulrich are both number 12 and so get 41, 11 and 12000, which makes them one place
    // under two names.
    int n = 0;
    std::string lastIstat;
    for (const Row& r : Comuni) {
      // Counting before the row is written gives the first comune number 1, so no population is 0.
      if (r.istat != lastIstat) ++n;  // the names of one comune share its place
      lastIstat = r.istat;
      table += std::string(r.istat) + "\t" + r.name + "\t" + std::to_string(r.kind) + "\t" +
               std::to_string(r.province) + "\t" + std::to_string(r.region) + "\t" +
               std::to_string(38 + n * 0.25) + "\t" + std::to_string(8 + n * 0.25) + "\t" +
               std::to_string(1000 * n) + "\n";
    }
    writeFile(tablePath(), table);
    writeFile(aliasesPath(), CommonNames);
    std::string error;
    ASSERT_EQ(buildDataFiles(tablePath(), dir.path, error, nullptr, keysFileMaker(aliasesPath())),
              0)
        << error;
    openAll();
  }

  std::string tablePath() const { return dir.file("comuni.tsv"); }
  std::string aliasesPath() const { return dir.file("aliases.tsv"); }
  // These two are written by the build, while the two tables above are its input.
  std::string namesPath() const { return dir.file(NamesFileName); }
  std::string keysPath() const { return dir.file(KeysFileName); }

  // Assigning ds drops the earlier set together with its keys, so the method can be called again
  // after the files have changed. The record files come first because the keys are opened into
  // that set. A missing keys file is accepted and leaves hasKeys false.
  void openAll() {
    ds = openRecordFiles(dir.path);
    openKeysInto(ds, keysPath());
  }

  // "NAME (PC)" of each candidate, names trimmed, in UTF-8.
  static std::vector<std::string> described(const Resolution& r) {
    // The order of the candidates is kept, since the tests also check which one comes first. The
    // name is a blank-padded array without a terminator, hence the explicit size and the trimming.
    std::vector<std::string> out;
    for (const Municipality& m : r.candidates)
      out.push_back(
          cp437ToUtf8(trimBlanks(Text(std::string_view(m.name.data(), m.name.size()))).view()) +
          " (" + provinceCode(m.province).str() + ")");
    return out;
  }
};

// Match tells which step found the name: Exact is the stored name, Key the matching key or a
// further spelling, Form a moved article or a double name, Prefix a common name cut at the field's
// 35 bytes. A trailing code narrows the result: "castro" gives two comuni, "castro, bg" one, and
// "castro mi" none, as no Castro lies in that province.
TEST_F(MatchingTest, TypedNamesResolveToTheComuniMeant) {
  ASSERT_TRUE(ds.hasKeys);
  const struct {
    const char* typed;  // UTF-8, as the platforms hand it over: code page 437
    std::vector<std::string> meant;
    ResolveMatch match;
  } cases[] = {
      {"cantu", {"CANTù (CO)"}, ResolveMatch::Key},
      {"CANTU'", {"CANTù (CO)"}, ResolveMatch::Key},
      {"Cantù", {"CANTù (CO)"}, ResolveMatch::Exact},
      {"forli", {"FORLì (FO)"}, ResolveMatch::Key},
      {"Forli del sannio", {"FORLì DEL SANNIO (IS)"}, ResolveMatch::Key},
      {"castro", {"CASTRO (BG)", "CASTRO (LE)"}, ResolveMatch::Exact},  // twins
      {"castro (LE)", {"CASTRO (LE)"}, ResolveMatch::Key},
      {"Castro le", {"CASTRO (LE)"}, ResolveMatch::Key},
      {"castro, bg", {"CASTRO (BG)"}, ResolveMatch::Key},
      {"castro mi", {}, ResolveMatch::None},
      {"paterno", {"PATERNO (PZ)", "PATERNò (CT)"}, ResolveMatch::Exact},  // twins by key
      {"Paternò", {"PATERNò (CT)", "PATERNO (PZ)"}, ResolveMatch::Exact},  // the exact one first
      {"paterno (CT)", {"PATERNò (CT)"}, ResolveMatch::Key},
      // articles after the name, also before a province code
      {"Aquila (L')", {"L'AQUILA (AQ)"}, ResolveMatch::Form},
      {"AQUILA (L')", {"L'AQUILA (AQ)"}, ResolveMatch::Form},
      {"spezia, la", {"LA SPEZIA (SP)"}, ResolveMatch::Form},
      {"Spezia (La) SP", {"LA SPEZIA (SP)"}, ResolveMatch::Key},
      {"Spezia (La) AQ", {}, ResolveMatch::None},
      {"Castro (Il)", {}, ResolveMatch::None},
      // double names: one comune by both its names, two comuni ambiguous
      {"Ortisei/St. Ulrich", {"ORTISEI (BZ)"}, ResolveMatch::Form},
      {"St. Ulrich - Ortisei", {"ST. ULRICH (BZ)"}, ResolveMatch::Form},
      {"Lüsen / Luson (BZ)", {"LüSEN (BZ)"}, ResolveMatch::Form},
      {"Cantù - Forlì", {"CANTù (CO)", "FORLì (FO)"}, ResolveMatch::Form},
      {"Cantù/nowhere", {"CANTù (CO)"}, ResolveMatch::Form},
      {"Senale-San Felice", {"SENALE-SAN FELICE (BZ)"}, ResolveMatch::Exact},  // no cut
      {"PATERNO'", {"PATERNO (PZ)", "PATERNò (CT)"}, ResolveMatch::Key},
      {"S. Agata de' Goti", {"SANT'AGATA DE' GOTI (BN)"}, ResolveMatch::Key},
      {"santa agata de goti", {"SANT'AGATA DE' GOTI (BN)"}, ResolveMatch::Key},
      {"reggio emilia", {"REGGIO NELL'EMILIA (RE)"}, ResolveMatch::Key},
      {"Unsere Liebe Frau im Walde-St. Felix",
       {"U.L.FRAU IM WALDE-ST. FELIX (BZ)"},
       ResolveMatch::Key},
      {"Unsere Liebe Frau im Walde-St. Feli",
       {"U.L.FRAU IM WALDE-ST. FELIX (BZ)"},
       ResolveMatch::Prefix},  // all the name field holds
      {"Unsere Liebe Frau", {}, ResolveMatch::None},
      {"Sankt Ulrich", {"ST. ULRICH (BZ)"}, ResolveMatch::Key},
      {"sankt ulrich in gröden", {"ST. ULRICH (BZ)"}, ResolveMatch::Key},
      {"St Ulrich in Groeden", {"ST. ULRICH (BZ)"}, ResolveMatch::Key},
      {"LÜSEN", {"LüSEN (BZ)"}, ResolveMatch::Key},
      {"luesen", {"LüSEN (BZ)"}, ResolveMatch::Key},
      {"arena po", {"ARENA PO (PV)"}, ResolveMatch::Exact},
      {"San Pietro in Gu", {"SAN PIETRO IN GU (PD)"}, ResolveMatch::Exact},
      {"bovisio masciago", {"BOVISIO-MASCIAGO (MI)"}, ResolveMatch::Key},
      {"nowhere", {}, ResolveMatch::None},
  };
  // The bounds are those of a binary search with two reads for the end: the 21 names of the table
  // give 5 + 2 = 7.
  const int keyBound = static_cast<int>(std::ceil(std::log2(double(ds.keys.header.keyCount)))) + 2;
  const int nameBound = static_cast<int>(std::ceil(std::log2(double(ds.nameCount)))) + 2;
  for (const auto& c : cases) {
    resetReadCounters();
    ui.reads.keys = 0;
    const Resolution r = resolveName(ds, cp(c.typed), {}, &ui.reads);
    EXPECT_EQ(described(r), c.meant) << c.typed;
    EXPECT_EQ(r.match, c.match) << c.typed;
    // The status follows from the number of candidates alone: none is Missing, one is Found, more
    // are Ambiguous.
    EXPECT_EQ(r.status, c.meant.empty()       ? ResolveStatus::Missing
                        : c.meant.size() == 1 ? ResolveStatus::Found
                                              : ResolveStatus::Ambiguous)
        << c.typed;
    // Only a plain key match is one search in each file. Forms and province codes take further
    // searches, so they are left out. Each candidate after the first may cost one more read.
    if (r.match == ResolveMatch::Key && r.province == 0) {
      EXPECT_LE(ui.reads.keys, keyBound + int(r.candidates.size()) - 1) << c.typed;
      EXPECT_LE(ui.reads.names, nameBound + int(r.candidates.size()) - 1) << c.typed;
    }
  }
  EXPECT_EQ(resolveName(ds, "   ").status, ResolveStatus::Empty);
  // The province can also come from the caller instead of the text: 75 keeps the Castro of Lecce.
  EXPECT_EQ(described(resolveName(ds, "castro", {false, 75})),
            std::vector<std::string>{"CASTRO (LE)"});
  // With exact matching the keys are not consulted, and CANTU differs from the stored name in its
  // last byte. CASTRO below is stored twice and so stays ambiguous even then.
  EXPECT_EQ(resolveName(ds, "cantu", {true, 0}).status, ResolveStatus::Missing);  // exact only
  EXPECT_EQ(resolveName(ds, "castro", {true, 0}).status, ResolveStatus::Ambiguous);
}

// A directory without the keys file finds the stored names alone.
TEST_F(MatchingTest, WithoutTheKeysFileOnlyStoredNames) {
  // The open set goes first, so that nothing of it still refers to the keys file when that is
  // removed.
  ds = DataSet{};
  std::remove(keysPath().c_str());
  // A set without keys: its set file does not list them (a listed file that
  // is missing is refused).
  bool present = false;
  std::vector<DataSetEntry> entries;
  ASSERT_EQ(readDataSet(dir.path, present, entries), 0);
  std::erase_if(entries, [](const DataSetEntry& e) { return e.name == KeysFileName; });
  writeFile(dir.file(DataSetFileName), formatDataSet(entries));
  openAll();
  EXPECT_FALSE(ds.hasKeys);
  // Upper-casing alone does not bridge the accent, and "castro le" is compared as a whole name
  // because cutting off the code belongs to the search by key. The two names below are stored byte
  // for byte.
  EXPECT_EQ(resolveName(ds, "cantu").status, ResolveStatus::Missing);
  EXPECT_EQ(resolveName(ds, "castro le").status, ResolveStatus::Missing);
  EXPECT_EQ(resolveName(ds, "CASTRO").status, ResolveStatus::Ambiguous);
  EXPECT_EQ(resolveName(ds, cp("CANTù")).status, ResolveStatus::Found);
  std::vector<std::string> listed;
  // The scan gets the text and its key, but without a keys file only the text counts: FORLIMPOPOLI
  // holds FORLI, while Forlì ends in the accented byte 8D.
  scanNamesMatching(ds, "FORLI", "FORLI", [&listed](uint16_t, const NameRecord& r) {
    listed.push_back(trimBlanks(Text(std::string_view(r.name.data(), r.name.size()))).str());
    return true;
  });
  EXPECT_EQ(listed, std::vector<std::string>{"FORLIMPOPOLI"});
}

// F2: today's matches and every name whose key, or one of whose common
// names or spellings, holds the query's key; in file order, each once.
TEST_F(MatchingTest, SearchListsWhatTheKeysHold) {
  const struct {
    const char* typed;
    std::vector<std::string> names;
  } cases[] = {
      {"forli", {"FORLIMPOPOLI", cp("FORLì"), cp("FORLì DEL SANNIO")}},
      {"liebe frau", {"U.L.FRAU IM WALDE-ST. FELIX"}},
      {"luesen", {cp("LüSEN")}},
      {"st. ul", {"ST. ULRICH"}},
      {"castro", {"CASTRO", "CASTRO"}},
      {"reggio", {"REGGIO NELL'EMILIA"}},  // by its name, its key and its common name: once
  };
  for (const auto& c : cases) {
    // Without this the entries of the previous case would be counted again.
    console.transcript.clear();
    // The answer must be queued before the search, which asks while it runs; Enter alone chooses
    // nothing.
    console.pushKeys("\r");
    typeName(c.typed);
    searchByText(ds, ui);
    std::vector<std::string> names;
    for (const ListedEntry& e : listedEntries(console)) names.push_back(e.name);
    EXPECT_EQ(names, c.names) << c.typed;
    EXPECT_EQ(field(FieldMessage), "") << c.typed;
  }
}

// Esc at the prompt ends the listing: the form as it was before F2.
TEST_F(MatchingTest, EscAtThePromptGivesTheFormBack) {
  // This lookup fills the result fields, so that a listing which blanked or changed them could not
  // pass unnoticed.
  typeName("castro le");
  lookupByName(ds, ui);
  const MainFormValues shown = saveFormValues(ui);
  ASSERT_EQ(field(FieldPlace), "Lecce (LE) Puglia");
  typeName("for");
  // Saved after the typing: the form to give back holds the new text in the name field and still
  // the results for Castro.
  const MainFormValues before = saveFormValues(ui);
  console.pushKey(27);
  searchByText(ds, ui);
  EXPECT_TRUE(console.keys.empty());
  // Fields are numbered from 1, the saved texts from 0.
  for (int f = 1; f <= MainFormFieldCount; ++f)
    EXPECT_EQ(fieldText(ui, uint8_t(f)), before.texts[f - 1]) << "field " << f;
  // Guards the comparison itself: the name field must hold the typed text, not the name of the
  // earlier lookup.
  EXPECT_NE(fieldText(ui, FieldName), shown.texts[FieldName - 1]);
}

// F1: one comune is shown under its stored name; several are listed to
// choose from, numbered with their province codes.
TEST_F(MatchingTest, LookupShowsOneOrListsSeveral) {
  typeName("cantu");
  EXPECT_EQ(lookupName(ds, ui), LookupOutcome::Found);
  EXPECT_EQ(field(FieldName), cp("CANTù"));
  EXPECT_EQ(field(FieldPlace), "Como (CO) Lombardia");

  console.transcript.clear();
  // Picks the second entry. "paterno'" has the key PATERNO, which two comuni share, so the lookup
  // has to ask.
  console.pushKeys("2\r");
  typeName("paterno'");
  EXPECT_EQ(lookupName(ds, ui), LookupOutcome::Found);
  const std::vector<ListedEntry> listed = listedEntries(console);
  // Stops the test before the two entries are indexed.
  ASSERT_EQ(listed.size(), 2u);
  // The plain O sorts before the accented byte, so entry 2 is Paternò in Catania.
  EXPECT_EQ(listed[0].name + " " + listed[0].province, "PATERNO PZ");
  EXPECT_EQ(listed[1].name + " " + listed[1].province, cp("PATERNò CT"));
  EXPECT_EQ(field(FieldName), cp("PATERNò"));
  EXPECT_EQ(field(FieldPlace), "Catania (CT) Sicilia");
}

TEST_F(MatchingTest, CheckerFindsEveryDamage) {
  const std::string nom = readFile(namesPath());
  const std::string good = readFile(keysPath());
  // The undamaged file must pass first, or the faults found below would prove nothing.
  CheckReport sound;
  checkKeysBytes(good, nom, sound);
  EXPECT_EQ(sound.faultCount, 0) << (sound.faults.empty() ? "" : sound.faults[0]);
  // The header takes the place of record 0. The main keys are records 1 to keyCount, and the
  // further keys start at keyCount + 1.
  const KeysHeader h = [&] {
    KeysHeader header;
    decodeKeysHeader(reinterpret_cast<const uint8_t*>(good.data()), header);
    return header;
  }();
  auto record = [](std::string& bytes, int64_t i) {
    return reinterpret_cast<uint8_t*>(bytes.data() + i * KeyRecordSize);
  };
  // Works on a copy of the good file and encodes the record again after the change, so that a case
  // differs from it in one record only.
  auto edit = [&](int64_t i, auto change) {
    std::string bytes = good;
    KeyRecord k = decodeKeyRecord(record(bytes, i));
    change(k);
    encodeKeyRecord(k, record(bytes, i));
    return bytes;
  };
  // Opening checks the size, the signature and whether the header fits the names file, so the
  // first three cases are refused. Damage inside the records would need a full read to find; such
  // files open, and the checker reports them.
  const struct {
    const char* what;
    std::string bytes;
    const char* fault;
    bool opens;  // openKeysFile takes it (the checker still finds the fault)
  } cases[] = {
      {"cut short", good.substr(0, good.size() - 1), "its header describes", false},
      {"no signature", "x" + good.substr(1), "no header", false},
      {"another names file",
       [&] {
         std::string b = good;
         KeysHeader other = h;
         ++other.nameCount;
         encodeKeysHeader(other, record(b, 0));
         return b;
       }(),
       "built for", false},
      {"out of order",
       [&] {
         // Exchanges the whole of records 1 and 2, so both stay valid by themselves and only their
         // order is wrong.
         std::string b = good;
         std::swap_ranges(record(b, 1), record(b, 2), record(b, 2));
         return b;
       }(),
       "out of order", true},
      {"name index outside", edit(3, [](KeyRecord& k) { k.nameIndex = 999; }), "beyond the", true},
      {"wrong own key", edit(1, [](KeyRecord& k) { k.key[1] = 'Q'; }), "whose key is", true},
      {"not a key", edit(1, [](KeyRecord& k) { k.key[0] = 'a'; }), "is not a matching key", true},
      {"run counts", edit(1, [](KeyRecord& k) { k.sameAfter = 3; }), "equal keys", true},
      {"further part", edit(h.keyCount + 1, [](KeyRecord& k) { k.nameIndex = 0; }), "further keys",
       true},
  };
  // Beside the set file the build wrote, any change is another build's file.
  writeFile(keysPath(), cases[3].bytes);
  // The file written here has its records out of order but a good size and header, so only the set
  // file can be the reason for the refusal.
  EXPECT_THROW(openKeysInto(ds, keysPath()), FatalIoErrorThrown);
  // The set had keys since SetUp; a refused file must not leave the old ones in use.
  EXPECT_FALSE(ds.hasKeys);
  std::remove(dir.file(DataSetFileName).c_str());  // the keys file alone decides from here
  for (const auto& c : cases) {
    CheckReport report;
    checkKeysBytes(c.bytes, nom, report);
    std::string all;
    // One damage can cause several faults, so the expected words are looked for in all of them
    // together.
    for (const std::string& f : report.faults) all += f + "\n";
    EXPECT_NE(all.find(c.fault), std::string::npos) << c.what << ":\n" << all;
    writeFile(keysPath(), c.bytes);
    bool opened = true;
    try {
      openKeysInto(ds, keysPath());
    } catch (const FatalIoErrorThrown& e) {
      opened = false;
      EXPECT_EQ(e.code, IoMixedSet) << c.what;
      EXPECT_FALSE(ds.hasKeys) << c.what;
    }
    // Compared after the catch, so a case fails both when a bad header is accepted and when a file
    // with damaged records is refused.
    EXPECT_EQ(opened, c.opens) << c.what;
    if (opened) resolveName(ds, "nowhere at all");  // a damaged file never reads outside
  }
}

TEST_F(MatchingTest, BadCommonNamesStopTheBuild) {
  // Each line breaks one rule. Forli adds nothing because its key is already that of Forlì; Senale
  // needs a language because its comune has two names; the 22 single letters with 21 blanks make
  // 43 characters, over the limit of 40.
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"Nowhere\t099999\t\tx", "no comune has the code 099999"},
      {"Forli\t040012\t\tx", "adds nothing"},
      {"Senale\t021118\t\tx", "has two names: it or de"},
      {"Castro\t075096\tde\tx", "has no such name"},
      {"Cantu\t013041\tfr\tx", "is not it, de or empty"},
      {"Cantu\t013041\t\t", "reason: empty"},
      {"Cantu\t013041\t", "3 tab-separated fields"},
      {" Cantu\t013041\t\tx", "leading or trailing blanks"},
      {"日本\t013041\t\tx", "no code-page-437 letter"},
      {"A B C D E F G H I J K L M N O P Q R S T U V\t013041\t\tx", "characters, 1 to 40"},
  };
  // The keys of the good build serve as the measure: a failed build must leave the existing file
  // byte for byte as it was.
  const std::string before = readFile(keysPath());
  for (const auto& c : cases) {
    writeFile(aliasesPath(), std::string(CommonNamesHeader) + "\n" + c.line + "\n");
    std::string error;
    EXPECT_EQ(buildDataFiles(tablePath(), dir.path, error, nullptr, keysFileMaker(aliasesPath())),
              1)
        << c.line;
    EXPECT_NE(error.find(aliasesPath() + ": line 2: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.line << ": " << error;
    EXPECT_EQ(readFile(keysPath()), before) << "nothing is written: " << c.line;
  }
  // Two of the four columns are missing, so the build stops at the header before it looks at an
  // entry.
  writeFile(aliasesPath(), "alias\tistat\n");
  std::string error;
  EXPECT_EQ(buildDataFiles(tablePath(), dir.path, error, nullptr, keysFileMaker(aliasesPath())), 1);
  EXPECT_NE(error.find("the header is not"), std::string::npos) << error;
}

}  // namespace
