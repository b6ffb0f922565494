// find --batch: each name resolved as F1 resolves it, narrowed by the row's
// province, and written as one row.
#include "batch/find_batch.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "base/cp437.h"
#include "batch/columns.h"
#include "batch/place_columns.h"
#include "data/extension_file.h"
#include "query/resolve.h"

namespace {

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
// Writing one row
// ---------------------------------------------------------------------------

std::string candidatesJson(const RowAnswer& answer) {
  Json candidates = Json::array();
  for (const PlaceColumns* p : answer.places) candidates.push_back(placeJson(*p));
  return candidates.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The answer's fields of a TSV or CSV row, after those already in fields:
// status, count, then each place column (a candidate's values joined by
// CandidateSeparator). count and joined hold the texts fields points into.
void appendAnswerFields(const RowAnswer& answer, std::vector<std::string_view>& fields,
                        std::string& count, std::array<std::string, PlaceColumnCount>& joined) {
  count = std::to_string(answer.places.size());
  fields.push_back(statusWord(answer.status));
  fields.push_back(count);
  for (int c = 0; c < PlaceColumnCount; ++c) {
    if (answer.places.size() == 1) {
      fields.push_back(answer.places[0]->text[c]);
      continue;
    }
    std::string& j = joined[c];
    j.clear();
    for (std::size_t i = 0; i < answer.places.size(); ++i) {
      if (i > 0) j += CandidateSeparator;
      j += answer.places[i]->text[c];
    }
    fields.push_back(j);
  }
}

class RowOutput {
 public:
  void write(RowWriter& out, const Row& input, const std::vector<std::string>& keys,
             bool linesInput, const RowAnswer& answer) {
    if (out.format() == TableFormat::JsonLines) {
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
      out.writeJson(line, "candidates", whole ? all.placesJson : candidatesJson(answer));
      return;
    }
    fields_.assign(input.begin(), input.end());
    appendAnswerFields(answer, fields_, count_, joined_);
    out.writeRow(fields_);
  }

  const std::vector<std::string_view>& answerFields(const RowAnswer& answer) {
    fields_.clear();
    appendAnswerFields(answer, fields_, count_, joined_);
    return fields_;
  }

 private:
  std::vector<std::string_view> fields_;
  std::string count_;
  std::array<std::string, PlaceColumnCount> joined_;
};

}  // namespace

const std::vector<const char*>& findAnswerColumnNames() {
  static const std::vector<const char*> names = [] {
    std::vector<const char*> n = {"status", "candidates"};
    n.insert(n.end(), PlaceColumnNames.begin(), PlaceColumnNames.end());
    return n;
  }();
  return names;
}

struct FindBatch::State {
  State(const DataSet& ds, const FindBatchSetup& setup)
      : answers(ds, ResolveOptions{setup.exact, 0}) {}
  AnswerTable answers;
  RowAnswer narrowed;
  RowOutput output;
  std::vector<std::string> keys;  // of the input object of a JSON line
};

FindBatch::FindBatch(const DataSet& ds, const FindBatchSetup& setup)
    : setup_(setup), state_(std::make_unique<State>(ds, setup)) {
  state_->keys = jsonKeys(setup_.header, setup_.header.size());
}

FindBatch::~FindBatch() = default;

void FindBatch::writeHeader(RowWriter& out) const {
  ::writeHeader(out, setup_.header, findAnswerColumnNames());
}

void FindBatch::answerRow(Row& row, RowWriter& out) {
  State& s = *state_;
  if (!setup_.linesInput) {
    if (row.size() < setup_.header.size()) row.resize(setup_.header.size());  // the columns line up
    if (s.keys.size() < row.size()) s.keys = jsonKeys(setup_.header, row.size());
  }
  const Answer& a = s.answers.answer(row.empty() ? std::string_view() : row[setup_.nameAt]);
  const std::string_view province =
      setup_.provinceAt ? std::string_view(row[*setup_.provinceAt]) : std::string_view();
  narrowByProvince(a, province, s.narrowed);
  s.output.write(out, row, s.keys, setup_.linesInput, s.narrowed);
}

FindAnswer FindBatch::answer(std::string_view name, std::string_view province) {
  State& s = *state_;
  narrowByProvince(s.answers.answer(name), province, s.narrowed);
  return FindAnswer{statusWord(s.narrowed.status), &s.narrowed.places};
}

const std::vector<std::string_view>& FindBatch::answerFields() {
  return state_->output.answerFields(state_->narrowed);
}
