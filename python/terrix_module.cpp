// _terrix: the query core and the batch engine as a Python extension module;
// the package terrix (terrix/__init__.py) wraps it in the API people use.
//
// Every answer is taken from the batch engine (batch/find_batch.h,
// batch/near_batch.h, batch/place_columns.h): a comune is the place
// columns' JSON object (numbers as numbers, unknowns None), a row of
// columns is what a TSV row of find --batch or near --batch holds after the
// input's. A column or a status word the engine learns shows up here with
// no change to this file.
//
// The core's work runs with the GIL released. A data set is read-only and
// may be read from many threads: any number may be open at once, and a
// geocode of many names runs on several threads, each with its own
// FindBatch. What one Handle keeps between calls (its FindBatches, the
// places near met, the codes of comune) is guarded by its own lock.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/cp437.h"
#include "base/fatal.h"
#include "base/text.h"
#include "batch/find_batch.h"
#include "batch/near_batch.h"
#include "batch/place_columns.h"
#include "data/extension_file.h"
#include "data/records.h"
#include "query/dataset.h"
#include "query/language.h"
#include "query/match_key.h"
#include "query/municipality.h"
#include "query/name_scan.h"
#include "query/nearest.h"

namespace py = pybind11;

namespace {

// ---------------------------------------------------------------------------
// JSON values as Python objects
// ---------------------------------------------------------------------------

py::object pythonOf(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return py::none();
    case Json::value_t::boolean:
      return py::bool_(j.get<bool>());
    case Json::value_t::number_integer:
      return py::int_(j.get<int64_t>());
    case Json::value_t::number_unsigned:
      return py::int_(j.get<uint64_t>());
    case Json::value_t::number_float:
      return py::float_(j.get<double>());
    case Json::value_t::string:
      return py::str(j.get_ref<const std::string&>());
    case Json::value_t::array: {
      py::list list;
      for (const Json& e : j) list.append(pythonOf(e));
      return list;
    }
    case Json::value_t::object: {
      py::dict dict;
      for (auto it = j.begin(); it != j.end(); ++it) dict[py::str(it.key())] = pythonOf(it.value());
      return dict;
    }
    default:
      return py::none();
  }
}

// JSON objects as dicts, their keys made strs once for all the objects (the
// place columns' keys come again in every comune).
class DictOfJson {
 public:
  py::dict operator()(const Json& object) {
    assert(object.is_object());
    py::dict dict;
    for (auto it = object.begin(); it != object.end(); ++it) {
      auto [key, fresh] = keys_.try_emplace(it.key());
      if (fresh) key->second = py::str(it.key());
      dict[key->second] = pythonOf(it.value());
    }
    return dict;
  }

 private:
  std::map<std::string, py::str, std::less<>> keys_;
};

// Which answer columns hold numbers: those whose values are numbers in the
// place columns' JSON (looked at in the first comuni met), and the columns
// the caller names (counts, ranks, distances).
class ColumnTypes {
 public:
  explicit ColumnTypes(const std::vector<const char*>& columns)
      : columns_(columns), number_(columns.size(), false), text_(columns.size(), false) {}
  void look(const PlaceColumns& p) {
    if (looked_ >= 64) return;  // the JSON's types are the same for every comune
    ++looked_;
    const Json j = placeJson(p);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      const auto it = j.find(columns_[c]);
      if (it == j.end() || it->is_null()) continue;
      (it->is_number() ? number_ : text_)[c] = true;
    }
  }
  std::vector<bool> numeric(std::initializer_list<std::string_view> also) const {
    std::vector<bool> out(columns_.size());
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      out[c] = number_[c] && !text_[c];
      for (std::string_view a : also)
        if (a == columns_[c]) out[c] = true;
    }
    return out;
  }

 private:
  const std::vector<const char*>& columns_;
  std::vector<bool> number_, text_;
  int looked_ = 0;
};

FindBatchSetup exactSetup() {
  FindBatchSetup setup;
  setup.exact = true;  // the stored names alone
  return setup;
}

// ---------------------------------------------------------------------------
// Many names
// ---------------------------------------------------------------------------

// The texts of a Python iterable as UTF-8, each as str() gives it (None:
// empty), viewed where Python keeps them, so that none is copied. The
// items are held in a tuple of their own, which no other thread can
// change while the GIL is released. Made with the GIL held; read without.
class PythonTexts {
 public:
  PythonTexts() = default;
  explicit PythonTexts(const py::handle& iterable)
      : items_(py::reinterpret_steal<py::tuple>(PySequence_Tuple(iterable.ptr()))) {
    if (!items_) throw py::error_already_set();
    const auto count = static_cast<std::size_t>(PyTuple_GET_SIZE(items_.ptr()));
    views_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      PyObject* item = PyTuple_GET_ITEM(items_.ptr(), static_cast<py::ssize_t>(i));
      if (item == Py_None) {
        views_.emplace_back();
        continue;
      }
      if (!PyUnicode_CheckExact(item)) {
        made_.push_back(py::reinterpret_steal<py::object>(PyObject_Str(item)));
        if (!made_.back()) throw py::error_already_set();
        item = made_.back().ptr();
      }
      py::ssize_t size = 0;
      const char* text = PyUnicode_AsUTF8AndSize(item, &size);  // kept by the str
      if (text == nullptr) throw py::error_already_set();
      views_.emplace_back(text, static_cast<std::size_t>(size));
    }
  }
  std::size_t size() const { return views_.size(); }
  std::string_view operator[](std::size_t i) const {
    return i < views_.size() ? views_[i] : std::string_view();
  }

 private:
  py::tuple items_;
  std::vector<py::object> made_;  // str() of the items that are no str
  std::vector<std::string_view> views_;
};

// The distinct (name, province) pairs of a batch: the row each first comes
// in, and the pair of every row.
struct DistinctNames {
  std::vector<std::size_t> first;
  std::vector<int32_t> rows;
};

