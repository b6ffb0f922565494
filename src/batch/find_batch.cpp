// find --batch: each name resolved as F1 resolves it, narrowed by the row's
// province, and written as one row.
#include "batch/find_batch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

#include "base/cp437.h"
#include "base/text.h"
#include "batch/columns.h"
#include "batch/json_text.h"
#include "batch/place_columns.h"
#include "data/extension_file.h"
#include "query/resolve.h"

namespace {

constexpr char CandidateSeparator = '|';
constexpr std::size_t BatchSuggestions = 3;  // the nearest names of a suggested row

// ---------------------------------------------------------------------------
// Answers
// ---------------------------------------------------------------------------

enum class RowStatus {
  Found,
  Ambiguous,
  Missing,
  ProvinceMismatch,
  CapMismatch,
  Former,
  Suggested,
  Damaged
};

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
    case RowStatus::CapMismatch:
      return "cap mismatch";
    case RowStatus::Former:
      return "former";  // a former name or comune: the columns are the comune's of today
    case RowStatus::Suggested:
      return "suggested";
    case RowStatus::Damaged:
      return "damaged";  // a candidate's records do not link up: "ERRORE NEI FILE!" on the form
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
  // Printable ASCII but the backquote is itself (the usual cell): no
  // conversion needed.
  bool plain = true;
  for (char c : cell) plain &= c >= ' ' && c <= '~' && c != '`';
  if (plain) return std::string(cell);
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

// What a name resolves to, with its candidates' columns. Shared by the
// threads of a run once made, and then never changed (the JSON text is
// made once, by whichever thread first needs it).
class Answer {
 public:
  RowStatus status = RowStatus::Missing;
  std::vector<PlaceColumns> places;
  std::vector<uint8_t> distances;  // Suggested: of each place
  // Places from formerFrom on are comuni of today that the name once named,
  // after those that bear it (Resolution::formerFrom).
  std::size_t formerFrom = SIZE_MAX;
  // Of each place reached through a former name: that name (UTF-8) and the
  // year it ended; empty and 0 for the others, both empty when none is.
  std::vector<std::string> formerNames;
  std::vector<uint16_t> formerYears;

  // The status of a row narrowed to place p alone.
  RowStatus statusOfOne(const PlaceColumns* p) const {
    const auto at = static_cast<std::size_t>(p - places.data());
    return status == RowStatus::Former || at >= formerFrom ? RowStatus::Former : RowStatus::Found;
  }

  // Each place as a JSON object's text, in the order of places.
  const std::vector<std::string>& placeObjects() const {
    makeJson();
    return objects_;
  }
  // places as a JSON array.
  const std::string& placesJson() const {
    makeJson();
    return array_;
  }

 private:
  void makeJson() const {
    std::call_once(jsonMade_, [this] {
      array_ = "[";
      for (const PlaceColumns& p : places) {
        objects_.push_back("{" + placeJsonMembers(p) + "}");
        if (array_.size() > 1) array_ += ',';
        array_ += objects_.back();
      }
      array_ += ']';
    });
  }
  mutable std::once_flag jsonMade_;
  mutable std::vector<std::string> objects_;
  mutable std::string array_;
};

// Remembered answers, shared by every FindBatch of a run: sets of Ways
// slots chosen by the name's hash, a new name replacing the set's slots in
// turn; each group of sets has its own lock. An answer pushed out stays
// alive while a thread still writes it. Only names that found something
// are kept: a misspelt name seldom comes back (suggestions included: in a
// list with one name in ten misspelt, nine in ten misspellings come once),
// and looking it up again costs less than the answers it would push out.
// Memory: at most Sets * Ways answers, whatever the input.
class AnswerCache {
 public:
  // The columns of every comune the run has answered with, made once for
  // the run by whichever thread first needs them: a misspelt name's
  // suggestions are looked up anew for each row, their comuni's columns
  // are not. One slot a name record, so at most one PlaceColumns each.
  class PlaceTable {
   public:
    explicit PlaceTable(std::size_t names) : slots_(names) {}
    ~PlaceTable() {
      for (std::atomic<const Slot*>& s : slots_) delete s.load();
    }
    PlaceTable(const PlaceTable&) = delete;
    PlaceTable& operator=(const PlaceTable&) = delete;

