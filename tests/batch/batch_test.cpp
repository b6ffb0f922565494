// terrix-data find --batch and near, run as a user runs them, on the real
// data: a customer list as spreadsheets export it (BOM, CRLF, quoted fields
// with commas, quotes and line breaks, twins with and without a province,
// misspellings, blanks, a short row, a blank line) geocoded in each format
// and every answer compared with data/comuni.tsv; JSON Lines read back by a
// JSON parser; usage errors; the nearest comuni of points; -o FILE after a
// failure or a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "data/tables.h"

namespace {

using Fields = std::vector<std::string>;
using nlohmann::json;

const std::string Tool = TERRIX_DATA_TOOL;
const std::string DataDir = TERRIX_BINARY_DIR "/data";
const std::string Customers = TERRIX_SOURCE_DIR "/tests/batch/customers.csv";

struct ToolRun {
  int status = -1;
  std::string out, err;
};

// Runs terrix-data with args (shell-quoted), stdin from input when given.
ToolRun run(const std::string& args, const std::string& input = "") {
  char errPath[] = "/tmp/terrix-batch-err-XXXXXX";
  const int errFd = mkstemp(errPath);
  close(errFd);
  std::string inPath;
  std::string command = Tool + " " + args + " 2>" + errPath;
  if (!input.empty()) {
    char path[] = "/tmp/terrix-batch-in-XXXXXX";
    const int fd = mkstemp(path);
    if (write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) return {};
    close(fd);
    inPath = path;
    command += " <" + inPath;
  } else {
    command += " </dev/null";
  }
  ToolRun r;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return r;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream e(errPath);
  std::stringstream s;
  s << e.rdbuf();
  r.err = s.str();
  std::remove(errPath);
  if (!inPath.empty()) std::remove(inPath.c_str());
  return r;
}

// --- independent readers of what the program writes ---

// RFC 4180 records (CRLF or LF line ends, a BOM dropped); blank lines are
// records of no field.
std::vector<Fields> parseCsv(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<Fields> records;
  Fields record;
  std::string field;
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == ',') {
      record.push_back(field);
      field.clear();
      any = true;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (any || !field.empty()) record.push_back(field);
      records.push_back(record);
      record.clear();
      field.clear();
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  if (any || !field.empty()) {
    record.push_back(field);
    records.push_back(record);
  }
  return records;
}

std::vector<Fields> parseTsv(const std::string& text) {
  std::vector<Fields> records;
  std::stringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    Fields f(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\t') {
        f.emplace_back();
      } else if (line[i] == '\\' && i + 1 < line.size()) {
        const char e = line[++i];
        f.back() += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
      } else {
        f.back() += line[i];
      }
    }
    records.push_back(f);
  }
  return records;
}

std::vector<std::string> split(const std::string& s, char c) {
  std::vector<std::string> parts(1);
  for (char ch : s) {
    if (ch == c)
      parts.emplace_back();
    else
      parts.back().push_back(ch);
  }
  return parts;
}

// --- the data the answers must agree with ---

struct Comune {
  std::string istat, name, istatName, currentCode, currentProvince;
  int kind = 0, province = 0, region = 0;
  double lat = 0, lon = 0;
  long population = 0;
};

// data/comuni.tsv by ISTAT code and UTF-8 name.
const std::map<std::string, Comune>& comuni() {
  static const std::map<std::string, Comune> table = [] {
    std::map<std::string, Comune> t;
    std::ifstream in(TERRIX_SOURCE_DIR "/data/comuni.tsv");
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      const auto f = split(line, '\t');
      Comune c{f[0], f[1], f[10].empty() ? f[1] : f[10], f[8], f[9]};
      c.kind = std::stoi(f[2]);
      c.province = std::stoi(f[3]);
      c.region = std::stoi(f[4]);
      c.lat = std::stod(f[5]);
      c.lon = std::stod(f[6]);
      c.population = std::stol(f[7]);
      t[c.istat + "/" + c.istatName] = c;
    }
    return t;
  }();
  return table;
}

std::string utf8(const Text& t) {
  return cp437ToUtf8(t.view());
}

