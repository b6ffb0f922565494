// What people type, on the record files built from data/comuni.tsv and
// data/aliases.tsv: through terrix-data find and search, each compared with
// the comune a person means; every stored name still found exactly; the
// names whose keys collide.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "base/fatal.h"
#include "base/keys.h"
#include "commands/language_command.h"
#include "commands/lookup_command.h"
#include "commands/main_form.h"
#include "data/checker.h"
#include "data/extension_file.h"
#include "data/format.h"
#include "data/records.h"
#include "data/tables.h"
#include "forms/form.h"
#include "platform/memory/memory_console.h"
#include "query/keys_build.h"
#include "query/keys_file.h"
#include "query/match_key.h"
#include "query/resolve.h"
#include "shell/shell.h"
#include "support/program_test.h"

namespace {

// Standard output of terrix-data with args (already shell-quoted), and its
// exit status.
int runTool(const std::string& args, std::string& out) {
  out.clear();
  const std::string command = std::string(TERRIX_BINARY_DIR "/terrix-data ") + args + " -d '" +
                              builtDataDir() + "' 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return -1;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// "NAME (PC)" of every block find printed: its name line and the code in
// its place line.
std::vector<std::string> foundComuni(const std::string& out) {
  std::vector<std::string> found;
  std::string name;
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t nl = out.find('\n', at);
    const std::string line = out.substr(at, nl - at);
    at = nl == std::string::npos ? out.size() : nl + 1;
    if (line.rfind("name: ", 0) == 0) name = line.substr(6);
    if (line.rfind("place: ", 0) == 0 && line.size() > 7) {
      const std::size_t open = line.find(" (");
      found.push_back(name + line.substr(open, 5));
    }
  }
  return found;
}

// "NAME (PC)" of every line search printed.
std::vector<std::string> listedComuni(const std::string& out) {
  std::vector<std::string> listed;
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t nl = out.find('\n', at);
    const std::string line = out.substr(at, nl - at);
    at = nl == std::string::npos ? out.size() : nl + 1;
    const std::size_t tab1 = line.find('\t'), tab2 = line.rfind('\t');
    if (tab1 == std::string::npos || tab1 == tab2) continue;
    listed.push_back(line.substr(tab1 + 1, tab2 - tab1 - 1) + " (" + line.substr(tab2 + 1) + ")");
  }
  return listed;
}