    // placeColumns(m, its extension entry), read through ds.
    PlaceColumns of(const DataSet& ds, const Municipality& m) {
      std::atomic<const Slot*>* slot = m.nameIndex < slots_.size() ? &slots_[m.nameIndex] : nullptr;
      const Slot* kept = slot != nullptr ? slot->load(std::memory_order_acquire) : nullptr;
      if (kept != nullptr && sameRecords(kept->municipality, m)) return kept->place;
      auto made = std::make_unique<Slot>(
          Slot{m, placeColumns(m, readExtension(ds.extensionFile, m.nameIndex))});
      PlaceColumns place = made->place;
      const Slot* none = nullptr;
      if (kept == nullptr && slot != nullptr &&
          slot->compare_exchange_strong(none, made.get(), std::memory_order_acq_rel))
        static_cast<void>(made.release());  // the slot owns it now
      return place;
    }

   private:
    struct Slot {
      Municipality municipality;  // what the columns were made of
      PlaceColumns place;
    };
    static bool sameRecords(const Municipality& a, const Municipality& b) {
      return a.name == b.name && a.kind == b.kind && a.province == b.province &&
             a.region == b.region && a.nameIndex == b.nameIndex && a.coordIndex == b.coordIndex &&
             a.latOffset == b.latOffset && a.lonOffset == b.lonOffset &&
             a.population == b.population && a.link == b.link;
    }
    std::vector<std::atomic<const Slot*>> slots_;
  };

  static constexpr std::size_t Ways = 4;
  static constexpr std::size_t Sets = 16384;
  static constexpr std::size_t Stripes = 64;  // locks, each over Sets / Stripes sets

  explicit AnswerCache(std::size_t names) : places(names), slots_(Sets * Ways), turn_(Sets, 0) {}

  PlaceTable places;

  std::shared_ptr<const Answer> find(std::string_view key, std::size_t hash) {
    const std::size_t set = hash % Sets;
    std::lock_guard<std::mutex> lock(locks_[set % Stripes]);
    for (std::size_t w = 0; w < Ways; ++w) {
      const Slot& slot = slots_[set * Ways + w];
      if (slot.answer && slot.key == key) return slot.answer;
    }
    return nullptr;
  }

  void keep(std::string_view key, std::size_t hash, std::shared_ptr<const Answer> answer) {
    const std::size_t set = hash % Sets;
    std::lock_guard<std::mutex> lock(locks_[set % Stripes]);
    for (std::size_t w = 0; w < Ways; ++w)
      if (slots_[set * Ways + w].answer && slots_[set * Ways + w].key == key) return;  // raced
    Slot& slot = slots_[set * Ways + turn_[set]];
    turn_[set] = static_cast<uint8_t>((turn_[set] + 1) % Ways);
    slot.key.assign(key);
    slot.answer = std::move(answer);
  }

 private:
  struct Slot {
    std::string key;  // the text resolved
    std::shared_ptr<const Answer> answer;
  };
  std::vector<Slot> slots_;
  std::vector<uint8_t> turn_;  // the slot of each set that the next new name takes
  std::array<std::mutex, Stripes> locks_;
};

// One thread's way to answers: its own small table of the answers it
// used (a hit touches nothing another thread writes), then the shared
// cache, then resolveName.
class AnswerSource {
 public:
  static constexpr std::size_t LocalSlots = 32768;

  AnswerSource(const DataSet& ds, std::shared_ptr<AnswerCache> cache, ResolveOptions options,
               std::mutex* dataLock)
      : ds_(ds),
        cache_(std::move(cache)),
        options_(options),
        dataLock_(dataLock),
        local_(LocalSlots) {}

