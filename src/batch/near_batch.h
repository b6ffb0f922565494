// The answers of near: the comuni nearest to a point, nearest first, with
// their great-circle distance; one point, or many from lines or two CSV
// columns.
//
// The search is the query core's (query/nearest.h), on the data set's
// nearest index (the data set opened with DataSetRequest::nearest). Each
// point gives K rows,
// numbered by rank (JSON Lines: one line with an array of K); a point that
// cannot be read gives one row saying so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_run.h"
#include "batch/place_columns.h"
#include "batch/table_io.h"
#include "query/dataset.h"
#include "query/nearest.h"

struct Point {
  double lat = 0, lon = 0;  // decimal degrees, north and east positive
};

// LAT and LON as two texts (blanks around them dropped); with commaDecimal
// a comma is a decimal point. Nothing unless both are coordinates and LAT
// is within 90, LON within 180.
std::optional<Point> pointOf(std::string_view latText, std::string_view lonText, bool commaDecimal);

// A line "LAT LON": the two split at blanks, a tab or ';' when the line has
// any (a comma is then a decimal comma), otherwise at the one comma.
std::optional<Point> pointOfLine(std::string_view line);

// What the rows are and where their points are.
struct NearBatchSetup {
  bool linesInput = true;  // one point a line; else CSV records under header
  Row header = {"point"};  // the input's columns
  std::size_t latAt = 0, lonAt = 0;
  bool commaDecimal = false;  // the CSV's delimiter is not a comma
  int count = 1;              // K, the comuni a point
  uint8_t language = 0;       // LanguageItalian or LanguageGerman
  // Held around every read of the data set when given
  // (FindBatchSetup::dataLock); the programs pass none.
  std::mutex* dataLock = nullptr;
};

// A nearest comune farther than this from its point answers nothing.
constexpr double FarAnswerKm = 100;

// Whether a point looks given the wrong way round: its nearest comune is
// more than FarAnswerKm away, and the point with latitude and longitude
// swapped lies in Italy's box (query/italy_box.h). The rows of such a point
// have the status "far"; near on one point also says so on standard error.
bool looksSwapped(const Point& point, const std::vector<Neighbour>& nearest);

// The status of a point's rows: "invalid point" (no point), "missing" (no
// name the language shows), "far" (looksSwapped), else "found".
const char* nearStatus(const std::optional<Point>& point, const std::vector<Neighbour>& nearest);

// The columns near adds after the input's: status, rank, distance_km and
// the place columns.
const std::vector<const char*>& nearColumnNames();

// The place columns of each coordinate record met so far, made once: a
// batch meets the same comuni again and again. At most one entry a record
// (the 16-bit record numbers bound it); one NearPlaces serves one thread.
class NearPlaces {
 public:
  const PlaceColumns& of(const DataSet& ds, const Neighbour& n);
  // The same as JSON object members (placeJsonMembers), made once too.
  const std::string& jsonOf(const DataSet& ds, const Neighbour& n);

 private:
  struct Place {
    PlaceColumns columns;
    std::string json;  // "" until jsonOf asks
  };
  Place& placeOf(const DataSet& ds, const Neighbour& n);
  std::vector<std::unique_ptr<Place>> byCoordIndex_;
};

// The rows (or JSON line) of one point: input's fields (keys their JSON
// keys; a single point from the command line has none), then each
// neighbour. point is nothing for a point that could not be read. The
// data are read under dataLock when it is given.
void writeNearest(const DataSet& ds, RowWriter& out, NearPlaces& places, const Row& input,
                  const std::vector<std::string>& keys, bool linesInput,
                  const std::optional<Point>& point, int count, uint8_t language,
                  std::mutex* dataLock = nullptr);

// The fields of a point's rows after the input's, as writeNearest writes
// them in TSV or CSV (nearColumnNames): one row a neighbour, nearest first,
// or one row of the status alone for an invalid point or nothing found.
std::vector<std::vector<std::string>> nearestRows(const DataSet& ds, NearPlaces& places,
                                                  const std::optional<Point>& point, int count,
                                                  uint8_t language);

// Answers rows one after the other; one NearBatch serves one thread.
class NearBatch : public RowAnswerer {
 public:
  NearBatch(const DataSet& ds, const NearBatchSetup& setup);
  // Another NearBatch of the same setup, for another thread, sharing this
  // one's setup and column keys (a wide header is held once).
  std::unique_ptr<NearBatch> sibling() const;
  void writeHeader(RowWriter& out) const;
  // Writes the rows of row's point to out; a CSV row shorter than the header
  // is padded with empty fields first.
  void answerRow(Row& row, RowWriter& out) override;

 private:
  explicit NearBatch(const DataSet& ds) : ds_(ds) {}  // sibling() fills the rest
  const DataSet& ds_;
  std::shared_ptr<const NearBatchSetup> setup_;  // shared by the siblings
  NearPlaces places_;
  // of the input object of a JSON line, shared by the siblings
  std::shared_ptr<const std::vector<std::string>> keys_;
};