// Each comune as the form shows it after F1: the name with its accented
// capitals, the code of today's province in the place line.
TEST(RealNames, FindGivesTheComuneMeant) {
  const struct {
    const char* typed;
    std::vector<std::string> meant;
  } cases[] = {
      // lower case, no accents, the apostrophe for the accent, capitals with accents
      {"cantu", {"CANTÙ (CO)"}},
      {"Cantu'", {"CANTÙ (CO)"}},
      {"CANTÙ", {"CANTÙ (CO)"}},
      {"forli", {"FORLÌ (FC)"}},
      {"FORLI'", {"FORLÌ (FC)"}},
      {"FORLÌ", {"FORLÌ (FC)"}},
      {"Chatillon", {"CHÂTILLON (AO)"}},
      {"citta di castello", {"CITTÀ DI CASTELLO (PG)"}},
      {"CEFALÙ", {"CEFALÙ (PA)"}},
      {"paterno", {"PATERNO (PZ)", "PATERNÒ (CT)"}},  // twins by key, the exact name first
      {"Paternò", {"PATERNÒ (CT)", "PATERNO (PZ)"}},
      {"Paterno (CT)", {"PATERNÒ (CT)"}},
      // typographic apostrophes, hyphens, blanks
      {"Sant’Antioco", {"SANT'ANTIOCO (SU)"}},
      {"sant antioco", {"SANT'ANTIOCO (SU)"}},
      {"l aquila", {"L'AQUILA (AQ)"}},
      {"Bovisio Masciago", {"BOVISIO-MASCIAGO (MB)"}},
      // abbreviations of saints
      {"S. Agata de' Goti", {"SANT'AGATA DE' GOTI (BN)"}},
      {"S. Giovanni Rotondo", {"SAN GIOVANNI ROTONDO (FG)"}},
      {"Santo Stefano di Cadore", {"SANTO STEFANO DI CADORE (BL)"}},
      // German spellings
      {"LÜSEN", {"LÜSEN (BZ)"}},
      {"Luesen", {"LÜSEN (BZ)"}},
      {"Villnöss", {"VILLNÖß (BZ)"}},
      {"Sankt Ulrich", {"ST. ULRICH (BZ)"}},
      {"Sankt Christina in Gröden", {"ST. CHRISTINA IN GRÖDEN (BZ)"}},
      // common names
      {"Reggio Emilia", {"REGGIO NELL'EMILIA (RE)"}},
      {"Reggio Calabria", {"REGGIO DI CALABRIA (RC)"}},
      {"Sankt Ulrich in Gröden", {"ST. ULRICH (BZ)"}},
      {"Bolzano/Bozen", {"BOLZANO (BZ)"}},
      {"Zgonik", {"SGONICO-ZGONIK (TS)"}},
      {"Appiano", {"APPIANO SULLA STRADA DEL VINO (BZ)"}},
      {"San Remo", {"SANREMO (IM)"}},
      // the long German name, whole and as the name field cuts it
      {"Unsere Liebe Frau im Walde-St. Felix", {"U.L.FRAU IM WALDE-ST. FELIX (BZ)"}},
      {"Unsere Liebe Frau im Walde-St. Feli", {"U.L.FRAU IM WALDE-ST. FELIX (BZ)"}},
      // twin names, with and without a province code
      {"castro", {"CASTRO (BG)", "CASTRO (LE)"}},
      {"castro (LE)", {"CASTRO (LE)"}},
      {"Castro le", {"CASTRO (LE)"}},
      {"corvara", {"CORVARA (BZ)", "CORVARA (PE)"}},
      {"Corvara (PE)", {"CORVARA (PE)"}},
      {"samone to", {"SAMONE (TO)"}},
      {"San Teodoro (SS)", {"SAN TEODORO (SS)"}},
      {"PATERNO'", {"PATERNO (PZ)", "PATERNÒ (CT)"}},
      // today's province codes, read from the extension file
      {"Monza (MB)", {"MONZA (MB)"}},
      {"Desio, MB", {"DESIO (MB)"}},
      {"piscinas SU", {"PISCINAS (SU)"}},
      {"smerillo FM", {"SMERILLO (FM)"}},
      {"Forli-FC", {"FORLÌ (FC)"}},
      {"Andria (BT)", {"ANDRIA (BT)"}},
      {"Monza MI", {"MONZA (MB)"}},
      {"Monza (FM)", {}},
      // articles after the name
      {"Aquila (L')", {"L'AQUILA (AQ)"}},
      {"AQUILA (L')", {"L'AQUILA (AQ)"}},
      {"Spezia (La)", {"LA SPEZIA (SP)"}},
      {"Spezia, La (SP)", {"LA SPEZIA (SP)"}},
      // double names
      {"Bolzano - Bozen", {"BOLZANO (BZ)"}},
      {"Lana/Lana", {"LANA (BZ)"}},
      {"Santa Cristina Valgardena/St. Christina in Gröden", {"SANTA CRISTINA VALGARDENA (BZ)"}},
      {"Bressanone - Merano", {"BRESSANONE (BZ)", "MERANO (BZ)"}},
      // exonyms
      {"Rome", {"ROMA (RM)"}},
      {"Mailand", {"MILANO (MI)"}},
      {"Naples", {"NAPOLI (NA)"}},
      {"Venedig", {"VENEZIA (VE)"}},
      {"Florenz", {"FIRENZE (FI)"}},
      {"Génova", {"GENOVA (GE)"}},
      {"Gênes", {"GENOVA (GE)"}},
      // comuni whose last word is a province code
      {"Arena Po", {"ARENA PO (PV)"}},
      {"San Pietro in Gu", {"SAN PIETRO IN GU (PD)"}},
      {"castro mi", {}},
      {"Nessuno", {}},
  };
  for (const auto& c : cases) {
    std::string out;
    const int status = runTool("find " + quoted(c.typed), out);
    EXPECT_EQ(foundComuni(out), c.meant) << c.typed << "\n" << out;
    EXPECT_EQ(status, c.meant.empty() ? 1 : 0) << c.typed;
  }
}