  // The answer for cell, valid until the next call. Answers are kept by
  // the text resolveName sees (blanks around it dropped, a..z upper-cased,
  // at most a Text's capacity), which is all its answer depends on: the
  // same name in any case or with blanks around it is looked up once.
  const Answer& answer(std::string_view cell) {
    const std::optional<std::string> typed = typedName(cell);
    if (!typed) return none_;
    const Text query = upperText(Text(*typed));
    const std::string_view key = query.view();
    const std::size_t hash = std::hash<std::string_view>{}(key);
    Local& local = local_[hash % LocalSlots];
    if (local.answer && local.key == key) return *local.answer;
    std::shared_ptr<const Answer> found = cache_->find(key, hash);
    if (!found) {
      auto a = std::make_shared<Answer>();
      {
        std::unique_lock<std::mutex> reading;
        if (dataLock_ != nullptr) reading = std::unique_lock<std::mutex>(*dataLock_);
        const Resolution r = resolveName(ds_, key, options_);
        if (r.status == ResolveStatus::Found)
          a->status = r.note.empty() ? RowStatus::Found : RowStatus::Former;
        if (r.status == ResolveStatus::Ambiguous) a->status = RowStatus::Ambiguous;
        if (r.status == ResolveStatus::Suggested) a->status = RowStatus::Suggested;
        a->distances = r.distances;
        a->formerFrom = r.formerFrom;
        if (!r.formerNames.empty()) {
          for (const std::string& n : r.formerNames) a->formerNames.push_back(cp437ToUtf8(n));
          a->formerYears = r.formerYears;
        }
        for (const Municipality& m : r.candidates) a->places.push_back(cache_->places.of(ds_, m));
      }
      if (a->places.empty() || a->status == RowStatus::Suggested) {  // not kept (AnswerCache)
        missing_ = std::move(a);
        return *missing_;
      }
      cache_->keep(key, hash, a);
      found = std::move(a);
    }
    local.key.assign(key);
    local.answer = std::move(found);
    return *local.answer;
  }

  // The answer for a cell of the code column, valid until the next call:
  // the comune whose ISTAT code ("058091", "58091") or cadastral code
  // ("H501", any case) it is, as F1 finds it in terrix.ext's further names;
  // missing for anything else (a name or a CAP there is no code).
  const Answer& codeAnswer(std::string_view cell) {
    std::string code;
    for (char c : cell)
      if (c != ' ' && c != '\t')
        code.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
    auto a = std::make_shared<Answer>();
    if (!code.empty()) {
      std::unique_lock<std::mutex> reading;
      if (dataLock_ != nullptr) reading = std::unique_lock<std::mutex>(*dataLock_);
      std::vector<uint32_t> seen;
      for (const ExtraName& x : findExtraNames(ds_.extensionFile, code)) {
        if (x.kind != ExtraIstatCode && x.kind != ExtraCadastral) continue;
        if (std::find(seen.begin(), seen.end(), x.nameIndex) != seen.end()) continue;
        seen.push_back(x.nameIndex);
        const Municipality m = readMunicipality(ds_, x.nameIndex, readNameAt(ds_, x.nameIndex));
        a->places.push_back(cache_->places.of(ds_, m));
      }
    }
    a->status = a->places.empty()       ? RowStatus::Missing
                : a->places.size() == 1 ? RowStatus::Found
                                        : RowStatus::Ambiguous;
    code_ = std::move(a);
    return *code_;
  }

  const Answer& none() const { return none_; }

  const std::shared_ptr<AnswerCache>& cache() const { return cache_; }

 private:
  struct Local {
    std::string key;
    std::shared_ptr<const Answer> answer;
  };
  const DataSet& ds_;
  std::shared_ptr<AnswerCache> cache_;
  ResolveOptions options_;
  std::mutex* dataLock_;                   // FindBatchSetup::dataLock
  std::vector<Local> local_;               // by the key's hash, one answer a slot
  std::shared_ptr<const Answer> missing_;  // the last answer that found nothing
  std::shared_ptr<const Answer> code_;     // the last answer of codeAnswer
  const Answer none_;                      // a cell no stored name can hold
};

// The province narrowing of one row: the candidates in the province the
// row names (by the records' code or today's), or, when none is, all of
// them with the status that says the province disagrees. Suggestions stay
// suggestions: those in the province when there are some, else all. A blank province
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
  if (a.status == RowStatus::Suggested) {
    if (row.places.empty())
      for (const PlaceColumns& p : a.places) row.places.push_back(&p);
  } else if (!a.places.empty() && row.places.empty()) {
    row.status = RowStatus::ProvinceMismatch;
    for (const PlaceColumns& p : a.places) row.places.push_back(&p);
  } else if (!code.empty() && !row.places.empty()) {
    row.status = row.places.size() > 1 ? RowStatus::Ambiguous : a.statusOfOne(row.places.front());
  }
}