// The threads for a batch of work distinct names: one for a small batch (a
// thread costs more than it saves), else jobs (0: one a core).
int threadsFor(int jobs, std::size_t work) {
  if (work < 4096 || jobs == 1) return 1;
  const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  return std::max(1, std::min(jobs > 0 ? jobs : cores, 64));
}

// Runs work(t) for t in [0, threads), each on a thread of its own (the
// first on this one); an exception one of them throws (a data file that
// fails to read) is thrown here once all have ended.
template <class Work>
void onThreads(int threads, const Work& work) {
  std::vector<std::exception_ptr> failed(static_cast<std::size_t>(threads));
  auto run = [&](int t) {
    try {
      work(t);
    } catch (...) {
      failed[static_cast<std::size_t>(t)] = std::current_exception();
    }
  };
  std::vector<std::thread> running;
  for (int t = 1; t < threads; ++t) running.emplace_back(run, t);
  run(0);
  for (std::thread& t : running) t.join();
  for (const std::exception_ptr& e : failed)
    if (e) std::rethrow_exception(e);
}

// The distinct pairs of the rows whose hash is in part `part` of `parts`
// (its high bits), each met first at the row of d.first: rows[i] is then
// its number there. An open-addressing table of them (a slot holds a
// pair's number + 1), doubled when half full: no text is copied.
void distinctPart(const PythonTexts& names, const PythonTexts& provinces,
                  const std::vector<std::size_t>& hashes, std::size_t part, std::size_t parts,
                  std::vector<std::size_t>& first, std::vector<int32_t>& rows) {
  std::vector<std::size_t> met;  // the hash of each distinct pair
  std::vector<uint32_t> slots(1024, 0);
  std::size_t mask = slots.size() - 1;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::size_t h = hashes[i];
    if ((h >> 40) % parts != part) continue;
    std::size_t at = h & mask;
    for (;; at = (at + 1) & mask) {
      const uint32_t s = slots[at];
      if (s == 0) break;
      const std::size_t j = first[s - 1];
      if (met[s - 1] == h && names[j] == names[i] && provinces[j] == provinces[i]) break;
    }
    if (slots[at] != 0) {
      rows[i] = static_cast<int32_t>(slots[at] - 1);
      continue;
    }
    rows[i] = static_cast<int32_t>(first.size());
    first.push_back(i);
    met.push_back(h);
    slots[at] = static_cast<uint32_t>(first.size());
    if (first.size() * 2 > slots.size()) {  // grow
      slots.assign(slots.size() * 2, 0);
      mask = slots.size() - 1;
      for (std::size_t p = 0; p < met.size(); ++p) {
        std::size_t to = met[p] & mask;
        while (slots[to] != 0) to = (to + 1) & mask;
        slots[to] = static_cast<uint32_t>(p + 1);
      }
    }
  }
}

// The distinct pairs, on up to threads threads: the rows are hashed in
// shares, and each thread finds the distinct pairs of one part of the
// hashes; the parts' pairs follow one another.
DistinctNames distinctOf(const PythonTexts& names, const PythonTexts& provinces, int threads) {
  const std::size_t n = names.size();
  const auto parts = static_cast<std::size_t>(threadsFor(threads, n));
  std::vector<std::size_t> hashes(n);
  const std::size_t share = (n + parts - 1) / parts;
  onThreads(static_cast<int>(parts), [&](int t) {
    const std::size_t from = static_cast<std::size_t>(t) * share;
    for (std::size_t i = from; i < std::min(n, from + share); ++i) {
      const std::size_t h = std::hash<std::string_view>{}(names[i]);
      hashes[i] = provinces.size() == 0
                      ? h
                      : h ^ (std::hash<std::string_view>{}(provinces[i]) * 0x9E3779B97F4A7C15ULL);
    }
  });
  DistinctNames d;
  d.rows.resize(n);
  std::vector<std::vector<std::size_t>> firsts(parts);
  onThreads(static_cast<int>(parts), [&](int t) {
    distinctPart(names, provinces, hashes, static_cast<std::size_t>(t), parts,
                 firsts[static_cast<std::size_t>(t)], d.rows);
  });
  std::vector<int32_t> offset(parts, 0);
  for (std::size_t p = 0; p < parts; ++p) {
    offset[p] = static_cast<int32_t>(d.first.size());
    d.first.insert(d.first.end(), firsts[p].begin(), firsts[p].end());
  }
  if (parts > 1)
    for (std::size_t i = 0; i < n; ++i) d.rows[i] += offset[(hashes[i] >> 40) % parts];
  return d;
}

// The comuni of a batch's answers, each kept once (a comune is known by all
// its texts, as placeKey has them), shared by the threads that answer. A
// thread asks through its own Local, which remembers the comuni it has met:
// the shared table and its lock are taken once for each comune a thread
// meets, not once for each candidate.
class ComuneTable {
 public:
  class Local {
   public:
    explicit Local(ComuneTable& table) : table_(&table) {}
    uint32_t idOf(const PlaceColumns& p) {
      const std::size_t h = hashOf(p);
      for (auto [at, end] = met_.equal_range(h); at != end; ++at)
        if (at->second.first->text == p.text) return at->second.second;
      const auto [kept, id] = table_->add(p, h);
      met_.emplace(h, std::make_pair(kept, id));
      return id;
    }

   private:
    ComuneTable* table_;
    // what the table holds never moves (a deque), nor changes once added
    std::unordered_multimap<std::size_t, std::pair<const PlaceColumns*, uint32_t>> met_;
  };

  // Each comune by its number, once no thread adds to it.
  std::vector<const PlaceColumns*> comuni() const {
    std::vector<const PlaceColumns*> out(count_.load());
    for (const Stripe& s : stripes_)
      for (std::size_t k = 0; k < s.comuni.size(); ++k) out[s.ids[k]] = &s.comuni[k];
    return out;
  }