TEST(RealNames, SearchListsWhatPeopleMean) {
  const struct {
    const char* typed;
    std::vector<std::string> listed;
  } cases[] = {
      {"forli", {"FORLIMPOPOLI (FO)", "FORLì (FO)", "FORLì DEL SANNIO (IS)"}},
      {"liebe frau", {"U.L.FRAU IM WALDE-ST. FELIX (BZ)"}},
      {"reggio emilia", {"REGGIO NELL'EMILIA (RE)"}},
      {"sankt ulrich", {"ORTISEI (BZ)", "ST. ULRICH (BZ)"}},  // Ortisei by "Ortisei/St. Ulrich"
      {"Sant’Antioco", {"SANT'ANTIOCO (CA)"}},
      {"cantu", {"CANTù (CO)"}},
      {"luesen", {"LUSON (BZ)", "LüSEN (BZ)"}},
      {"qq", {}},
  };
  for (const auto& c : cases) {
    std::string out;
    const int status = runTool("search " + quoted(c.typed), out);
    EXPECT_EQ(listedComuni(out), c.listed) << c.typed << "\n" << out;
    EXPECT_EQ(status, c.listed.empty() ? 1 : 0) << c.typed;
  }
}

// find prints what F1 shows: today's facts from terrix.ext, the name with
// its accented capitals, the former name's note as the message line holds
// it, the suggestions as F1 lists them; --classic (and --exact) the records'
// facts as the program first made showed them.
TEST(RealNames, FindPrintsTheFormAfterF1) {
  auto block = [](const std::string& name, const std::string& population, const std::string& place,
                  const std::string& lon, const std::string& lat, const std::string& message = "") {
    return "name: " + name + "\npopulation: " + population + "\nplace: " + place +
           "\nlongitude: " + lon + " Est\nlatitude: " + lat +
           " Nord\nlanguage: Italiano\nmessage: " + message + "\n";
  };
  const std::string cantuRecords =
      block("CANTù", "39.500", "Como (CO) Lombardia", "9 07 36", "45 44 22");
  const struct {
    std::string args;
    int status;
    std::string out;
  } cases[] = {
      {"find cantu", 0, block("CANTÙ", "39.513", "Como (CO) Lombardia", "9 07 36", "45 44 22")},
      {"find forli", 0,
       block("FORLÌ", "117.479", "Forlì-Cesena (FC) Emilia-Romagna", "12 02 26", "44 13 22")},
      {"find tremenico", 0,
       block("VALVARRONE", "502", "Lecco (LC) Lombardia", "9 21 41", "46 05 06",
             "TREMENICO: soppresso nel 2018")},
      {"find cantuu", 1,
       "name: CANTUU\npopulation: \nplace: \nlongitude: Est\nlatitude: Nord\nlanguage: "
       "Italiano\nmessage: Comune inesistente!\n\nForse cercavi:\n 1 CANTÙ (CO)\n"},
      {"find --classic " + quoted("CANTù"), 0, cantuRecords},
      {"find --exact " + quoted("CANTù"), 0, cantuRecords},
      {"find --classic forli", 1,
       "name: FORLI\npopulation: \nplace: \nlongitude: Est\nlatitude: Nord\nlanguage: "
       "Italiano\nmessage: Comune inesistente!\n"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(runTool(c.args, out), c.status) << c.args;
    EXPECT_EQ(out, c.out) << c.args;
  }
  // --form: the fields F1 wrote, today's population with its label
  std::string out;
  EXPECT_EQ(runTool("find --form cantu", out), 0);
  EXPECT_EQ(out.substr(0, out.find("\n21\t")),
            "15\tCANTÙ" + std::string(30, ' ') + "\n18\t   39.513\n19\tabitanti (ISTAT, 1/1/2021)" +
                std::string(15, ' ') + "\u2551");
}

// --exact is the lookup and the scan as they were: stored names alone, the
// same lines, the first of two equal names as the probe meets it.
TEST(RealNames, ExactIsTheStoredNameAlone) {
  std::string out;
  EXPECT_EQ(runTool("find --exact cantu", out), 1);
  EXPECT_EQ(out,
            "name: CANTU\npopulation: \nplace: \nlongitude: Est\nlatitude: Nord\nlanguage: "
            "Italiano\nmessage: Comune inesistente!\n");
  EXPECT_EQ(runTool("find --exact castro", out), 0);
  EXPECT_EQ(foundComuni(out).size(), 1u);
  EXPECT_EQ(runTool("search --exact forli", out), 0);
  EXPECT_EQ(out, "1\tFORLIMPOPOLI\tFO\n");
  EXPECT_EQ(runTool("find --exact " + quoted("Sant’Antioco"), out), 64);  // ’ is not cp437
  // --classic is --exact for find and search, and finds no former name.
  for (const char* command : {"find cantu", "find castro", "search forli", "find tremenico"}) {
    std::string exact, classic;
    const std::string c(command), rest = c.substr(c.find(' '));
    const int exactStatus = runTool(c.substr(0, c.find(' ')) + " --exact" + rest, exact);
    EXPECT_EQ(runTool(c + " --classic", classic), exactStatus) << command;
    EXPECT_EQ(classic, exact) << command;
  }
}

// The batch geocoder resolves its names the same way: one row each.
TEST(RealNames, BatchFindsWhatPeopleType) {
  std::string out;
  ASSERT_EQ(runTool("find --batch '" TERRIX_SOURCE_DIR "/tests/lookup/typed_names.txt'", out), 0);
  std::string firstColumns;  // query, status, candidates, name
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t nl = out.find('\n', at);
    std::size_t end = at;
    for (int tabs = 0; tabs < 4 && end != std::string::npos && end < nl; ++tabs)
      end = out.find('\t', end + (tabs > 0));
    firstColumns += out.substr(at, std::min(end, nl) - at) + "\n";
    at = nl + 1;
  }
  EXPECT_EQ(firstColumns,
            "query\tstatus\tcandidates\tname\n"
            "Sant’Antioco\tfound\t1\tSANT'ANTIOCO\n"
            "castro le\tfound\t1\tCASTRO\n"
            "cantu\tfound\t1\tCANT\xC3\xB9\n"
            "castro\tambiguous\t2\tCASTRO|CASTRO\n"
            "Reggio Emilia\tfound\t1\tREGGIO NELL'EMILIA\n"
            "nessuno\tmissing\t0\t\n"
            "Tremenico\tformer\t1\tVALVARRONE\n"
            "Pallermo\tsuggested\t1\tPALERMO\n"
            "Calliano\tambiguous\t2\tCALLIANO|CALLIANO MONFERRATO\n")
      << out;
}

