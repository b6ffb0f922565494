// terrix-data find --batch: many names at once, from lines or a CSV column,
// each answered with every comune it may mean, in one output row.
//
// A name goes through resolveName, the same resolution as F1's, so any
// matching that resolution learns serves the batch too. A province column
// then narrows twins and flags a province that disagrees. Output rows come
// one for each input row, in input order, none dropped; a CSV's own columns
// pass through and the answer's columns follow them. With several
// candidates, every column holds each candidate's value in turn, separated
// by '|' (JSON Lines: an array of objects).
//
// A column of names repeats itself, so answers are remembered in a table
// of fixed size (the same name answered twice reads nothing the second
// time); memory depends on neither the number of rows nor the names seen.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "apps/terrix-data/batch.h"
#include "apps/terrix-data/place_columns.h"
#include "base/cp437.h"
#include "data/extension_file.h"
#include "query/resolve.h"

namespace {

constexpr const char* Command = "find";
constexpr char CandidateSeparator = '|';

// ---------------------------------------------------------------------------
// Answers
// ---------------------------------------------------------------------------

enum class RowStatus { Found, Ambiguous, Missing, ProvinceMismatch };

const char* statusWord(RowStatus s) {
  switch (s) {
    case RowStatus::Found:
      return "found";
    case RowStatus::Ambiguous:
      return "ambiguous";
    case RowStatus::Missing:
      return "missing";
    case RowStatus::ProvinceMismatch:
      return "province mismatch";
  }
  return "";
}

// A cell's text as a typed name: blanks around it dropped, UTF-8 turned
// into code page 437 as typed text is (typedUtf8ToCp437: ’ as ', È as è;
// text that is not UTF-8 is read as Latin-1, as older spreadsheets write it). Nothing when a
// character has no code-page-437 form: no stored name can hold it.
std::optional<std::string> typedName(std::string_view cell) {
  const auto first = cell.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::string();
  cell = cell.substr(first, cell.find_last_not_of(" \t") - first + 1);
  char32_t bad = 0;
  if (utf8ToCp437(cell, &bad) || bad != 0xFFFD) {  // valid UTF-8: taken as typed text (’ as ')
    int dropped = 0;
    std::string cp = typedUtf8ToCp437(cell, &dropped);
    if (dropped != 0) return std::nullopt;  // a character with no stand-in
    return cp;
  }
  std::string latin1;
  for (char c : cell) {
    const std::optional<uint8_t> b = unicodeToCp437(static_cast<uint8_t>(c));
    if (!b) return std::nullopt;
    latin1.push_back(static_cast<char>(*b));
  }
  return latin1;
}

// What a name resolves to, with its candidates' columns.
struct Answer {
  std::string key;  // the cell as read
  bool used = false;
  RowStatus status = RowStatus::Missing;
  std::vector<PlaceColumns> places;
  mutable std::string placesJson;  // places as a JSON array, once a JSON line needs it
};

// Remembered answers, in sets of Ways slots chosen by the name's hash; a
// new name replaces the set's slots in turn. Only names that found
// something are kept: a misspelt name seldom comes back, and looking it up
// again costs less than the answers it would push out.
class AnswerTable {
 public:
  static constexpr std::size_t Ways = 4;
  static constexpr std::size_t Sets = 4096;
  AnswerTable(const DataSet& ds, ResolveOptions options)
      : ds_(ds), slots_(Sets * Ways), turn_(Sets, 0), options_(options) {}

  // The answer for cell, valid until the next call.
  const Answer& answer(std::string_view cell) {
    const std::size_t set = std::hash<std::string_view>{}(cell) % Sets;
    Answer* ways = &slots_[set * Ways];
    for (std::size_t w = 0; w < Ways; ++w)
      if (ways[w].used && ways[w].key == cell) return ways[w];
    Answer& a = fresh_;
    a.key.assign(cell);
    a.places.clear();
    a.placesJson.clear();
    a.status = RowStatus::Missing;
    const std::optional<std::string> typed = typedName(cell);
    if (!typed) return a;
    const Resolution r = resolveName(ds_, *typed, options_);
    if (r.status == ResolveStatus::Found) a.status = RowStatus::Found;
    if (r.status == ResolveStatus::Ambiguous) a.status = RowStatus::Ambiguous;
    for (const Municipality& m : r.candidates)
      a.places.push_back(placeColumns(m, readExtension(ds_.extensionFile, m.nameIndex)));
    if (a.places.empty()) return a;
    Answer& slot = ways[turn_[set]];
    turn_[set] = static_cast<uint8_t>((turn_[set] + 1) % Ways);
    std::swap(slot, a);
    slot.used = true;
    return slot;
  }