 private:
  // Of the first texts (the name, the ISTAT name and code, ...), which tell
  // the comuni apart but for the odd twin; all the texts are compared.
  static std::size_t hashOf(const PlaceColumns& p) {
    constexpr std::size_t Hashed = 5;
    std::size_t h = 0;
    for (std::size_t i = 0; i < std::min(Hashed, p.text.size()); ++i)
      h = h * 0x100000001B3ULL ^ std::hash<std::string>{}(p.text[i]);
    return h;
  }
  // The comune p of hash h, kept and given the next number if new. The
  // comuni are kept in stripes by their hashes, each under its own lock.
  std::pair<const PlaceColumns*, uint32_t> add(const PlaceColumns& p, std::size_t h) {
    Stripe& s = stripes_[(h >> 48) % Stripes];
    std::lock_guard<std::mutex> hold(s.lock);
    for (auto [at, end] = s.byHash.equal_range(h); at != end; ++at)
      if (s.comuni[at->second].text == p.text) return {&s.comuni[at->second], s.ids[at->second]};
    const uint32_t id = count_++;
    s.comuni.push_back(p);
    s.ids.push_back(id);
    s.byHash.emplace(h, static_cast<uint32_t>(s.comuni.size() - 1));
    return {&s.comuni.back(), id};
  }

  static constexpr std::size_t Stripes = 64;
  struct Stripe {
    std::mutex lock;
    std::deque<PlaceColumns> comuni;                        // which never moves them
    std::vector<uint32_t> ids;                              // the number of each
    std::unordered_multimap<std::size_t, uint32_t> byHash;  // where in comuni
  };
  std::array<Stripe, Stripes> stripes_;
  std::atomic<uint32_t> count_{0};
};

// Answers the pairs at rows first, in that order, in chunks of
// ChunkNames: each thread takes the next chunk not taken (a thread that
// runs slower takes fewer) and answers it with its FindBatch into the
// chunk's own Shelf, made by makeShelf(), to which shelf.keep(batch,
// answer, the thread's Local of table) hands each answer, then
// shelf.finish() once the chunk is answered. A thread's FindBatch is made anew after
// FreshBatch answers: each pair comes once, so the answers it keeps serve
// little, and so they hold little memory. The shelves, one a chunk, in order.
template <class Shelf, class MakeShelf>
std::vector<Shelf> answerAll(const DataSet& ds, const PythonTexts& names,
                             const PythonTexts& provinces, const std::vector<std::size_t>& first,
                             bool exact, int jobs, const SuggestionIndex* suggestions,
                             ComuneTable& table, const MakeShelf& makeShelf) {
  constexpr std::size_t ChunkNames = 1024;
  constexpr std::size_t FreshBatch = 2048;
  std::vector<Shelf> shelves;
  for (std::size_t from = 0; from < first.size() || from == 0; from += ChunkNames)
    shelves.push_back(makeShelf());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    FindBatchSetup matched;  // as find --batch: suggestions for misspellings
    matched.suggestions = suggestions;
    const FindBatchSetup setup = exact ? exactSetup() : matched;
    ComuneTable::Local comuni(table);
    std::optional<FindBatch> batch;
    std::size_t answered = FreshBatch;
    for (std::size_t c = next++; c < shelves.size(); c = next++) {
      if (answered >= FreshBatch) {
        batch.reset();
        batch.emplace(ds, setup);
        answered = 0;
      }
      const std::size_t to = std::min(first.size(), (c + 1) * ChunkNames);
      for (std::size_t d = c * ChunkNames; d < to; ++d, ++answered) {
        const std::size_t i = first[d];
        shelves[c].keep(*batch, batch->answer(names[i], provinces[i]), comuni);
      }
      shelves[c].finish();
    }
  };
  const int threads =
      std::min<int>(threadsFor(jobs, first.size()), static_cast<int>(shelves.size()));
  onThreads(threads, [&](int /*t*/) { work(); });
  return shelves;
}

// One thread's answers: each answer's status, its candidates as a list of
// comuni of the table (a list met again is the same list) and its score
// field (scored batches; empty but for suggested rows).
struct AnswerShelf {
  explicit AnswerShelf(bool isScored) : scored(isScored) {}
  bool scored;
  std::vector<const char*> status;  // of each answer, in order
  std::vector<uint32_t> list;       // of each answer
  std::vector<std::string> score;   // of each answer
  // former_name and former_end_year of each answer: empty but where a
  // candidate came through a former name
  std::vector<std::string> formerName, formerYear;
  std::vector<uint32_t> start{0};  // list l: ids[start[l]..start[l + 1])
  std::vector<uint32_t> ids;       // in comuni
  std::map<std::vector<uint32_t>, uint32_t> listByIds;
  std::vector<uint32_t> candidates;  // of the answer at hand

  std::size_t listSize(uint32_t l) const { return start[l + 1] - start[l]; }

  // Once every answer is kept: lets go of what only keeping needs.
  void finish() {
    listByIds = {};
    candidates = {};
  }

  void keep(FindBatch& batch, const FindAnswer& a, ComuneTable::Local& comuni) {
    status.push_back(a.status);
    candidates.clear();
    for (const PlaceColumns* p : *a.places) candidates.push_back(comuni.idOf(*p));
    const auto [at, fresh] =
        listByIds.try_emplace(candidates, static_cast<uint32_t>(start.size() - 1));
    if (fresh) {
      ids.insert(ids.end(), candidates.begin(), candidates.end());
      start.push_back(static_cast<uint32_t>(ids.size()));
    }
    list.push_back(at->second);
    score.emplace_back(scored && std::string_view(a.status) == "suggested"
                           ? std::string(batch.answerFields().back())
                           : std::string());
    if (a.former) {
      const std::vector<std::string_view>& fields = batch.answerFields();
      formerName.emplace_back(fields[2 + PlaceColumnCount]);
      formerYear.emplace_back(fields[3 + PlaceColumnCount]);
    } else {
      formerName.emplace_back();
      formerYear.emplace_back();
    }
  }
};