// Each block of several is what F1 shows for that comune: Corvara in Badia
// by its German name, then Corvara (PE) in Italian.
TEST(RealNames, EachCandidateInItsOwnLanguage) {
  std::string out;
  ASSERT_EQ(runTool("find corvara", out), 0);
  const std::size_t german = out.find("language: Deutsch\n");
  ASSERT_NE(german, std::string::npos) << out;
  EXPECT_NE(out.find("language: Italiano\n", german), std::string::npos) << out;
}

class RealNamesTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(builtDataFilesPresent());
    ds = openRecordFiles(builtDataDir());
    openKeysInto(ds, builtDataDir() + "/" + KeysFileName);
    ds.extension = openExtensionFile(builtDataDir() + "/" + ExtensionFileName, ds.names,
                                     ds.extensionFile, ds.extensionWhy);
    ASSERT_EQ(ds.extension, ExtensionState::Open) << ds.extensionWhy;
  }
};

// Every stored name, typed as stored, finds its own record by the exact
// name; F1 shows it (or, for the names of two comuni, lists it).
TEST_F(RealNamesTest, EveryStoredNameIsFoundExactly) {
  ASSERT_EQ(ds.nameCount, 8014);
  ASSERT_TRUE(ds.hasKeys);
  int twins = 0, onceOthers = 0;
  for (int32_t i = 0; i < ds.nameCount; ++i) {
    const NameRecord current = readNameRecord(ds.names, static_cast<uint16_t>(i), &ui.reads);
    const NameRecord stored = current;
    const std::string name(stored.name.data(), stored.name.size());
    const Resolution r = resolveName(ds, name);
    ASSERT_EQ(r.match, ResolveMatch::Exact) << name;
    bool listed = false;
    bool exact = true;  // the stored name's own records first, then twins by key
    for (std::size_t k = 0; k < std::min(r.candidates.size(), r.formerFrom); ++k) {
      const Municipality& m = r.candidates[k];  // those once named so follow (formerFrom)
      if (m.name != stored.name) exact = false;
      EXPECT_TRUE(exact ||
                  matchKey(std::string_view(m.name.data(), m.name.size())) == matchKey(name))
          << name;
      listed = listed || (exact && m.nameIndex == i);
    }
    EXPECT_TRUE(listed) << name;
    if (r.status == ResolveStatus::Ambiguous) {
      twins += std::min(r.candidates.size(), r.formerFrom) > 1;
      onceOthers += r.formerFrom != SIZE_MAX;
      continue;
    }
    setFieldText(ui, FieldName, Text(name));
    setFieldText(ui, FieldMessage, "");
    ASSERT_EQ(lookupName(ds, ui), LookupOutcome::Found) << name;
    EXPECT_EQ(fieldText(ui, FieldName).view(), name);
    EXPECT_EQ(trimBlanks(fieldText(ui, FieldPlace)), placeLine(stored.province, stored.region));
    EXPECT_EQ(fieldText(ui, FieldPopulation), formatPopulation(r.candidates[0].population));
  }
  EXPECT_EQ(twins, 14);       // six names of two comuni each (Calliano is Calliano Monferrato now),
                              // Paterno and Paternò
  EXPECT_EQ(onceOthers, 17);  // names other comuni had once: Calliano, Andalo, Ampezzo ...
}