std::string dms(double degrees, char hemisphere) {
  const long s = std::lround(degrees * 3600);
  char b[40];
  std::snprintf(b, sizeof b, "%ld\u00B0%02ld\u2032%02ld\u2033%c", s / 3600, s / 60 % 60, s % 60,
                hemisphere);
  return b;
}

// The answer's columns of one candidate, checked against the table: the
// fields in the order name, istat_name, istat, kind, province_code,
// province, current_province_code, current_province, region, latitude,
// longitude, latitude_dms, longitude_dms, population, then today's facts:
// population_date, population_source, current_region, catastale, cap,
// accented_name.
void expectComune(const Fields& all, const std::string& where) {
  ASSERT_EQ(all.size(), 20u) << where;
  EXPECT_EQ(all[14], "2021-01-01") << where;
  EXPECT_EQ(all[15], "ISTAT") << where;
  EXPECT_FALSE(all[16].empty()) << where;
  EXPECT_EQ(all[17].size(), 4u) << where;
  EXPECT_GE(all[18].size(), 5u) << where;
  const Fields f(all.begin(), all.begin() + 14);
  const auto it = comuni().find(f[2] + "/" + f[1]);
  ASSERT_NE(it, comuni().end()) << where << ": no comune " << f[2] << " " << f[1];
  const Comune& c = it->second;
  std::string upper = c.name;
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);  // only a..z, as stored
  const char* kinds[] = {"", "italian", "both", "german"};
  const Fields want = {upper,
                       c.istatName,
                       c.istat,
                       kinds[c.kind],
                       utf8(provinceCode(static_cast<uint8_t>(c.province))),
                       utf8(provinceName(static_cast<uint8_t>(c.province))),
                       c.currentCode,
                       c.currentProvince,
                       utf8(regionName(static_cast<uint8_t>(c.region))),
                       f[9],
                       f[10],
                       dms(c.lat, 'N'),
                       dms(c.lon, 'E'),
                       std::to_string(c.population)};
  EXPECT_EQ(f, want) << where;
  EXPECT_NEAR(std::stod(f[9]), c.lat, 0.5 / 3600 + 1e-6) << where;  // whole arc-seconds
  EXPECT_NEAR(std::stod(f[10]), c.lon, 0.5 / 3600 + 1e-6) << where;
}

// What each row of the customer list must come to: its status and the
// ISTAT codes of its candidates, in file order.
struct RowExpectation {
  const char* status;
  std::vector<std::string> istat;
};
const std::vector<RowExpectation> CustomerAnswers = {
    {"found", {"013041"}},                // C001 Cantù
    {"found", {"075096"}},                // C002 Castro, LE
    {"ambiguous", {"016065", "075096"}},  // C003 Castro
    {"found", {"016065"}},                // C004 castro, bg
    {"found", {"108007"}},                // C005 Bernareggio, MB
    {"found", {"108007"}},                // C006 Bernareggio, MI
    {"province mismatch", {"108007"}},    // C007 Bernareggio, RM
    {"found", {"040012"}},                // C008 Forlì, FC
    {"found", {"040012"}},                // C009 FORLì, FO
    {"suggested", {"015146"}},            // C010 Milanno: Milano suggested, not found
    {"missing", {}},                      // C011 blank
    {"found", {"058091"}},                // C012 "  Roma  "
    {"found", {"021008"}},                // C013 Bozen
    {"ambiguous", {"083090", "090092"}},  // C014 San Teodoro
    {"found", {"068016"}},                // C015 Corvara, PE
    {"found", {"041041"}},                // C016 Peglio, PU (today)
    {"found", {"041041"}},                // C017 Peglio, PS (records)
    {"missing", {}},                      // C018 "Forlì, centro"
    {"missing", {}},                      // C019, a short row
    {"missing", {}},                      // a blank line
    {"missing", {}},                      // C021 Xyzzy
};

constexpr std::size_t InputColumns = 6;
constexpr std::size_t PlaceColumnsOfComune = 20;
// status, candidates, the 20 of a comune, former_name, former_end_year, score
constexpr std::size_t AnswerColumns = 25;