// Texts kept once: the number of each distinct text.
class TextPool {
 public:
  uint32_t idOf(std::string_view text) {
    const auto it = byText_.find(text);
    if (it != byText_.end()) return it->second;
    texts_.emplace_back(text);
    const auto id = static_cast<uint32_t>(texts_.size() - 1);
    byText_.emplace(texts_.back(), id);
    return id;
  }
  std::size_t size() const { return texts_.size(); }
  const std::string& operator[](std::size_t id) const { return texts_[id]; }

 private:
  std::deque<std::string> texts_;  // which does not move them
  std::unordered_map<std::string_view, uint32_t> byText_;
};

// A number field's value: NaN when empty or no number.
double numberOf(std::string_view t) {
  double v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nan("");
  return v;
}

// How many rows hold each answer.
std::vector<py::ssize_t> usesOf(const std::vector<int32_t>& rows, std::size_t answers) {
  std::vector<py::ssize_t> uses(answers, 0);
  for (int32_t r : rows) ++uses[static_cast<std::size_t>(r)];
  return uses;
}

// A column made with the GIL held, its rows still to be written: fill(from,
// to) writes rows [from, to) of it, and touches nothing of Python's, so the
// rows are written without the GIL, by any number of threads at once.
struct PendingColumn {
  py::object column;  // what a frame takes: an array, or (values, missing)
  std::function<void(std::size_t, std::size_t)> fill;
};

// A column of rows.size() rows, row i holding values[rows[i]] (an answer's
// value; uses: usesOf(rows)): an array of dtype object. Each value is
// referred to once more for each row that holds it, counted up once for all
// of them here; a row's fill is then a plain store (the new array holds
// nothing but null pointers). rows must outlive the fill.
PendingColumn objectColumn(std::vector<PyObject*> values, const std::vector<int32_t>& rows,
                           const std::vector<py::ssize_t>& uses) {
  assert(uses.size() == values.size());
  py::array column(py::dtype("object"),
                   std::vector<py::ssize_t>{static_cast<py::ssize_t>(rows.size())});
  auto** out = static_cast<PyObject**>(column.mutable_data());
  // A new array of objects holds nothing, or None in every row (one
  // reference each), which the rows let go of all at once: the fill stores
  // over them.
  if (!rows.empty() && out[0] != nullptr) {
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (out[i] != Py_None) throw std::logic_error("a new array of objects holds more than None");
    Py_SET_REFCNT(Py_None, Py_REFCNT(Py_None) - static_cast<py::ssize_t>(rows.size()));
  }
  for (std::size_t a = 0; a < values.size(); ++a)
    if (uses[a] > 0) Py_SET_REFCNT(values[a], Py_REFCNT(values[a]) + uses[a]);
  return {column, [out, values = std::move(values), &rows](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i)
              out[i] = values[static_cast<std::size_t>(rows[i])];
          }};
}

// The same for numbers (NaN: none): when every value there is is a whole
// number below 2**53, (values, missing), arrays of int64 and bool; else an
// array of float64.
PendingColumn numberColumn(std::vector<double> values, const std::vector<int32_t>& rows) {
  bool known = false, whole = true;
  for (double v : values) {
    if (std::isnan(v)) continue;
    known = true;
    whole = whole && std::isfinite(v) && v == std::round(v) && std::abs(v) < 0x1p53;
  }
  const auto n = static_cast<py::ssize_t>(rows.size());
  if (known && whole) {
    py::array_t<int64_t> column(n);
    py::array_t<bool> missing(n);
    int64_t* out = column.mutable_data();
    bool* gap = missing.mutable_data();
    return {py::make_tuple(column, missing),
            [out, gap, values = std::move(values), &rows](std::size_t from, std::size_t to) {
              for (std::size_t i = from; i < to; ++i) {
                const double v = values[static_cast<std::size_t>(rows[i])];
                gap[i] = std::isnan(v);
                out[i] = gap[i] ? 0 : static_cast<int64_t>(v);
              }
            }};
  }
  py::array_t<double> column(n);
  double* out = column.mutable_data();
  return {column, [out, values = std::move(values), &rows](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i)
              out[i] = values[static_cast<std::size_t>(rows[i])];
          }};
}

// The columns of rows rows filled, the GIL released: on up to threads
// threads (0: one a core), each taking the next share of a column's rows.
py::list filledColumns(std::vector<PendingColumn>& pending, std::size_t rows, int threads) {
  constexpr std::size_t ShareRows = 1 << 16;
  const std::size_t shares = (rows + ShareRows - 1) / ShareRows;
  {
    py::gil_scoped_release free;
    std::atomic<std::size_t> next{0};
    const std::size_t tasks = shares * pending.size();
    onThreads(
        std::min<int>(threadsFor(threads, rows), static_cast<int>(std::max<std::size_t>(1, tasks))),
        [&](int /*t*/) {
          for (std::size_t k = next++; k < tasks; k = next++) {
            const std::size_t from = (k % shares) * ShareRows;
            pending[k / shares].fill(from, std::min(rows, from + ShareRows));
          }
        });
  }
  py::list out;
  for (PendingColumn& p : pending) out.append(std::move(p.column));
  return out;
}

// The texts of each place column of a set of comuni, a column's texts side
// by side (a column is read through, comune after comune).
class ComuneTexts {
 public:
  explicit ComuneTexts(const std::vector<const PlaceColumns*>& comuni)
      : bytes_(PlaceColumnCount), ends_(PlaceColumnCount) {
    for (const PlaceColumns* c : comuni)
      for (std::size_t p = 0; p < PlaceColumnCount; ++p) {
        bytes_[p] += c->text[p];
        ends_[p].push_back(bytes_[p].size());
      }
  }
  // Place column p of comune k.
  std::string_view of(std::size_t p, std::size_t k) const {
    const std::size_t from = k == 0 ? 0 : ends_[p][k - 1];
    return std::string_view(bytes_[p]).substr(from, ends_[p][k] - from);
  }

 private:
  std::vector<std::string> bytes_;
  std::vector<std::vector<std::size_t>> ends_;
};