// Two different comuni share a key only where the table's names are
// already equal, and for Paterno (PZ) and Paternò (CT).
TEST_F(RealNamesTest, TheKeysCollideOnlyWhereTheyMust) {
  std::string nom, coo, keys, error;
  ASSERT_EQ(readRecordFiles(builtDataDir(), nom, coo, error), 0) << error;
  keys = readFile(builtDataDir() + "/" + KeysFileName);
  CheckReport report;
  checkKeysBytes(keys, nom, report);
  EXPECT_EQ(report.faultCount, 0) << (report.faults.empty() ? "" : report.faults[0]);
  std::string out;
  dumpKeysBytes(keys, nom, coo, true, out);
  std::vector<std::string> collided;
  std::size_t at = out.find('\n') + 1;
  while (at < out.size()) {
    const std::size_t nl = out.find('\n', at);
    const std::string line = out.substr(at, nl - at);
    at = nl + 1;
    const std::string key = line.substr(0, line.find('\t'));
    if (!key.empty() && (collided.empty() || collided.back() != key)) collided.push_back(key);
  }
  EXPECT_EQ(collided, (std::vector<std::string>{"CASTRO", "CORVARA", "LIVO", "PATERNO", "PEGLIO",
                                                "SAMONE", "SAN TEODORO"}));
}

// The readings of a name that the resolution adds (a province code after
// it, the records' or today's; its article after it; a comune's Italian and
// German names as one double name), made of every stored name: each finds
// its own comune, and these alone find another one beside it. Equal stored
// names are left out: they are twins by the exact name already.
TEST_F(RealNamesTest, TheReadingsCollideOnlyWhereTheyMust) {
  auto nameOf = [](const Municipality& m) {
    return trimBlanks(Text(std::string_view(m.name.data(), m.name.size()))).str();
  };
  auto sameComune = [](const Municipality& a, const Municipality& b) {
    return a.province == b.province && a.latOffset == b.latOffset && a.lonOffset == b.lonOffset;
  };
  std::vector<Municipality> all;
  for (int32_t i = 0; i < ds.nameCount; ++i)
    all.push_back(
        readMunicipality(ds, static_cast<uint16_t>(i), readNameAt(ds, static_cast<uint16_t>(i))));
  std::vector<std::string> collisions;
  auto check = [&](const std::string& typed, const Municipality& meant) {
    const Resolution r = resolveName(ds, typed);
    bool found = false;
    std::string others;
    for (const Municipality& m : r.candidates) {
      if (sameComune(m, meant)) {
        found = true;
      } else if (m.name != meant.name) {
        others += " " + nameOf(m) + " (" + provinceCode(m.province).str() + ")";
      }
    }
    EXPECT_TRUE(found) << typed;
    if (!others.empty()) collisions.push_back(cp437ToUtf8(typed) + " ->" + cp437ToUtf8(others));
  };
  int articles = 0, codes = 0, doubles = 0;
  for (const Municipality& m : all) {
    const std::string name = nameOf(m);
    check(name + " (" + provinceCode(m.province).str() + ")", m);
    const std::optional<ExtensionEntry> e = readExtension(ds.extensionFile, m.nameIndex);
    ASSERT_TRUE(e.has_value());
    if (e->currentCode != provinceCode(m.province).view()) check(name + ", " + e->currentCode, m);
    ++codes;
    for (const char* article : {"L'", "LA ", "LE ", "LO ", "IL ", "I ", "GLI "})
      if (name.rfind(article, 0) == 0 && name.size() > std::strlen(article)) {
        std::string a = article;
        while (a.back() == ' ') a.pop_back();
        check(name.substr(std::strlen(article)) + " (" + a + ")", m);
        ++articles;
      }
  }
  for (const Municipality& de : all) {  // the Italian name of each German one
    if (de.kind != GermanOnly) continue;
    for (const Municipality& it : all)
      if (it.kind == ItalianOnly && sameComune(it, de)) {
        check(nameOf(it) + "/" + nameOf(de), it);
        check(nameOf(de) + " - " + nameOf(it), de);
        doubles += 2;
      }
  }
  EXPECT_EQ(codes, ds.nameCount);
  EXPECT_EQ(articles, 12);  // L'Aquila, La Spezia, La Valle, ...
  EXPECT_EQ(doubles, 226);  // both orders of the 113 comuni with an Italian and a German name
  EXPECT_EQ(collisions, std::vector<std::string>{}) << "a reading finds another comune";
}

}  // namespace