// Whether caps (a comune's CAPs as terrix.ext writes them: "00118-00199
// 00121", CAPs and runs of them separated by blanks) holds cap.
bool capServes(std::string_view caps, std::string_view cap) {
  while (!caps.empty()) {
    const std::size_t blank = caps.find(' ');
    const std::string_view item = caps.substr(0, blank);
    const std::size_t dash = item.find('-');
    if (dash == std::string_view::npos
            ? item == cap
            : item.substr(0, dash) <= cap && cap <= item.substr(dash + 1))
      return true;
    if (blank == std::string_view::npos) break;
    caps.remove_prefix(blank + 1);
  }
  return false;
}

// The CAP narrowing of a row already narrowed by its province: the
// candidates the row's CAP serves, or, when it serves none, all of them
// with the status that says the CAP disagrees (a province that disagrees
// already stays the row's status). A blank cell, or one that is no CAP
// (five digits), narrows nothing; suggestions stay suggestions, as with the
// province.
void narrowByCap(std::string_view cell, RowAnswer& row) {
  const std::size_t first = cell.find_first_not_of(" \t");
  if (first == std::string_view::npos) return;
  const std::string_view cap = cell.substr(first, cell.find_last_not_of(" \t") - first + 1);
  if (cap.size() != 5 || cap.find_first_not_of("0123456789") != std::string_view::npos) return;
  if (row.places.empty() || row.status == RowStatus::ProvinceMismatch) return;
  std::vector<const PlaceColumns*> served;
  for (const PlaceColumns* p : row.places)
    if (capServes(p->text[ColCap], cap)) served.push_back(p);
  if (served.empty()) {
    if (row.status != RowStatus::Suggested) row.status = RowStatus::CapMismatch;
    return;
  }
  if (served.size() == row.places.size()) return;
  row.places = std::move(served);
  if (row.status == RowStatus::Ambiguous)
    row.status =
        row.places.size() > 1 ? RowStatus::Ambiguous : row.answer->statusOfOne(row.places.front());
}

// A row whose candidates include one the form reports as "ERRORE NEI
// FILE!" (its name and coordinate records do not link up) is damaged: its
// columns are not to be trusted.
void markDamaged(RowAnswer& row) {
  for (const PlaceColumns* p : row.places)
    if (p->damaged) row.status = RowStatus::Damaged;
}

// ---------------------------------------------------------------------------
// Writing one row
// ---------------------------------------------------------------------------

// The candidates of a row as a JSON array: the answer's own when nothing
// was narrowed away.
void appendCandidatesJson(std::string& out, const RowAnswer& answer) {
  const Answer& all = *answer.answer;
  if (answer.places.size() == all.places.size()) {
    out += all.placesJson();
    return;
  }
  out += '[';
  for (std::size_t i = 0; i < answer.places.size(); ++i) {
    if (i > 0) out += ',';
    out += all.placeObjects()[static_cast<std::size_t>(answer.places[i] - all.places.data())];
  }
  out += ']';
}