// A str of a text.
py::str str(std::string_view t) {
  return {t.data(), t.size()};
}

// find --batch's answer columns of a batch, made all at once, their rows
// written on many threads.
// Column c holds what field c of the TSV rows holds after the input's
// (findAnswerColumnNames), as objectColumn or numberColumn make it; the
// numeric columns are those of numeric unless a row joins twins' values (a
// "|" in the field) in such a column (not in the count).
class AnswerColumns {
 public:
  AnswerColumns(std::vector<AnswerShelf> shelves, std::unique_ptr<ComuneTable> table,
                std::vector<int32_t> rows, std::vector<bool> numeric, bool scored)
      : shelves_(std::move(shelves)),
        table_(std::move(table)),
        comuni_(table_->comuni()),
        texts_(comuni_),
        rows_(std::move(rows)),
        numeric_(std::move(numeric)),
        scored_(scored) {
    // The lists of twins, each numbered once for all the shelves that have
    // it (misspellings of one name come in many chunks with the same list).
    std::unordered_map<std::string_view, uint32_t> twinByIds;
    std::deque<std::vector<uint32_t>> lists;  // what twinByIds views
    for (AnswerShelf& s : shelves_) {
      answers_ += s.status.size();
      std::vector<uint32_t>& twinOf = twinOf_.emplace_back(s.start.size() - 1, NoTwins);
      for (uint32_t l = 0; l + 1 < s.start.size(); ++l) {
        if (s.listSize(l) < 2) continue;
        twins_ = true;
        std::vector<uint32_t> ids(s.ids.begin() + s.start[l], s.ids.begin() + s.start[l + 1]);
        const std::string_view key(reinterpret_cast<const char*>(ids.data()),
                                   ids.size() * sizeof(uint32_t));
        const auto found = twinByIds.find(key);
        if (found != twinByIds.end()) {
          twinOf[l] = found->second;
          continue;
        }
        twinOf[l] = static_cast<uint32_t>(twinStart_.size() - 1);
        twinIds_.insert(twinIds_.end(), ids.begin(), ids.end());
        twinStart_.push_back(static_cast<uint32_t>(twinIds_.size()));
        const std::vector<uint32_t>& kept = lists.emplace_back(std::move(ids));
        twinByIds.emplace(std::string_view(reinterpret_cast<const char*>(kept.data()),
                                           kept.size() * sizeof(uint32_t)),
                          twinOf[l]);
      }
    }
    uses_ = usesOf(rows_, answers_);
  }

  std::size_t size() const { return 4 + PlaceColumnCount + (scored_ ? 1 : 0); }

  // Every column, in order, their rows written on up to jobs threads (0:
  // one a core).
  py::list all(int jobs) {
    std::vector<PendingColumn> columns;
    for (std::size_t c = 0; c < size(); ++c) columns.push_back(pending(c));
    return filledColumns(columns, rows_.size(), jobs);
  }

 private:
  PendingColumn pending(std::size_t c) {
    assert(c < size());
    std::vector<PyObject*> objects(answers_);
    std::vector<double> numbers(answers_);
    if (c == 0 || c >= 2 + PlaceColumnCount) {  // status, former_name, former_end_year, score
      each([&](const AnswerShelf& s, std::size_t a, std::size_t d) {
        const std::size_t after = c - (2 + PlaceColumnCount);
        objects[d] = pooled(c == 0       ? std::string_view(s.status[a])
                            : after == 0 ? std::string_view(s.formerName[a])
                            : after == 1 ? std::string_view(s.formerYear[a])
                                         : std::string_view(s.score[a]));
      });
      return objectColumn(std::move(objects), rows_, uses_);
    }
    if (c == 1) {  // candidates
      each([&](const AnswerShelf& s, std::size_t a, std::size_t d) {
        numbers[d] = static_cast<double>(s.listSize(s.list[a]));
      });
      return numberColumn(std::move(numbers), rows_);
    }
    const std::size_t p = c - 2;  // a place column
    const std::vector<const PlaceColumns*>& comuni = comuni_;
    if (numeric_[c] && !twins_) {
      std::vector<double> values(comuni.size());
      for (std::size_t k = 0; k < values.size(); ++k) values[k] = numberOf(texts_.of(p, k));
      each([&](const AnswerShelf& s, std::size_t a, std::size_t d) {
        const uint32_t l = s.list[a];
        numbers[d] = s.listSize(l) == 0 ? std::nan("") : values[s.ids[s.start[l]]];
      });
      return numberColumn(std::move(numbers), rows_);
    }
    // a comune's text made a str once, a list's joined texts once
    std::vector<py::object> ofComune(comuni.size());
    for (std::size_t k = 0; k < ofComune.size(); ++k) ofComune[k] = str(texts_.of(p, k));
    PyObject* none = pooled("");
    std::vector<py::object> joined(twinStart_.size() - 1);  // of each list of twins
    std::string text;
    for (std::size_t t = 0; t < joined.size(); ++t) {
      text.clear();
      for (uint32_t i = twinStart_[t]; i < twinStart_[t + 1]; ++i) {
        if (i > twinStart_[t]) text += '|';
        text += texts_.of(p, twinIds_[i]);
      }
      joined[t] = str(text);
    }
    std::vector<std::vector<PyObject*>> ofList(shelves_.size());  // of each shelf's lists
    for (std::size_t h = 0; h < shelves_.size(); ++h) {
      const AnswerShelf& s = shelves_[h];
      ofList[h].resize(s.start.size() - 1);
      for (uint32_t l = 0; l < ofList[h].size(); ++l) {
        const std::size_t n = s.listSize(l);
        ofList[h][l] = n == 0   ? none
                       : n == 1 ? ofComune[s.ids[s.start[l]]].ptr()
                                : joined[twinOf_[h][l]].ptr();
      }
    }
    each([&](const AnswerShelf& s, std::size_t a, std::size_t d) {
      objects[d] = ofList[static_cast<std::size_t>(&s - shelves_.data())][s.list[a]];
    });
    return objectColumn(std::move(objects), rows_, uses_);
  }