std::string readCustomers() {
  std::ifstream in(Customers, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One output row of TSV or CSV: the input's columns, then the answer.
void expectCustomerRow(const Fields& row, const Fields& input, const RowExpectation& want,
                       const std::string& where) {
  ASSERT_EQ(row.size(), InputColumns + AnswerColumns) << where;
  Fields padded = input;
  padded.resize(InputColumns);
  EXPECT_EQ(Fields(row.begin(), row.begin() + InputColumns), padded) << where;
  EXPECT_EQ(row[InputColumns], want.status) << where;
  EXPECT_EQ(row[InputColumns + 1], std::to_string(want.istat.size())) << where;
  const std::size_t first = InputColumns + 2;
  const std::size_t end = first + PlaceColumnsOfComune;
  EXPECT_EQ(row.back(), std::string(want.status) == "suggested" ? "1" : "") << where;  // score
  if (want.istat.empty()) {
    for (std::size_t i = first; i < end; ++i) EXPECT_EQ(row[i], "") << where << " " << i;
    return;
  }
  for (std::size_t k = 0; k < want.istat.size(); ++k) {
    Fields place;
    for (std::size_t i = first; i < end; ++i) {
      const auto parts = split(row[i], '|');
      ASSERT_EQ(parts.size(), want.istat.size()) << where << " column " << i;
      place.push_back(parts[k]);
    }
    EXPECT_EQ(place[2], want.istat[k]) << where;
    expectComune(place, where + " candidate " + std::to_string(k + 1));
  }
}

TEST(FindBatch, ACustomerListInTsvAndCsv) {
  const std::vector<Fields> input = parseCsv(readCustomers());
  ASSERT_EQ(input.size(), CustomerAnswers.size() + 1);
  for (const char* format : {"tsv", "csv"}) {
    const ToolRun r = run("find -d " + DataDir + " --batch " + Customers +
                          " --column comune --province-column prov --format " + format);
    ASSERT_EQ(r.status, 0) << format << ": " << r.err;
    EXPECT_EQ(r.err, "") << format;  // no progress line: standard error is no terminal
    const std::vector<Fields> out =
        std::string(format) == "csv" ? parseCsv(r.out) : parseTsv(r.out);
    ASSERT_EQ(out.size(), input.size()) << format;  // a header and one row per row
    EXPECT_EQ(out[0][InputColumns], "status");
    EXPECT_EQ(out[0][out[0].size() - 5], "cap");
    EXPECT_EQ(out[0][out[0].size() - 4], "accented_name");
    EXPECT_EQ(out[0][out[0].size() - 3], "former_name");
    EXPECT_EQ(out[0][out[0].size() - 2], "former_end_year");
    EXPECT_EQ(out[0].back(), "score");
    for (std::size_t i = 0; i < CustomerAnswers.size(); ++i)
      expectCustomerRow(out[i + 1], input[i + 1], CustomerAnswers[i],
                        std::string(format) + " row " + std::to_string(i + 1));
  }
}

// A former name or comune: today's comune with the former name and the
// year it ended beside it, for the candidates it led to only (Calliano of
// today first, Calliano Monferrato, Calliano until 2022, after it).
TEST(FindBatch, FormerNameAndItsEndBesideTodaysComune) {
  const struct {
    const char* query;
    const char* status;
    const char* former;
    const char* year;
    const char* json;  // the line's "former" array; "" when it has none
  } cases[] = {
      {"Tremenico", "former", "TREMENICO", "2018", R"([{"end_year":2018,"name":"TREMENICO"}])"},
      {"Abano", "former", "ABANO", "1924", R"([{"end_year":1924,"name":"ABANO"}])"},
      {"Calliano", "ambiguous", "|CALLIANO", "|2022",
       R"([null,{"end_year":2022,"name":"CALLIANO"}])"},
      {"Roma", "found", "", "", ""},
  };
  std::string input;
  for (const auto& c : cases) input += std::string(c.query) + "\n";
  const std::vector<Fields> out = parseTsv(run("find -d " + DataDir + " --batch", input).out);
  ASSERT_EQ(out.size(), std::size(cases) + 1);
  const std::size_t at = out[0].size() - 3;
  ASSERT_EQ(out[0][at], "former_name");
  const ToolRun lines = run("find -d " + DataDir + " --batch --format jsonl", input);
  std::istringstream jsonLines(lines.out);
  std::string line;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(out[i + 1][1], cases[i].status) << cases[i].query;
    EXPECT_EQ(out[i + 1][at], cases[i].former) << cases[i].query;
    EXPECT_EQ(out[i + 1][at + 1], cases[i].year) << cases[i].query;
    ASSERT_TRUE(std::getline(jsonLines, line));
    const json j = json::parse(line);
    EXPECT_EQ(j.contains("former") ? j["former"].dump() : "", cases[i].json) << cases[i].query;
  }
}

// The name in capitals with its accents beside the stored one, from the
// proper name when it is the stored one; the stored name's own otherwise.
TEST(FindBatch, AccentedNameBesideTheStoredOne) {
  const std::pair<const char*, const char*> cases[] = {
      {"Cant\xC3\xB9", "CANT\xC3\x99"},
      {"Forl\xC3\xAC", "FORL\xC3\x8C"},
      {"Roma", "ROMA"},
      {"Bozen", "BOZEN"},
  };
  std::string input;
  for (const auto& [name, accented] : cases) input += std::string(name) + "\n";
  const std::vector<Fields> out = parseTsv(run("find -d " + DataDir + " --batch", input).out);
  ASSERT_EQ(out.size(), std::size(cases) + 1);
  const std::size_t at = out[0].size() - 4;
  ASSERT_EQ(out[0][at], "accented_name");
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(out[i + 1][at], cases[i].second) << cases[i].first;
  EXPECT_EQ(out[1][3], "CANT\xC3\xB9");  // the stored name as it was
}

TEST(FindBatch, JsonLinesReadBackByAJsonParser) {
  const std::vector<Fields> input = parseCsv(readCustomers());
  const ToolRun r = run("find -d " + DataDir + " --batch " + Customers +
                        " --column comune --province-column prov --format jsonl");
  ASSERT_EQ(r.status, 0) << r.err;
  std::stringstream lines(r.out);
  std::string line;
  std::size_t i = 0;
  for (; std::getline(lines, line); ++i) {
    ASSERT_LT(i, CustomerAnswers.size());
    const std::string where = "line " + std::to_string(i + 1);
    const json j = json::parse(line);  // throws, failing the test, on anything but JSON
    Fields in = input[i + 1];
    in.resize(InputColumns);
    const Fields header = input[0];
    for (std::size_t c = 0; c < InputColumns; ++c) EXPECT_EQ(j["input"][header[c]], in[c]) << where;
    EXPECT_EQ(j["status"], CustomerAnswers[i].status) << where;
    ASSERT_EQ(j["candidates"].size(), CustomerAnswers[i].istat.size()) << where;
    for (std::size_t k = 0; k < CustomerAnswers[i].istat.size(); ++k) {
      const json& p = j["candidates"][k];
      EXPECT_EQ(p["istat"], CustomerAnswers[i].istat[k]) << where;
      ASSERT_TRUE(p["latitude"].is_number() && p["population"].is_number()) << where;
      char lat[32], lon[32];
      std::snprintf(lat, sizeof lat, "%.6f", p["latitude"].get<double>());
      std::snprintf(lon, sizeof lon, "%.6f", p["longitude"].get<double>());
      Fields place;
      for (const char* key : {"name", "istat_name", "istat", "kind", "province_code", "province",
                              "current_province_code", "current_province", "region"})
        place.push_back(p[key].get<std::string>());
      place.insert(place.end(), {lat, lon, p["latitude_dms"].get<std::string>(),
                                 p["longitude_dms"].get<std::string>(),
                                 std::to_string(p["population"].get<long>())});
      for (const char* key : {"population_date", "population_source", "current_region", "catastale",
                              "cap", "accented_name"})
        place.push_back(p[key].get<std::string>());  // the JSON field of the figure's source too
      expectComune(place, where);
    }
  }
  EXPECT_EQ(i, CustomerAnswers.size());
}

TEST(FindBatch, LinesFromStandardInput) {
  // A BOM, CRLF, a blank line, a Latin-1 line and a last line without its end.
  const std::string input =
      "\xEF\xBB\xBF"
      "Cant\xC3\xB9\r\n\r\nCant\xF9\ncastro\nRoma";
  const ToolRun r = run("find -d " + DataDir + " --batch", input);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<Fields> out = parseTsv(r.out);
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0][0], "query");
  const std::vector<std::pair<std::string, std::string>> want = {{"Cant\xC3\xB9", "found"},
                                                                 {"", "missing"},
                                                                 {"Cant\xF9", "found"},
                                                                 {"castro", "ambiguous"},
                                                                 {"Roma", "found"}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(out[i + 1].size(), 1 + AnswerColumns);
    EXPECT_EQ(out[i + 1][0], want[i].first) << i;  // Latin-1 passes through as it is
    EXPECT_EQ(out[i + 1][1], want[i].second) << i;
  }
  EXPECT_EQ(out[3][5], "013041");  // the Latin-1 spelling found Cantù
}

