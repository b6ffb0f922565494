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
#include <charconv>
#include <cmath>
#include <cstdint>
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

// The key a place is known by among others: all its texts.
std::string placeKey(const PlaceColumns& p) {
  std::string key;
  for (const std::string& t : p.text) {
    key += t;
    key += '\t';
  }
  return key;
}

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

// The distinct (name, province) pairs of a batch: the row each first comes
// in, and the pair of every row.
struct DistinctNames {
  std::vector<std::size_t> first;
  std::vector<int32_t> rows;
};

DistinctNames distinctOf(const std::vector<std::string>& names,
                         const std::vector<std::string>& provinces) {
  DistinctNames d;
  d.rows.resize(names.size());
  std::unordered_map<std::string, int32_t> seen;
  std::string key;
  for (std::size_t i = 0; i < names.size(); ++i) {
    key.assign(names[i]);
    key += '\0';
    if (i < provinces.size()) key += provinces[i];
    const auto [at, fresh] = seen.try_emplace(key, static_cast<int32_t>(d.first.size()));
    if (fresh) d.first.push_back(i);
    d.rows[i] = at->second;
  }
  return d;
}

// One distinct pair's answer: its status, its candidates' columns (when
// wanted: not for the columns of a frame beyond the first few), and the
// fields of its row (when wanted).
struct Answered {
  std::string status;
  std::vector<PlaceColumns> places;
  std::vector<std::string> fields;
};

// The threads for a batch of work distinct names: one for a small batch (a
// thread costs more than it saves), else jobs (0: one a core).
int threadsFor(int jobs, std::size_t work) {
  if (work < 4096 || jobs == 1) return 1;
  const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  return std::max(1, std::min(jobs > 0 ? jobs : cores, 64));
}