 private:
  const DataSet& ds_;
  std::vector<Answer> slots_;
  std::vector<uint8_t> turn_;  // the slot of each set that the next new name takes
  Answer fresh_;               // an answer not (yet) in a slot
  ResolveOptions options_;
};

// The province narrowing of one row: the candidates in the province the
// row names (by the records' code or today's), or, when none is, all of
// them with the status that says the province disagrees. A blank province
// narrows nothing.
struct RowAnswer {
  RowStatus status = RowStatus::Missing;
  std::vector<const PlaceColumns*> places;
  const Answer* answer = nullptr;  // what was narrowed
};

void narrowByProvince(const Answer& a, std::string_view province, RowAnswer& row) {
  row.status = a.status;
  row.places.clear();
  row.answer = &a;
  char letters[8];
  std::size_t length = 0;  // upper-cased, blanks dropped; a longer text matches no code anyway
  for (char c : province)
    if (c != ' ' && c != '\t' && length < sizeof letters)
      letters[length++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  const std::string_view code(letters, length);
  for (const PlaceColumns& p : a.places)
    if (code.empty() || inProvince(p, code)) row.places.push_back(&p);
  if (!a.places.empty() && row.places.empty()) {
    row.status = RowStatus::ProvinceMismatch;
    for (const PlaceColumns& p : a.places) row.places.push_back(&p);
  } else if (!code.empty() && !row.places.empty()) {
    row.status = row.places.size() == 1 ? RowStatus::Found : RowStatus::Ambiguous;
  }
}

// ---------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------

struct Options {
  std::string dataDir;
  std::string input;  // "" or "-": standard input
  std::string column, provinceColumn;
  char delimiter = ',';
  TableFormat format = TableFormat::Tsv;
  bool exact = false;  // stored names only, as an indexed join would find them
};

std::optional<Options> parseOptions(Args args, int* status) {
  Options o;
  if (!takeDataDirOption(Command, args, o.dataDir)) {
    *status = ExitUsage;
    return std::nullopt;
  }
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool valued =
        a == "--column" || a == "--province-column" || a == "--format" || a == "--delimiter";
    if (valued && i + 1 >= args.size()) {
      *status = usageError(Command, a + " needs a value");
      return std::nullopt;
    }
    if (a == "--batch") continue;
    if (a == "--exact") {
      o.exact = true;
      continue;
    }
    if (a == "--column") {
      o.column = args[++i];
    } else if (a == "--province-column") {
      o.provinceColumn = args[++i];
    } else if (a == "--format") {
      const std::optional<TableFormat> f = tableFormatNamed(args[++i]);
      if (!f) {
        *status = usageError(Command, "--format is tsv, csv or jsonl");
        return std::nullopt;
      }
      o.format = *f;
    } else if (a == "--delimiter") {
      const std::optional<char> d = delimiterNamed(args[++i]);
      if (!d) {
        *status = usageError(Command, "--delimiter is one character, or tab");
        return std::nullopt;
      }
      o.delimiter = *d;
    } else if (a.size() > 1 && a[0] == '-') {
      *status = usageError(Command, "unknown option \"" + a.substr(0, 40) + "\"");
      return std::nullopt;
    } else {
      files.push_back(a);
    }
  }
  if (files.size() > 1) {
    *status = usageError(Command, "--batch reads one FILE (or standard input)");
    return std::nullopt;
  }
  if (!files.empty()) o.input = files[0];
  if (o.column.empty() && (!o.provinceColumn.empty() || o.delimiter != ',')) {
    *status = usageError(Command, "--province-column and --delimiter need --column");
    return std::nullopt;
  }
  return o;
}

// The column of the header called name: exactly, else ignoring the case
// of a..z and blanks around it.
std::optional<std::size_t> columnNamed(const Row& header, const std::string& name) {
  for (std::size_t i = 0; i < header.size(); ++i)
    if (header[i] == name) return i;
  auto folded = [](std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    std::string out(first == std::string_view::npos ? "" : s.substr(first));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
  };
  for (std::size_t i = 0; i < header.size(); ++i)
    if (folded(header[i]) == folded(name)) return i;
  return std::nullopt;
}

std::string headerList(const Row& header) {
  std::string list;
  for (const std::string& h : header) list += (list.empty() ? "" : ", ") + ("\"" + h + "\"");
  return list.substr(0, 400);
}

// Keys of the input object of JSON Lines: the header names, a name that is
// empty or already taken replaced by "column N".
std::vector<std::string> jsonKeys(const Row& header, std::size_t width) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < width; ++i) {
    std::string key = i < header.size() ? header[i] : "";
    if (key.empty() || std::find(keys.begin(), keys.end(), key) != keys.end())
      key = "column " + std::to_string(i + 1);
    keys.push_back(key);
  }
  return keys;
}

// ---------------------------------------------------------------------------
// Writing one row
// ---------------------------------------------------------------------------

const std::vector<const char*>& answerColumnNames() {
  static const std::vector<const char*> names = [] {
    std::vector<const char*> n = {"status", "candidates"};
    n.insert(n.end(), PlaceColumnNames.begin(), PlaceColumnNames.end());
    return n;
  }();
  return names;
}