// A name in another case or with blanks around it is the same name: each
// spelling, first seen or answered from what was remembered, gives the
// answer it gives alone.
TEST(FindBatch, CaseAndBlanksAroundAGiveOneAnswer) {
  const std::vector<std::string> spellings = {
      "castro", "CASTRO", "  Castro\t", "Castro", "cant\xC3\xB9", "CANT\xC3\xB9", " Cant\xC3\xB9 "};
  std::string input;
  for (const std::string& s : spellings) input += s + "\n";
  const std::vector<Fields> together = parseTsv(run("find -d " + DataDir + " --batch", input).out);
  ASSERT_EQ(together.size(), spellings.size() + 1);
  for (std::size_t i = 0; i < spellings.size(); ++i) {
    const std::vector<Fields> alone =
        parseTsv(run("find -d " + DataDir + " --batch", spellings[i] + "\n").out);
    ASSERT_EQ(alone.size(), 2u);
    EXPECT_EQ(together[i + 1], alone[1]) << spellings[i];
  }
  EXPECT_EQ(together[1][1], "ambiguous");
  EXPECT_EQ(together[5][1], "found");
}

// --exact: the stored names alone, as the described lookup compares them.
TEST(FindBatch, ExactFindsStoredNamesOnly) {
  struct Case {
    const char* query;
    const char* matched;
    const char* exact;
  } cases[] = {
      {"cantu", "found", "missing"},
      {"Reggio Emilia", "found", "missing"},
      {"roma", "found", "found"},
      {"castro", "ambiguous", "ambiguous"},
  };
  std::string input;
  for (const Case& c : cases) input += std::string(c.query) + "\n";
  const std::vector<Fields> matched = parseTsv(run("find -d " + DataDir + " --batch", input).out);
  const std::vector<Fields> exact =
      parseTsv(run("find -d " + DataDir + " --batch --exact", input).out);
  ASSERT_EQ(matched.size(), std::size(cases) + 1);
  ASSERT_EQ(exact.size(), std::size(cases) + 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(matched[i + 1][1], cases[i].matched) << cases[i].query;
    EXPECT_EQ(exact[i + 1][1], cases[i].exact) << cases[i].query;
  }
}