namespace {

// F1 beyond the classic program: today's province with its code, ISTAT's
// region, the exact population with the figure's date; the classic F1 (the
// stored name alone) shows the records' facts.
TEST_F(RealNamesTest, F1ShowsTodaysFactsAndTheClassicOneTheRecords) {
  struct Case {
    const char* typed;
    const char* population;
    const char* place;         // code page 437
    const char* classicPlace;  // the records' province and region
  } cases[] = {
      {"FORL\x8D", "  117.479", "Forl\x8D-Cesena (FC) Emilia-Romagna",
       "Forl\x8D (FO) Emilia Romagna"},
      {"SANT'ANTIOCO", "   10.814", "Sud Sardegna (SU) Sardegna", "Cagliari (CA) Sardegna"},
      {"MONZA", "  123.983", "Monza e della Brianza (MB) Lombardia", "Milano (MI) Lombardia"},
      {"ROMA", "2.783.809", "Roma (RM) Lazio", "Roma (RM) Lazio"},
      {"BOZEN", "  107.760",
       "Bolzano/Bozen (BZ) Trentino-Alto Adige/S\x81"
       "dtirol",
       "Bolzano (BZ) Trentino Alto Adige"},
  };
  for (const Case& c : cases) {
    setFieldText(ui, FieldName, Text(c.typed));
    ASSERT_EQ(lookupName(ds, ui, true), LookupOutcome::Found) << c.typed;
    EXPECT_EQ(fieldText(ui, FieldPopulation).view(), c.population) << c.typed;
    EXPECT_EQ(trimBlanks(fieldText(ui, FieldPlace)).view(), c.place) << c.typed;
    EXPECT_EQ(trimBlanks(fieldText(ui, 19)).view().substr(0, 26), "abitanti (ISTAT, 1/1/2021)");
    setFieldText(ui, FieldName, Text(c.typed));
    ASSERT_EQ(lookupNameAsStored(ds, ui, true), LookupOutcome::Found) << c.typed;
    EXPECT_EQ(trimBlanks(fieldText(ui, FieldPlace)).view(), c.classicPlace) << c.typed;
  }
}

// F8 on a comune F1 showed with today's facts turns it to its name in the
// other language with the same facts, and back (the place line of today is
// not the records' one, and the form must still be seen to show the comune).
TEST_F(RealNamesTest, F8TurnsAComuneOfTodayToItsOtherName) {
  const char* place =
      "Bolzano/Bozen (BZ) Trentino-Alto Adige/S\x81"
      "dtirol";
  setFieldText(ui, FieldName, Text("bolzano"));
  ASSERT_EQ(lookupName(ds, ui, true), LookupOutcome::Found);
  struct Step {
    const char* name;
    const char* word;
  } steps[] = {{"BOZEN", "Deutsch"}, {"BOLZANO", "Italiano"}};
  for (const Step& s : steps) {
    toggleNameLanguage(ds, ui);
    EXPECT_EQ(trimBlanks(fieldText(ui, FieldName)).view(), s.name);
    EXPECT_EQ(trimBlanks(fieldText(ui, FieldLanguage)).view(), s.word);
    EXPECT_EQ(trimBlanks(fieldText(ui, FieldPlace)).view(), place) << s.name;
    EXPECT_EQ(fieldText(ui, FieldPopulation).view(), "  107.760") << s.name;
    EXPECT_EQ(trimBlanks(fieldText(ui, 19)).view().substr(0, 26), "abitanti (ISTAT, 1/1/2021)");
  }
}

// A place line too long for its field keeps the first of two languages'
// names, the region's first, then the province's; then it is cut.
TEST(TodayPlaceLine, ShortensTheNamesOfTwoLanguagesFirst) {
  ExtensionEntry e;
  e.currentCode = "BZ";
  e.currentProvince = "Bolzano/Bozen";
  e.currentRegion = "Trentino-Alto Adige/Südtirol";
  EXPECT_EQ(todayPlaceLine(e, 50).view(),
            "Bolzano/Bozen (BZ) Trentino-Alto Adige/S\x81"
            "dtirol");
  EXPECT_EQ(todayPlaceLine(e, 40).view(), "Bolzano/Bozen (BZ) Trentino-Alto Adige");
  EXPECT_EQ(todayPlaceLine(e, 30).view(), "Bolzano (BZ) Trentino-Alto Adi");
  e.currentRegion = "Š";  // not in code page 437
  EXPECT_TRUE(todayPlaceLine(e, 50).empty());
  e.currentCode.clear();
  EXPECT_TRUE(todayPlaceLine(e, 50).empty());
}

}  // namespace