// The input's fields as a JSON object of keys.
void appendInputJson(std::string& out, const Row& input, const std::vector<std::string>& keys,
                     bool keysDistinct) {
  if (!keysDistinct) {  // a repeated key: the object as nlohmann-json makes it
    Json in = Json::object();
    for (std::size_t i = 0; i < input.size(); ++i) in[keys[i]] = input[i];
    out += in.dump(-1, ' ', false, Json::error_handler_t::replace);
    return;
  }
  out += '{';
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (i > 0) out += ',';
    appendJsonString(out, keys[i]);
    out += ':';
    appendJsonString(out, input[i]);
  }
  out += '}';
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
             bool linesInput, bool scored, const RowAnswer& answer) {
    if (out.format() == TableFormat::JsonLines) {
      line_.clear();
      if (linesInput) {
        line_ += "{\"query\":";
        appendJsonString(line_, input.empty() ? std::string_view() : input[0]);
      } else {
        if (keys.size() != keysSeen_) {  // the keys only ever grow
          keysSeen_ = keys.size();
          keysDistinct_ = distinctKeys(keys);
        }
        line_ += "{\"input\":";
        appendInputJson(line_, input, keys, keysDistinct_);
      }
      line_ += ",\"status\":\"";
      line_ += statusWord(answer.status);
      line_ += '"';
      if (scored && answer.status == RowStatus::Suggested) {
        line_ += ",\"score\":[";
        for (std::size_t i = 0; i < answer.places.size(); ++i) {
          if (i > 0) line_ += ',';
          line_ += std::to_string(distanceOf(*answer.answer, answer.places[i]));
        }
        line_ += ']';
      }
      line_ += ",\"candidates\":";
      appendCandidatesJson(line_, answer);
      if (anyFormer(answer)) {  // beside each candidate: the former name that led to it, or null
        line_ += ",\"former\":[";
        for (std::size_t i = 0; i < answer.places.size(); ++i) {
          if (i > 0) line_ += ',';
          const std::size_t at = indexOf(*answer.answer, answer.places[i]);
          const Answer& a = *answer.answer;
          if (a.formerNames[at].empty()) {
            line_ += "null";
            continue;
          }
          line_ += "{\"name\":";
          appendJsonString(line_, a.formerNames[at]);
          line_ += ",\"end_year\":" + std::to_string(a.formerYears[at]) + '}';
        }
        line_ += ']';
      }
      line_ += '}';
      out.writeJsonLine(line_);
      return;
    }
    fields_.assign(input.begin(), input.end());
    appendAnswerFields(answer, fields_, count_, joined_);
    appendFormer(answer);
    if (scored) appendScore(answer);
    out.writeRow(fields_);
  }

  const std::vector<std::string_view>& answerFields(const RowAnswer& answer, bool scored) {
    fields_.clear();
    appendAnswerFields(answer, fields_, count_, joined_);
    appendFormer(answer);
    if (scored) appendScore(answer);
    return fields_;
  }

 private:
  static std::size_t indexOf(const Answer& a, const PlaceColumns* p) {
    return static_cast<std::size_t>(p - a.places.data());
  }

  static bool anyFormer(const RowAnswer& answer) {
    const Answer& a = *answer.answer;
    if (a.formerNames.empty()) return false;
    for (const PlaceColumns* p : answer.places)
      if (!a.formerNames[indexOf(a, p)].empty()) return true;
    return false;
  }

  // The former_name and former_end_year fields: for each candidate reached
  // through a former name, that name and the year it ended.
  void appendFormer(const RowAnswer& answer) {
    formerName_.clear();
    formerYear_.clear();
    if (anyFormer(answer)) {
      const Answer& a = *answer.answer;
      for (std::size_t i = 0; i < answer.places.size(); ++i) {
        if (i > 0) {
          formerName_ += CandidateSeparator;
          formerYear_ += CandidateSeparator;
        }
        const std::size_t at = indexOf(a, answer.places[i]);
        formerName_ += a.formerNames[at];
        if (a.formerYears[at] != 0) formerYear_ += std::to_string(a.formerYears[at]);
      }
    }
    fields_.push_back(formerName_);
    fields_.push_back(formerYear_);
  }

  // The edit distance of a place of a suggested answer.
  static uint8_t distanceOf(const Answer& a, const PlaceColumns* p) {
    const auto i = static_cast<std::size_t>(p - a.places.data());
    return i < a.distances.size() ? a.distances[i] : 0;
  }

  // The score field: each candidate's edit distance in a suggested row.
  void appendScore(const RowAnswer& answer) {
    score_.clear();
    for (std::size_t i = 0; answer.status == RowStatus::Suggested && i < answer.places.size();
         ++i) {
      if (i > 0) score_ += CandidateSeparator;
      score_ += std::to_string(distanceOf(*answer.answer, answer.places[i]));
    }
    fields_.push_back(score_);
  }

  std::string score_;
  std::string formerName_, formerYear_;
  std::vector<std::string_view> fields_;
  std::string count_;
  std::array<std::string, PlaceColumnCount> joined_;
  std::string line_;  // a JSON line
  std::size_t keysSeen_ = 0;
  bool keysDistinct_ = true;
};

}  // namespace