// On several threads the output is the one of a single thread, byte for
// byte: the rows in input order, every format, both commands.
TEST(FindBatch, SeveralThreadsWriteWhatOneWrites) {
  std::string names, points;
  const char* some[] = {"Roma", "castro", "Milanno", "", "  CANT\xC3\xB9 ", "Bozen", "Xyzzy"};
  for (int i = 0; i < 3000; ++i) {
    names += std::string(some[i % 7]) + (i % 11 == 0 ? "x" : "") + "\n";
    points += std::to_string(36 + i % 11) + "." + std::to_string(i % 97) + " " +
              std::to_string(7 + i % 10) + "." + std::to_string(i % 89) + "\n";
  }
  for (const char* format : {"tsv", "csv", "jsonl"}) {
    const std::string f = std::string(" --format ") + format;
    const std::string find = "find -d " + DataDir + " --batch" + f;
    const std::string near = "near -d " + DataDir + " --batch -n 2" + f;
    const std::string csv = find + " --column comune --province-column prov " + Customers;
    EXPECT_EQ(run(find + " --jobs 1", names).out, run(find + " --jobs 4", names).out) << format;
    EXPECT_EQ(run(near + " --jobs 1", points).out, run(near + " --jobs 3", points).out) << format;
    EXPECT_EQ(run(csv + " --jobs 1").out, run(csv + " --jobs 2").out) << format;
  }
}