namespace {

// The further names of terrix.ext: former names and comuni lead to the
// comune of today with what became of them; the codes people type lead to
// their comune; a CAP beside a name keeps the comuni of the name it serves.
TEST_F(RealNamesTest, FormerNamesAndCodesFindTheComuneOfToday) {
  struct Case {
    const char* typed;
    std::vector<std::string> names;  // stored names of the candidates, file order
    const char* note;
  } cases[] = {
      {"Tremenico", {"VALVARRONE"}, "TREMENICO: soppresso nel 2018, ora VALVARRONE"},
      {"vendrogno", {"BELLANO"}, "VENDROGNO: soppresso nel 2020, ora BELLANO"},
      {"Camo", {"SANTO STEFANO BELBO"}, "CAMO: soppresso nel 2019, ora SANTO STEFANO BELBO"},
      {"Abano", {"ABANO TERME"}, "ABANO: nome fino al 1924, ora ABANO TERME"},
      {"058091", {"ROMA"}, ""},
      {"58091", {"ROMA"}, ""},
      {"h501", {"ROMA"}, ""},
      {"20121", {"MILANO"}, ""},
      {"20121 Milano", {"MILANO"}, ""},
      {"Milano 20121", {"MILANO"}, ""},
      {"20121 - Milano", {"MILANO"}, ""},
      {"38020 Livo", {"LIVO"}, ""},  // Livo (TN), not Livo (CO)
      {"99999", {}, ""},
  };
  for (const Case& c : cases) {
    const Resolution r = resolveName(ds, c.typed);
    std::vector<std::string> names;
    for (const Municipality& m : r.candidates) {
      std::string n(m.name.data(), m.name.size());
      names.push_back(n.erase(n.find_last_not_of(' ') + 1));
    }
    EXPECT_EQ(names, c.names) << c.typed;
    EXPECT_EQ(r.note, c.note) << c.typed;
  }
  EXPECT_EQ(resolveName(ds, "20121", ResolveOptions{true, 0}).status,
            ResolveStatus::Missing);  // exact
  // A name of today and a former one: today's comune first, then the one
  // that had the name, with what became of it.
  const Resolution both = resolveName(ds, "calliano");
  ASSERT_EQ(both.candidates.size(), 2u);
  EXPECT_EQ(both.status, ResolveStatus::Ambiguous);
  EXPECT_EQ(provinceCode(both.candidates[0].province).view(), "TN");
  EXPECT_EQ(both.formerFrom, 1u);
  EXPECT_EQ(both.formerNotes,
            std::vector<std::string>{"CALLIANO: nome fino al 2022, ora CALLIANO MONFERRATO"});
  EXPECT_EQ(resolveName(ds, "calliano", ResolveOptions{.province = 22}).candidates.size(), 1u);
  EXPECT_EQ(resolveName(ds, "calliano", ResolveOptions{true, 0}).candidates.size(), 1u);
  // F1 says what became of a former comune; the line holds 30 characters.
  setFieldText(ui, FieldName, Text("tremenico"));
  ASSERT_EQ(lookupName(ds, ui, true), LookupOutcome::Found);
  EXPECT_EQ(trimBlanks(fieldText(ui, FieldMessage)).view(), "TREMENICO: soppresso nel 2018");
  EXPECT_EQ(trimBlanks(fieldText(ui, FieldName)).view(), "VALVARRONE");
}

}  // namespace