// The answers of the pairs at rows first, in that order: a share of them on
// each thread, each with its own FindBatch (its own table of answers).
std::vector<Answered> answerAll(const DataSet& ds, const std::vector<std::string>& names,
                                const std::vector<std::string>& provinces,
                                const std::vector<std::size_t>& first, bool exact, int jobs,
                                bool withFields, const SuggestionIndex* suggestions) {
  std::vector<Answered> out(first.size());
  auto work = [&](std::size_t from, std::size_t to) {
    FindBatchSetup matched;  // as find --batch: suggestions for misspellings
    matched.suggestions = suggestions;
    FindBatch batch(ds, exact ? exactSetup() : matched);
    for (std::size_t d = from; d < to; ++d) {
      const std::size_t i = first[d];
      const std::string_view province =
          i < provinces.size() ? std::string_view(provinces[i]) : std::string_view();
      const FindAnswer a = batch.answer(names[i], province);
      Answered& r = out[d];
      r.status = a.status;
      if (!withFields || d < 64)
        for (const PlaceColumns* p : *a.places) r.places.push_back(*p);
      if (withFields) {
        const std::vector<std::string_view>& f = batch.answerFields();
        r.fields.assign(f.begin(), f.end());
      }
    }
  };
  const int threads = threadsFor(jobs, first.size());
  if (threads == 1) {
    work(0, first.size());
    return out;
  }
  std::vector<std::thread> running;
  const std::size_t share =
      (first.size() + static_cast<std::size_t>(threads) - 1) / static_cast<std::size_t>(threads);
  for (std::size_t from = 0; from < first.size(); from += share)
    running.emplace_back(work, from, std::min(first.size(), from + share));
  for (std::thread& t : running) t.join();
  return out;
}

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

  // geocode: the answers of many names, each distinct (name, province)
  // answered once: (answers, rows), answers a list of (status, (comune
  // dict, ...)) sharing one dict per comune, rows the answer of each name.
  py::tuple geocode(const std::vector<std::string>& names,
                    const std::vector<std::string>& provinces, bool exact, int jobs) {
    std::vector<Answered> answers;
    DistinctNames distinct;
    {
      py::gil_scoped_release free;
      std::lock_guard<std::mutex> hold(lock_);
      requireOpen();
      distinct = distinctOf(names, provinces);
      answers =
          answerAll(ds_, names, provinces, distinct.first, exact, jobs, false, &ds_.suggestions);
    }
    std::unordered_map<std::string, py::object> comuni;  // one dict per comune
    py::list out;
    for (const Answered& a : answers) {
      py::tuple candidates(a.places.size());
      for (std::size_t c = 0; c < a.places.size(); ++c) {
        auto [at, fresh] = comuni.try_emplace(placeKey(a.places[c]));
        if (fresh) at->second = pythonOf(placeJson(a.places[c]));
        candidates[c] = at->second;
      }
      out.append(py::make_tuple(py::str(a.status), candidates));
    }
    return py::make_tuple(out, py::cast(distinct.rows));
  }

  // geocode_columns: find --batch's answer columns for many names, as its
  // TSV rows hold them: (column names, columns), see columnsOf; numbers are
  // the columns whose values are numbers in the comuni's JSON (coordinates,
  // populations) and the count of candidates.
  py::tuple geocodeColumns(const std::vector<std::string>& names,
                           const std::vector<std::string>& provinces, bool exact, int jobs) {
    const std::vector<const char*>& columnNames =
        findAnswerColumnNames(!exact);  // as the FindBatch that answers
    std::vector<Answered> answers;
    DistinctNames distinct;
    std::vector<bool> numeric;
    {
      py::gil_scoped_release free;
      std::lock_guard<std::mutex> hold(lock_);
      requireOpen();
      distinct = distinctOf(names, provinces);
      answers =
          answerAll(ds_, names, provinces, distinct.first, exact, jobs, true, &ds_.suggestions);
      ColumnTypes types(columnNames);
      for (const Answered& a : answers)
        for (const PlaceColumns& p : a.places) types.look(p);
      numeric = types.numeric({"candidates"});
    }
    std::vector<std::vector<std::string>> fields;
    fields.reserve(answers.size());
    for (Answered& a : answers) fields.push_back(std::move(a.fields));
    return columnsOf(columnNames, fields, distinct.rows, numeric, 1);  // status, candidates, ...
  }

  // near_columns: near --batch's columns for many points (k = 1), as its
  // TSV rows hold them; a point given as None is an invalid point.
  py::tuple nearColumns(const std::vector<std::optional<double>>& lats,
                        const std::vector<std::optional<double>>& lons, bool german) {
    const std::vector<const char*>& columnNames = nearColumnNames();
    std::vector<std::vector<std::string>> distinct;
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
        rows[i] = static_cast<int32_t>(distinct.size());
        distinct.push_back(std::move(r.front()));
      }
      for (const Neighbour& n : findNearest(ds_, 42, 12, 1, LanguageItalian))
        types.look(nearPlaces_.of(ds_, n));  // any comune shows the types
      numeric = types.numeric({"rank", "distance_km"});
    }
    return columnsOf(columnNames, distinct, rows, numeric, std::nullopt);
  }

 private:
  void requireOpen() const {
    if (!open_) throw py::value_error("the data set is closed");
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

  // The columns of the rows, each distinct answer's fields made Python
  // objects once: an array of str (dtype object) per column, and for a numeric column an
  // array of float64 (NaN for an empty field) when no field of it joins
  // twins' values (a "|" in it; twins: a distinct answer of several
  // candidates, its count in field countAt).
  static py::tuple columnsOf(const std::vector<const char*>& columnNames,
                             const std::vector<std::vector<std::string>>& distinct,
                             const std::vector<int32_t>& rows, const std::vector<bool>& numeric,
                             std::optional<std::size_t> countAt) {
    bool twins = false;
    if (countAt)
      for (const std::vector<std::string>& d : distinct)
        if (*countAt < d.size() && d[*countAt] != "0" && d[*countAt] != "1") twins = true;
    py::list names, columns;
    for (const char* n : columnNames) names.append(py::str(n));
    for (std::size_t c = 0; c < columnNames.size(); ++c) {
      const bool asNumbers = numeric[c] && (!twins || (countAt && c == *countAt));
      if (asNumbers) {
        std::vector<double> values(distinct.size(), std::nan(""));
        for (std::size_t d = 0; d < distinct.size(); ++d) {
          const std::string& t = c < distinct[d].size() ? distinct[d][c] : std::string();
          double v = 0;
          const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
          if (!t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size()) values[d] = v;
        }
        py::array_t<double> column(static_cast<py::ssize_t>(rows.size()));
        double* out = column.mutable_data();
        for (std::size_t i = 0; i < rows.size(); ++i)
          out[i] = values[static_cast<std::size_t>(rows[i])];
        columns.append(column);
        continue;
      }
      std::vector<py::str> texts;
      texts.reserve(distinct.size());
      for (const std::vector<std::string>& d : distinct)
        texts.emplace_back(c < d.size() ? d[c] : std::string());
      py::array column(py::dtype("object"),
                       std::vector<py::ssize_t>{static_cast<py::ssize_t>(rows.size())});
      auto** out = static_cast<PyObject**>(column.mutable_data());
      for (std::size_t i = 0; i < rows.size(); ++i) {
        PyObject* text = texts[static_cast<std::size_t>(rows[i])].ptr();
        Py_INCREF(text);
        Py_XDECREF(out[i]);  // what the new array held (None, or nothing)
        out[i] = text;
      }
      columns.append(column);
    }
    return py::make_tuple(names, columns);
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
           py::arg("jobs"))
      .def("geocode_columns", &Handle::geocodeColumns, py::arg("names"), py::arg("provinces"),
           py::arg("exact"), py::arg("jobs"))
      .def("near_columns", &Handle::nearColumns, py::arg("lats"), py::arg("lons"),
           py::arg("german"));
}