// A code column answers a row by its ISTAT or cadastral code (a blank one
// by the name column); a CAP column narrows twins to the comune it serves
// and flags a CAP that serves none, after the province has had its say.
TEST(FindBatch, CodeAndCapColumns) {
  struct Case {
    const char* row;  // nome,cod,cap,prov
    const char* status;
    std::vector<std::string> istat;
  } cases[] = {
      {",H501,,", "found", {"058091"}},
      {",58091,,", "found", {"058091"}},
      {"Milano,h501,,", "found", {"058091"}},  // the code decides
      {",013041,22063,CO", "found", {"013041"}},
      {",Roma,,", "missing", {}},   // a name is no code
      {",20121,,", "missing", {}},  // nor is a CAP
      {"Castro,,24063,", "found", {"016065"}},
      {"Castro,,73030,", "found", {"075096"}},
      {"Castro,,20121,", "cap mismatch", {"016065", "075096"}},
      {"Castro,,20121,RM", "province mismatch", {"016065", "075096"}},
      {"Milano,,20121,", "found", {"015146"}},
      {"Milano,, 20121 ,MI", "found", {"015146"}},
      {"Milano,,00118,", "cap mismatch", {"015146"}},
      {"Milano,,2012,", "found", {"015146"}},  // no CAP: narrows nothing
      {"Xyzzy,,20121,", "missing", {}},
  };
  std::string input = "nome,cod,cap,prov\n";
  for (const Case& c : cases) input += std::string(c.row) + "\n";
  const ToolRun r = run("find -d " + DataDir +
                            " --batch --column nome --code-column cod --cap-column cap"
                            " --province-column prov",
                        input);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<Fields> out = parseTsv(r.out);
  ASSERT_EQ(out.size(), std::size(cases) + 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Fields& row = out[i + 1];
    EXPECT_EQ(row[4], cases[i].status) << cases[i].row;
    const std::string istat = row[4 + 2 + 2];
    EXPECT_EQ(istat == "" ? std::vector<std::string>{} : split(istat, '|'), cases[i].istat)
        << cases[i].row;
  }
  // The codes alone: a row without one finds nothing.
  const std::vector<Fields> codes =
      parseTsv(run("find -d " + DataDir + " --batch --code-column cod", input).out);
  ASSERT_EQ(codes.size(), std::size(cases) + 1);
  EXPECT_EQ(codes[1][4], "found");
  EXPECT_EQ(codes[7][4], "missing");  // Castro, without a code
}

TEST(FindBatch, UsageErrorsWriteNothingOnStandardOutput) {
  const std::string d = "find -d " + DataDir + " --batch ";
  struct Case {
    std::string args;
    int status;
  } cases[] = {
      {d + Customers + " --column nessuna", 64},
      {d + Customers + " --column comune --province-column nessuna", 64},
      {d + Customers + " --column comune --format xml", 64},
      {d + Customers + " --province-column prov", 64},
      {d + Customers + " --cap-column prov", 64},
      {d + Customers + " --column comune --code-column nessuna", 64},
      {d + Customers + " --column comune --cap-column nessuna", 64},
      {d + Customers + " --column", 64},
      {d + Customers + " --colonna comune", 64},
      {d + Customers + " " + Customers, 64},
      {d + "/nonexistent/list.csv", 2},
      {d + Customers + " --column comune --jobs 0", 64},
      {"near -d " + DataDir + " --batch --jobs many", 64},
      {"near -d " + DataDir + " 45.4", 64},
      {"near -d " + DataDir + " 45.4 9.1 -n 0", 64},
      {"near -d " + DataDir + " 95 9.1", 64},
      {"near -d " + DataDir + " 45.4 nove", 64},
      {"near -d " + DataDir + " --batch --lat-column lat", 64},
  };
  for (const Case& c : cases) {
    const ToolRun r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_NE(r.err, "") << c.args;
  }
}