std::string candidatesJson(const RowAnswer& answer) {
  Json candidates = Json::array();
  for (const PlaceColumns* p : answer.places) candidates.push_back(placeJson(*p));
  return candidates.dump(-1, ' ', false, Json::error_handler_t::replace);
}

class RowOutput {
 public:
  explicit RowOutput(RowWriter& out) : out_(out) {}

  void write(const Row& input, const std::vector<std::string>& keys, bool linesInput,
             const RowAnswer& answer) {
    if (out_.format() == TableFormat::JsonLines) {
      Json line = Json::object();
      if (linesInput) {
        line["query"] = input.empty() ? std::string() : input[0];
      } else {
        Json in = Json::object();
        for (std::size_t i = 0; i < input.size(); ++i) in[keys[i]] = input[i];
        line["input"] = std::move(in);
      }
      line["status"] = statusWord(answer.status);
      const Answer& all = *answer.answer;
      const bool whole = answer.places.size() == all.places.size();  // not narrowed
      if (whole && all.placesJson.empty()) all.placesJson = candidatesJson(answer);
      out_.writeJson(line, "candidates", whole ? all.placesJson : candidatesJson(answer));
      return;
    }
    fields_.assign(input.begin(), input.end());
    count_ = std::to_string(answer.places.size());
    fields_.push_back(statusWord(answer.status));
    fields_.push_back(count_);
    for (int c = 0; c < PlaceColumnCount; ++c) {
      if (answer.places.size() == 1) {
        fields_.push_back(answer.places[0]->text[c]);
        continue;
      }
      std::string& joined = joined_[c];
      joined.clear();
      for (std::size_t i = 0; i < answer.places.size(); ++i) {
        if (i > 0) joined += CandidateSeparator;
        joined += answer.places[i]->text[c];
      }
      fields_.push_back(joined);
    }
    out_.writeRow(fields_);
  }

 private:
  RowWriter& out_;
  std::vector<std::string_view> fields_;
  std::string count_;
  std::array<std::string, PlaceColumnCount> joined_;
};

}  // namespace

int commandFindBatch(const Args& args) {
  int status = 0;
  const std::optional<Options> o = parseOptions(args, &status);
  if (!o) return status;
  std::FILE* in = openBatchInput(Command, o->input, &status);
  if (in == nullptr) return status;
  const bool lines = o->column.empty();
  RowReader reader(in, lines ? RowReader::Mode::Lines : RowReader::Mode::Csv, o->delimiter);

  Row header = {"query"};
  std::size_t nameAt = 0;
  std::optional<std::size_t> provinceAt;
  if (!lines) {
    if (!reader.next(header)) {
      closeBatchInput(in);
      std::fprintf(stderr, "terrix-data %s: the input has no header row\n", Command);
      return 1;
    }
    const std::optional<std::size_t> n = columnNamed(header, o->column);
    if (o->provinceColumn.size()) provinceAt = columnNamed(header, o->provinceColumn);
    if (!n || (!o->provinceColumn.empty() && !provinceAt)) {
      closeBatchInput(in);
      return usageError(Command, "no column \"" + (!n ? o->column : o->provinceColumn) +
                                     "\" in the header: " + headerList(header));
    }
    nameAt = *n;
  }

  const DataSet ds = openBatchData(Command, o->dataDir, !o->exact);
  RowWriter out(stdout, o->format);
  out.flushEachRow(::isatty(::fileno(in)) == 1);  // someone typing: answer each line
  writeHeader(out, lines ? Row{"query"} : header, answerColumnNames());
  std::vector<std::string> keys = jsonKeys(header, header.size());
  ResolveOptions resolve;
  resolve.exactOnly = o->exact;
  AnswerTable answers(ds, resolve);
  RowAnswer narrowed;
  RowOutput output(out);
  ProgressLine progress(Command);
  Row row;
  int64_t rows = 0;
  bool warnedWidth = false;
  while (reader.next(row)) {
    ++rows;
    if (!lines) {
      if (row.size() < header.size()) row.resize(header.size());  // the columns line up
      if (row.size() > header.size()) {
        if (!warnedWidth)
          std::fprintf(stderr,
                       "terrix-data %s: row %lld has %zu fields, the header %zu; its extra "
                       "fields are kept before the answer\n",
                       Command, static_cast<long long>(rows), row.size(), header.size());
        warnedWidth = true;
        if (keys.size() < row.size()) keys = jsonKeys(header, row.size());
      }
    }
    const Answer& a = answers.answer(row.empty() ? std::string_view() : row[nameAt]);
    const std::string_view province =
        provinceAt ? std::string_view(row[*provinceAt]) : std::string_view();
    narrowByProvince(a, province, narrowed);
    output.write(row, keys, lines, narrowed);
    progress.tick(rows);
  }
  progress.finish(rows);
  return finishBatch(Command, reader, in, out);
}