  // valueOf(shelf, its answer a, answer d of all) for every answer
  template <class ValueOf>
  void each(const ValueOf& valueOf) const {
    std::size_t d = 0;
    for (const AnswerShelf& s : shelves_)
      for (std::size_t a = 0; a < s.status.size(); ++a, ++d) valueOf(s, a, d);
  }
  // The str of a text of the few that come again and again (status, score).
  PyObject* pooled(std::string_view t) {
    const uint32_t id = pool_.idOf(t);
    if (id == pooledStrs_.size()) pooledStrs_.push_back(py::str(pool_[id]));
    return pooledStrs_[id].ptr();
  }

  std::vector<AnswerShelf> shelves_;
  std::unique_ptr<ComuneTable> table_;       // which shelves_ point to
  std::vector<const PlaceColumns*> comuni_;  // of table_, by number
  // The lists of two or more comuni: list t is twinIds_[twinStart_[t]..
  // twinStart_[t + 1]); twinOf_[shelf][its list] is its number there, or
  // NoTwins for a list of one comune or none.
  static constexpr uint32_t NoTwins = UINT32_MAX;
  std::vector<uint32_t> twinStart_{0}, twinIds_;
  std::vector<std::vector<uint32_t>> twinOf_;
  ComuneTexts texts_;  // of comuni_
  std::vector<int32_t> rows_;
  std::vector<py::ssize_t> uses_;
  std::vector<bool> numeric_;
  bool scored_;
  bool twins_ = false;
  std::size_t answers_ = 0;
  TextPool pool_;
  std::vector<py::object> pooledStrs_;
};

// ---------------------------------------------------------------------------
// One open data set
// ---------------------------------------------------------------------------

class Handle {
 public:
  explicit Handle(const std::string& dir)
      : ds_(openDataSet(
            dir, DataSetRequest{
                     .keys = true, .extension = true, .nearest = true, .suggestions = true})) {
    open_ = true;
    FindBatchSetup matched;  // as find --batch: suggestions for misspellings
    matched.suggestions = &ds_.suggestions;
    find_ = std::make_unique<FindBatch>(ds_, matched);
    exactFind_ = std::make_unique<FindBatch>(ds_, exactSetup());
  }
  ~Handle() {
    try {
      close();
    } catch (...) {  // a failing close at the end of the process: nothing to tell
    }
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  void close() {
    std::lock_guard<std::mutex> hold(lock_);
    if (!open_) return;
    open_ = false;
    find_.reset();
    exactFind_.reset();
    closeDataSet(ds_);
  }
  bool isOpen() const { return open_; }
  const std::string& directory() const { return ds_.dir; }
  std::string extensionWhy() const {
    return ds_.extension == ExtensionState::Refused ? ds_.extensionWhy : std::string();
  }

  // find: (status, [comune dict, ...])
  py::tuple find(const std::string& text, const std::string& province, bool exact) {
    std::string status;
    std::vector<Json> places;
    {
      py::gil_scoped_release free;
      std::lock_guard<std::mutex> hold(lock_);
      requireOpen();
      const FindAnswer a = (exact ? *exactFind_ : *find_).answer(text, province);
      status = a.status;
      for (const PlaceColumns* p : *a.places) places.push_back(placeJson(*p));
    }
    py::list candidates;
    for (const Json& j : places) candidates.append(pythonOf(j));
    return py::make_tuple(status, candidates);
  }

  // search: the comuni whose names the F2 listing shows for text, in order.
  py::list search(const std::string& text) {
    std::vector<Json> places;
    {
      py::gil_scoped_release free;
      std::lock_guard<std::mutex> hold(lock_);
      requireOpen();
      Text query = trimBlanks(upperText(Text(typedUtf8ToCp437(text))));
      if (query.size() > RecordNameLength) query.length = RecordNameLength;
      if (query.size() > 0) {
        const Text key = matchKey(query.view());
        std::vector<std::pair<uint16_t, NameRecord>> found;
        scanNamesMatching(ds_, query.view(), key.view(), [&found](uint16_t i, const NameRecord& r) {
          found.emplace_back(i, r);
          return true;
        });
        for (const auto& [i, r] : found)
          places.push_back(placeJson(
              placeColumns(readMunicipality(ds_, i, r), readExtension(ds_.extensionFile, i))));
      }
    }
    py::list out;
    for (const Json& j : places) out.append(pythonOf(j));
    return out;
  }

  // near: [comune dict with rank and distance_km, ...], nearest first.
  py::list near(double lat, double lon, int k, bool german) {
    std::vector<Json> places;
    {
      py::gil_scoped_release free;
      std::lock_guard<std::mutex> hold(lock_);
      requireOpen();
      const std::vector<Neighbour> nearest =
          findNearest(ds_, lat, lon, k, german ? LanguageGerman : LanguageItalian);
      for (std::size_t r = 0; r < nearest.size(); ++r) {
        Json entry = Json::object();
        entry["rank"] = r + 1;
        entry["distance_km"] = nearest[r].km;
        entry.update(placeJson(nearPlaces_.of(ds_, nearest[r])));
        places.push_back(std::move(entry));
      }
    }
    py::list out;
    for (const Json& j : places) out.append(pythonOf(j));
    return out;
  }

  // comune: the comune of an ISTAT code (or of any other code column the
  // place columns hold: "catastale"), None when no comune has it. Names of
  // one comune in two languages share its code: the first in file order
  // that is not German-only answers.
  py::object comune(const std::string& code) {
    std::optional<Json> place;
    {
      py::gil_scoped_release free;
      std::lock_guard<std::mutex> hold(lock_);
      requireOpen();
      if (codes_.empty()) indexCodes();
      const auto it = codes_.find(code);
      if (it != codes_.end()) place = it->second;
    }
    return place ? pythonOf(*place) : py::none();
  }

  // names: every stored name, in file order, in UTF-8.
  std::vector<std::string> names() {
    py::gil_scoped_release free;
    std::lock_guard<std::mutex> hold(lock_);
    requireOpen();
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(ds_.nameCount));
    for (int32_t i = 0; i < ds_.nameCount; ++i) {
      const NameRecord r = readNameAt(ds_, static_cast<uint16_t>(i));
      const Text name = trimBlanks(Text(std::string_view(r.name.data(), r.name.size())));
      out.push_back(cp437ToUtf8(name.view()));
    }
    return out;
  }