TEST(Near, ThePointsNearestComuniNearestFirst) {
  const ToolRun r = run("near -d " + DataDir + " 45.4642 9.19 -n 3");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<Fields> out = parseTsv(r.out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ((Fields{out[0][0], out[0][1], out[0][2]}), (Fields{"status", "rank", "distance_km"}));
  double last = 0;
  for (std::size_t i = 1; i < out.size(); ++i) {
    EXPECT_EQ(out[i][1], std::to_string(i));
    const double km = std::stod(out[i][2]);
    EXPECT_GE(km, last);
    last = km;
    expectComune(Fields(out[i].begin() + 3, out[i].end()), "rank " + std::to_string(i));
  }
  EXPECT_EQ(out[1][3], "MILANO");
}

TEST(Near, BatchOfCsvPointsInEachFormat) {
  const std::string points =
      "sito;lat;lon\r\n"
      "Bolzano;46,4983;11,3548\r\n"
      "\"nessun punto\";;\r\n"
      "Roma;41:53:24;12:29:32\r\n";
  const std::string args =
      "near -d " + DataDir + " --batch --lat-column lat --lon-column lon --delimiter ';' --german";
  const ToolRun tsv = run(args, points);
  ASSERT_EQ(tsv.status, 0) << tsv.err;
  const std::vector<Fields> out = parseTsv(tsv.out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ((Fields{out[1][0], out[1][3], out[1][4], out[1][6]}),
            (Fields{"Bolzano", "found", "1", "BOZEN"}));  // German names asked for
  EXPECT_EQ((Fields{out[2][0], out[2][3], out[2][4]}),
            (Fields{"nessun punto", "invalid point", ""}));
  EXPECT_EQ(out[3][6], "ROMA");

  const ToolRun jsonl = run(args + " --format jsonl -n 2", points);
  ASSERT_EQ(jsonl.status, 0) << jsonl.err;
  std::stringstream lines(jsonl.out);
  std::string line;
  std::vector<json> parsed;
  while (std::getline(lines, line)) parsed.push_back(json::parse(line));
  ASSERT_EQ(parsed.size(), 3u);
  EXPECT_EQ(parsed[0]["input"]["sito"], "Bolzano");
  ASSERT_EQ(parsed[0]["nearest"].size(), 2u);
  EXPECT_EQ(parsed[0]["nearest"][0]["name"], "BOZEN");
  EXPECT_LE(parsed[0]["nearest"][0]["distance_km"].get<double>(),
            parsed[0]["nearest"][1]["distance_km"].get<double>());
  EXPECT_EQ(parsed[1]["status"], "invalid point");
  EXPECT_TRUE(parsed[1]["nearest"].empty());
}

// A point given the wrong way round (Bolzano's longitude as its latitude):
// its answer thousands of km away has status far, and one point alone says
// so on standard error; a far point that swapped is no Italian point
// either (Paris) is only found.
TEST(Near, APointReadTheOtherWayRoundIsFar) {
  struct Case {
    const char* point;
    const char* status;
    bool warned;
  } cases[] = {
      {"11.3548 46.4983", "far", true},
      {"46.4983 11.3548", "found", false},
      {"48.8566 2.3522", "found", false},
  };
  std::string lines;
  for (const Case& c : cases) {
    const ToolRun r = run("near -d " + DataDir + " " + c.point);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Fields> out = parseTsv(r.out);
    ASSERT_EQ(out.size(), 2u) << c.point;
    EXPECT_EQ(out[1][0], c.status) << c.point;
    EXPECT_EQ(r.err.find("are latitude and longitude swapped?") != std::string::npos, c.warned)
        << c.point << ": " << r.err;
    lines += std::string(c.point) + "\n";
  }
  const ToolRun batch = run("near -d " + DataDir + " --batch", lines);
  ASSERT_EQ(batch.status, 0) << batch.err;
  const std::vector<Fields> out = parseTsv(batch.out);
  ASSERT_EQ(out.size(), 4u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(out[i + 1][1], cases[i].status) << cases[i].point;
}

// -o FILE: the rows of a run that succeeded, written whole; a run that
// fails (an input missing, refused or unreadable to its end, a refused
// option, a missing data file) leaves no file of that name, not even an
// empty one, and a file that was there stays as it was.
TEST(Batch, AFailedRunLeavesNoOutputFile) {
  char dir[] = "/tmp/terrix-batch-out-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string out = std::string(dir) + "/geocoded.csv";
  const std::string unclosed = std::string(dir) + "/unclosed.csv";
  std::ofstream(unclosed) << "comune,prov\nRoma,RM\n\"Castro,LE\nBari,BA\n";
  const std::string find = "find -d " + DataDir + " --batch ";
  struct Case {
    std::string args;
    int status;
    bool written;
  } cases[] = {
      {find + Customers + " --column comune --format csv -o " + out, 0, true},
      {"near -d " + DataDir + " --batch -o " + out, 0, true},
      {find + dir + " -o " + out, 1, false},  // a directory
      {"near -d " + DataDir + " --batch " + dir + " -o " + out, 1, false},
      {"find -d " + std::string(dir) + "/none --batch " + Customers + " --column comune -o " + out,
       2, false},
      {find + dir + "/missing.csv -o " + out, 2, false},
      {find + Customers + " --column nowhere -o " + out, 64, false},
      {find + unclosed + " --column comune -o " + out, 1, false},  // refused from row 4
  };
  for (const Case& c : cases) {
    for (const bool before : {false, true}) {
      SCOPED_TRACE(before ? "a file there before" : "no file before");
      std::remove(out.c_str());
      if (before) std::ofstream(out) << "someone's file\n";
      const ToolRun r = run(c.args, "46.5 11.3\n");
      EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
      EXPECT_EQ(r.out, "") << c.args;
      std::ifstream written(out);
      EXPECT_EQ(written.good(), c.written || before) << c.args;
      std::string header;
      std::getline(written, header);
      if (c.written) {
        EXPECT_NE(header.find("status"), std::string::npos) << header;
      } else if (before) {
        EXPECT_EQ(header, "someone's file") << c.args;
      }
    }
  }
  std::remove(out.c_str());
  std::remove(unclosed.c_str());
  rmdir(dir);
}

// A run ended by a signal while it reads (SIGINT, SIGTERM, SIGHUP) writes
// nothing: no file of that name is left, and one that was there stays.
TEST(Batch, AnInterruptedRunLeavesNoOutputFile) {
  char dir[] = "/tmp/terrix-batch-stop-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string out = std::string(dir) + "/geocoded.tsv";
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const bool before : {false, true}) {
      SCOPED_TRACE(std::to_string(signal) + (before ? ", a file there before" : ""));
      std::remove(out.c_str());
      if (before) std::ofstream(out) << "someone's file\n";
      int input[2];
      ASSERT_EQ(pipe(input), 0);
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        dup2(input[0], STDIN_FILENO);
        close(input[0]);
        close(input[1]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        for (const int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
        execl(Tool.c_str(), Tool.c_str(), "find", "-d", DataDir.c_str(), "--batch", "-o",
              out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
      close(input[0]);
      const std::string names = "Roma\nMilano\nCastro\n";
      ASSERT_EQ(write(input[1], names.data(), names.size()), static_cast<ssize_t>(names.size()));
      usleep(300 * 1000);  // the rows read, the input still open
      kill(pid, signal);
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      close(input[1]);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
      std::ifstream written(out);
      EXPECT_EQ(written.good(), before);
      std::string first;
      std::getline(written, first);
      if (before) {
        EXPECT_EQ(first, "someone's file");
      }
      const auto entries = std::distance(std::filesystem::directory_iterator(dir),
                                         std::filesystem::directory_iterator());
      EXPECT_EQ(entries, before ? 1 : 0) << "a temporary file left beside it";
    }
  }
  std::remove(out.c_str());
  rmdir(dir);
}

}  // namespace