namespace {

// dump --about says where the figures come from before the records.
TEST(RealNames, DumpAboutNamesTheSourceOfTheFigures) {
  std::string out;
  ASSERT_EQ(runTool("dump --about", out), 0);
  EXPECT_EQ(out.substr(0, out.find("name_index")),
            "# population: inhabitants / 50, rounded (terrix.coo)\n"
            "# exact figures (terrix.ext): ISTAT 2021-01-01, 8014 names\n");
}

}  // namespace

namespace {

// The whole program on the built data, as a person sees the form.
class RealScreenTest : public ProgramTest {
 protected:
  RealScreenTest() : ProgramTest(ProgramStart::BeforeStartUp) {}
  // Types text, presses F1, then keys, and runs the program until the
  // keys run out.
  void typeAndLookUp(const char* text, const char* keys = "") {
    console.pushKeys(text);
    console.pushExtended(ScanF1);
    console.pushKeys(keys);
    try {
      runTerrix(ui, builtDataDir());
    } catch (const KeysExhausted&) {
    }
  }
};

// A name in capitals shows its accents as capitals; the place line of today
// keeps its small letters. The program as first made draws the stored
// bytes as they are.
TEST_F(RealScreenTest, F1ShowsTheNameWithItsCapitalAccents) {
  const struct {
    const char* typed;
    const char* name;   // row 14 from column 28, as drawn
    const char* place;  // row 16
  } cases[] = {
      {"cantu", "CANT\u00D9 ", "Como (CO) Lombardia "},
      {"forli", "FORL\u00CC ", "Forl\u00EC-Cesena (FC) Emilia-Romagna "},
      {"citta di castello", "CITT\u00C0 DI CASTELLO ", "Perugia (PG) Umbria "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    typeAndLookUp(c.typed);
    const std::string name = console.shownText(14, 28, 62), place = console.shownText(16, 28, 77);
    EXPECT_EQ(name.substr(0, std::strlen(c.name)), c.name);
    EXPECT_EQ(place.substr(0, std::strlen(c.place)), c.place);
  }
  // a comune of today and one that had its name: the listing says which
  console.keepTranscript = true;
  typeAndLookUp("calliano", "2\r");
  EXPECT_NE(std::find(console.transcript.begin(), console.transcript.end(),
                      " 2 CALLIANO MONFERRATO (AT) ex CALLIANO"),
            console.transcript.end());
  EXPECT_EQ(console.shownText(14, 28, 46), "CALLIANO MONFERRATO");
  EXPECT_EQ(console.shownText(18, 48, 77), "CALLIANO: nome fino al 2022   ");
  ui.options.classic = true;
  typeAndLookUp("cant\x97");
  EXPECT_EQ(console.shownText(14, 28, 33), "CANT\u00F9 ");
}

}  // namespace

namespace {

// The listing names each comune's province of today, as F1 then shows it;
// the program as first made lists the records' codes.
TEST_F(RealScreenTest, TheListingGivesTodaysProvinceCodes) {
  console.keepTranscript = true;
  console.pushKeys("forl");
  console.pushExtended(ScanF2);
  try {
    runTerrix(ui, builtDataDir());
  } catch (const KeysExhausted&) {
  }
  auto listed = [this](const char* entry) {
    return std::find(console.transcript.begin(), console.transcript.end(), entry) !=
           console.transcript.end();
  };
  EXPECT_TRUE(listed(" 2 FORL\x8D (FC)"));
  EXPECT_TRUE(listed(" 3 FORL\x8D DEL SANNIO (IS)"));
  console.transcript.clear();
  ui.options.classic = true;
  console.pushKeys("forl");
  console.pushExtended(ScanF2);
  try {
    runTerrix(ui, builtDataDir());
  } catch (const KeysExhausted&) {
  }
  EXPECT_TRUE(listed(" 2 FORL\x8D (FO)"));
}

}  // namespace