  // geocode: a result for each name, made by result(status, (comune, ...))
  // once for each distinct (name, province) and shared by its rows; each
  // comune made comune(dict) once.
  py::list geocode(const py::handle& names, const py::handle& provinces, bool exact, int jobs,
                   const py::object& comune, const py::object& result) {
    const PythonTexts texts(names);
    const PythonTexts codes = provinces.is_none() ? PythonTexts() : PythonTexts(provinces);
    checkLengths(texts, codes);
    DistinctNames distinct;
    std::vector<AnswerShelf> shelves;
    ComuneTable table;
    std::vector<const PlaceColumns*> kept;  // the comuni of the answers
    std::vector<Json> places;               // and their JSON
    {
      py::gil_scoped_release free;
      std::lock_guard<std::mutex> hold(lock_);
      requireOpen();
      distinct = distinctOf(texts, codes, jobs);
      shelves = answerAll<AnswerShelf>(ds_, texts, codes, distinct.first, exact, jobs,
                                       &ds_.suggestions, table, [] { return AnswerShelf(false); });
      kept = table.comuni();
      places.resize(kept.size());  // each comune's JSON, made on the threads
      const std::size_t threads = static_cast<std::size_t>(threadsFor(jobs, 4 * kept.size()));
      onThreads(static_cast<int>(threads), [&](int t) {
        for (std::size_t k = static_cast<std::size_t>(t); k < kept.size(); k += threads)
          places[k] = placeJson(*kept[k]);
      });
    }
    std::vector<py::object> comuni(kept.size());
    DictOfJson dictOf;
    for (std::size_t k = 0; k < comuni.size(); ++k) comuni[k] = comune(dictOf(places[k]));
    std::map<const char*, py::str> words;  // the engine's status words
    // One Result for each answer, made once for all the answers of the same
    // status and candidates (misspellings of one name often have them).
    std::map<std::pair<const char*, std::vector<uint32_t>>, py::object> made;
    std::vector<PyObject*> results;
    results.reserve(distinct.first.size());
    for (const AnswerShelf& s : shelves)
      for (std::size_t a = 0; a < s.status.size(); ++a) {
        const uint32_t l = s.list[a];
        auto [one, fresh] =
            made.try_emplace({s.status[a], std::vector<uint32_t>(s.ids.begin() + s.start[l],
                                                                 s.ids.begin() + s.start[l + 1])});
        if (fresh) {
          py::tuple candidates(s.listSize(l));
          for (uint32_t c = s.start[l]; c < s.start[l + 1]; ++c)
            candidates[c - s.start[l]] = comuni[s.ids[c]];
          auto [word, newWord] = words.try_emplace(s.status[a]);
          if (newWord) word->second = py::str(s.status[a]);
          one->second = result(word->second, candidates);
        }
        results.push_back(one->second.ptr());
      }
    const std::vector<py::ssize_t> uses = usesOf(distinct.rows, results.size());
    for (std::size_t a = 0; a < results.size(); ++a)  // once for all the rows that hold it
      Py_SET_REFCNT(results[a], Py_REFCNT(results[a]) + uses[a]);
    py::list out(distinct.rows.size());
    for (std::size_t i = 0; i < distinct.rows.size(); ++i)
      PyList_SET_ITEM(out.ptr(), static_cast<py::ssize_t>(i),
                      results[static_cast<std::size_t>(distinct.rows[i])]);
    return out;
  }

  // geocode_columns: find --batch's answer columns for many names:
  // (column names, AnswerColumns); numbers are the columns whose values are
  // numbers in the comuni's JSON (coordinates, populations) and the count
  // of candidates.
  py::tuple geocodeColumns(const py::handle& names, const py::handle& provinces, bool exact,
                           int jobs) {
    const std::vector<const char*>& columnNames =
        findAnswerColumnNames(!exact);  // as the FindBatch that answers
    assert(columnNames.size() == 4 + PlaceColumnCount + (exact ? 0 : 1));
    const PythonTexts texts(names);
    const PythonTexts codes = provinces.is_none() ? PythonTexts() : PythonTexts(provinces);
    checkLengths(texts, codes);
    std::unique_ptr<AnswerColumns> columns;
    {
      py::gil_scoped_release free;
      std::lock_guard<std::mutex> hold(lock_);
      requireOpen();
      DistinctNames distinct = distinctOf(texts, codes, jobs);
      auto table = std::make_unique<ComuneTable>();
      std::vector<AnswerShelf> shelves =
          answerAll<AnswerShelf>(ds_, texts, codes, distinct.first, exact, jobs, &ds_.suggestions,
                                 *table, [&] { return AnswerShelf(!exact); });
      ColumnTypes types(columnNames);
      for (const PlaceColumns* p : table->comuni()) types.look(*p);
      columns = std::make_unique<AnswerColumns>(std::move(shelves), std::move(table),
                                                std::move(distinct.rows),
                                                types.numeric({"candidates"}), !exact);
    }
    py::list columnList;
    for (const char* n : columnNames) columnList.append(py::str(n));
    return py::make_tuple(columnList, py::cast(std::move(columns)));
  }