const std::vector<const char*>& findAnswerColumnNames(bool scored) {
  static const std::vector<const char*> names = [] {
    std::vector<const char*> n = {"status", "candidates"};
    n.insert(n.end(), PlaceColumnNames.begin(), PlaceColumnNames.end());
    n.push_back("former_name");
    n.push_back("former_end_year");
    return n;
  }();
  static const std::vector<const char*> withScore = [] {
    std::vector<const char*> n = names;
    n.push_back("score");
    return n;
  }();
  return scored ? withScore : names;
}

struct FindBatch::State {
  State(const DataSet& data, const FindBatchSetup& setup, std::shared_ptr<AnswerCache> cache)
      : ds(data),
        answers(data, std::move(cache),
                ResolveOptions{.exactOnly = setup.exact,
                               .province = 0,
                               .suggestions = setup.exact ? nullptr : setup.suggestions,
                               .suggestionLimit = BatchSuggestions},
                setup.dataLock) {}
  const DataSet& ds;
  AnswerSource answers;
  RowAnswer narrowed;
  RowOutput output;
  // The JSON keys of the input's columns, shared by the siblings (a header
  // of a million columns is held once, not once a thread); a row longer
  // than the header uses longerKeys, this thread's own.
  std::shared_ptr<const std::vector<std::string>> headerKeys;
  std::vector<std::string> longerKeys;
};

FindBatch::FindBatch(const DataSet& ds, const FindBatchSetup& setup)
    : setup_(std::make_shared<const FindBatchSetup>(setup)),
      state_(std::make_unique<State>(
          ds, setup,
          std::make_shared<AnswerCache>(static_cast<std::size_t>(std::max(ds.nameCount, 0))))) {
  state_->headerKeys = std::make_shared<const std::vector<std::string>>(
      jsonKeys(setup_->header, setup_->header.size()));
}

FindBatch::FindBatch(const FindBatch& sharing, SharedAnswers /*unused*/)
    : setup_(sharing.setup_),
      state_(
          std::make_unique<State>(sharing.state_->ds, *setup_, sharing.state_->answers.cache())) {
  state_->headerKeys = sharing.state_->headerKeys;
}

FindBatch::~FindBatch() = default;

std::unique_ptr<FindBatch> FindBatch::sibling() const {
  return std::make_unique<FindBatch>(*this, SharedAnswers{});
}

void FindBatch::writeHeader(RowWriter& out) const {
  ::writeHeader(out, setup_->header, findAnswerColumnNames(scored()));
}

void FindBatch::answerRow(Row& row, RowWriter& out) {
  State& s = *state_;
  const std::vector<std::string>* keys = s.headerKeys.get();
  if (!setup_->linesInput) {
    if (row.size() < setup_->header.size())
      row.resize(setup_->header.size());  // the columns line up
    if (row.size() > keys->size()) {
      if (s.longerKeys.size() < row.size()) s.longerKeys = jsonKeys(setup_->header, row.size());
      keys = &s.longerKeys;
    }
  }
  const std::string_view code =
      setup_->codeAt ? std::string_view(row[*setup_->codeAt]) : std::string_view();
  const bool byCode = code.find_first_not_of(" \t") != std::string_view::npos;
  const Answer& a = byCode               ? s.answers.codeAnswer(code)
                    : !setup_->namesRead ? s.answers.none()
                    : row.empty()        ? s.answers.answer(std::string_view())
                                         : s.answers.answer(row[setup_->nameAt]);
  const std::string_view province =
      setup_->provinceAt ? std::string_view(row[*setup_->provinceAt]) : std::string_view();
  narrowByProvince(a, province, s.narrowed);
  if (setup_->capAt) narrowByCap(row[*setup_->capAt], s.narrowed);
  markDamaged(s.narrowed);
  s.output.write(out, row, *keys, setup_->linesInput, scored(), s.narrowed);
}

FindAnswer FindBatch::answer(std::string_view name, std::string_view province,
                             std::string_view cap) {
  State& s = *state_;
  narrowByProvince(s.answers.answer(name), province, s.narrowed);
  narrowByCap(cap, s.narrowed);
  markDamaged(s.narrowed);
  return FindAnswer{statusWord(s.narrowed.status), &s.narrowed.places,
                    !s.narrowed.answer->formerNames.empty()};
}

const std::vector<std::string_view>& FindBatch::answerFields() {
  return state_->output.answerFields(state_->narrowed, scored());
}