  // near_columns: near --batch's columns for many points (k = 1), as its
  // TSV rows hold them: (column names, columns), as geocode_columns gives
  // them; a point given as None is an invalid point.
  py::tuple nearColumns(const std::vector<std::optional<double>>& lats,
                        const std::vector<std::optional<double>>& lons, bool german) {
    const std::vector<const char*>& columnNames = nearColumnNames();
    std::vector<std::vector<std::string>> answers;
    std::vector<int32_t> rows(lats.size());
    std::vector<bool> numeric(columnNames.size(), false);
    {
      py::gil_scoped_release free;
      std::lock_guard<std::mutex> hold(lock_);
      requireOpen();
      ColumnTypes types(columnNames);
      for (std::size_t i = 0; i < lats.size(); ++i) {
        std::optional<Point> point;
        if (i < lons.size() && lats[i] && lons[i] && std::abs(*lats[i]) <= 90 &&
            std::abs(*lons[i]) <= 180)
          point = Point{*lats[i], *lons[i]};
        std::vector<std::vector<std::string>> r =
            nearestRows(ds_, nearPlaces_, point, 1, german ? LanguageGerman : LanguageItalian);
        rows[i] = static_cast<int32_t>(i);
        answers.push_back(std::move(r.front()));
      }
      for (const Neighbour& n : findNearest(ds_, 42, 12, 1, LanguageItalian))
        types.look(nearPlaces_.of(ds_, n));  // any comune shows the types
      numeric = types.numeric({"rank", "distance_km"});
    }
    py::list columnList;
    std::vector<PendingColumn> columns;
    TextPool pool;  // each distinct text made a str once
    std::vector<py::object> pooled;
    std::vector<PyObject*> objects(answers.size());
    std::vector<double> numbers(answers.size());
    const std::vector<py::ssize_t> uses = usesOf(rows, answers.size());
    for (std::size_t c = 0; c < columnNames.size(); ++c) {
      columnList.append(py::str(columnNames[c]));
      for (std::size_t a = 0; a < answers.size(); ++a) {
        const std::string_view t = c < answers[a].size() ? answers[a][c] : std::string_view();
        if (numeric[c]) {
          numbers[a] = numberOf(t);
          continue;
        }
        const uint32_t id = pool.idOf(t);
        if (id == pooled.size()) pooled.push_back(py::str(pool[id]));
        objects[a] = pooled[id].ptr();
      }
      columns.push_back(numeric[c] ? numberColumn(numbers, rows)
                                   : objectColumn(objects, rows, uses));
    }
    return py::make_tuple(columnList, filledColumns(columns, rows.size(), 0));
  }

 private:
  void requireOpen() const {
    if (!open_) throw py::value_error("the data set is closed");
  }

  static void checkLengths(const PythonTexts& names, const PythonTexts& provinces) {
    if (provinces.size() == 0 || provinces.size() == names.size()) return;
    throw py::value_error(std::to_string(names.size()) + " names but " +
                          std::to_string(provinces.size()) + " provinces");
  }

  void indexCodes() {
    for (int32_t i = 0; i < ds_.nameCount; ++i) {
      const NameRecord r = readNameAt(ds_, static_cast<uint16_t>(i));
      const Municipality m = readMunicipality(ds_, static_cast<uint16_t>(i), r);
      const Json j =
          placeJson(placeColumns(m, readExtension(ds_.extensionFile, static_cast<uint16_t>(i))));
      for (const char* column : {"istat", "catastale"}) {
        const auto it = j.find(column);
        if (it == j.end() || !it->is_string()) continue;
        const std::string& code = it->get_ref<const std::string&>();
        const auto [at, fresh] = codes_.try_emplace(code, j);
        if (!fresh && at->second.value("kind", "") == "german") at->second = j;
      }
    }
  }

  std::mutex lock_;  // over what follows but ds_, which only the opening and close change
  DataSet ds_;
  bool open_ = false;
  std::unique_ptr<FindBatch> find_, exactFind_;
  NearPlaces nearPlaces_;
  std::map<std::string, Json> codes_;  // comune: made at its first call
};

}  // namespace

PYBIND11_MODULE(_terrix, m) {
  m.doc() = "The TERRIX query core and batch engine (use the package terrix).";
  setFatalIoErrorThrows(true);  // a damaged data set is an exception, not the end of Python
  setProgramName("terrix");

  static py::exception<FatalIoErrorThrown> dataError(m, "DataError", PyExc_OSError);
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const FatalIoErrorThrown& e) {
      py::object error = py::reinterpret_borrow<py::object>(dataError.ptr())(e.message);
      error.attr("code") = e.code;
      PyErr_SetObject(dataError.ptr(), error.ptr());
    }
  });

  m.attr("answer_columns") = py::cast(findAnswerColumnNames(true));
  m.attr("near_columns") = py::cast(nearColumnNames());
  m.attr("place_columns") =
      py::cast(std::vector<std::string>(PlaceColumnNames.begin(), PlaceColumnNames.end()));

  py::class_<AnswerColumns>(m, "AnswerColumns").def("all", &AnswerColumns::all, py::arg("jobs"));

  py::class_<Handle>(m, "Handle")
      .def(py::init<const std::string&>(), py::arg("directory"))
      .def("close", &Handle::close)
      .def_property_readonly("is_open", &Handle::isOpen)
      .def_property_readonly("directory", &Handle::directory)
      .def_property_readonly("extension_refused", &Handle::extensionWhy)
      .def("find", &Handle::find, py::arg("text"), py::arg("province"), py::arg("exact"))
      .def("search", &Handle::search, py::arg("text"))
      .def("near", &Handle::near, py::arg("lat"), py::arg("lon"), py::arg("k"), py::arg("german"))
      .def("comune", &Handle::comune, py::arg("code"))
      .def("names", &Handle::names)
      .def("geocode", &Handle::geocode, py::arg("names"), py::arg("provinces"), py::arg("exact"),
           py::arg("jobs"), py::arg("comune"), py::arg("result"))
      .def("geocode_columns", &Handle::geocodeColumns, py::arg("names"), py::arg("provinces"),
           py::arg("exact"), py::arg("jobs"))
      .def("near_columns", &Handle::nearColumns, py::arg("lats"), py::arg("lons"),
           py::arg("german"));
}
