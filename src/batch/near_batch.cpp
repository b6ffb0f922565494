// near: points read from text, their nearest comuni written as rows.
#include "batch/near_batch.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/coordinate_text.h"
#include "batch/columns.h"
#include "batch/json_text.h"
#include "batch/place_columns.h"
#include "data/extension_file.h"
#include "query/italy_box.h"
#include "query/nearest.h"

// ---------------------------------------------------------------------------
// Points
// ---------------------------------------------------------------------------

std::optional<Point> pointOf(std::string_view latText, std::string_view lonText,
                             bool commaDecimal) {
  // Both texts are parsed with the same commaDecimal, and one that fails is enough to lose the
  // point: no half-read Point leaves this function.
  const CoordinateText lat = parseCoordinate(latText, CoordinateAxis::Latitude, commaDecimal);
  const CoordinateText lon = parseCoordinate(lonText, CoordinateAxis::Longitude, commaDecimal);
  if (!lat.ok() || !lon.ok()) return std::nullopt;
  return Point{lat.degrees, lon.degrees};
}

std::optional<Point> pointOfLine(std::string_view line) {
  // One blank, tab or ';' in the line settles two things: where it is split and what a comma
  // means. "45,5 9,2" gives 45.5 and 9.2, because the flag goes on to pointOf as commaDecimal;
  // "45.5,9.2" has none of the three, so its comma is the separator.
  const bool spaced = line.find_first_of(" \t;") != std::string_view::npos;
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  const char* separators = spaced ? " \t;" : ",";
  // The <= lets a line that ends in a separator take one last turn with start equal to size();
  // substr accepts that position and yields an empty part, and the loop breaks.
  while (start <= line.size()) {
    const std::size_t end = line.find_first_of(separators, start);
    const std::string_view part =
        line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Dropping empty parts makes a run of separators count as one, so "45.5 ; 9.2" still has two
    // parts. An empty line has none and is refused below.
    if (!part.empty()) parts.push_back(part);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (parts.size() != 2) return std::nullopt;
  return pointOf(parts[0], parts[1], spaced);
}

// ---------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------

const std::vector<const char*>& nearColumnNames() {
  // Built on the first call and then shared. The order here is the order in which writeNearest and
  // nearestRows push their fields, so a column added in one place must be added in all three.
  static const std::vector<const char*> names = [] {
    std::vector<const char*> n = {"status", "rank", "distance_km"};
    n.insert(n.end(), PlaceColumnNames.begin(), PlaceColumnNames.end());
    return n;
  }();
  return names;
}

namespace {

// "%.3f", without printf's cost: to_chars rounds the same exact value to the
// same three places.
std::string kmText(double km) {
  // to_chars writes no terminating zero, so the text ends at r.ptr. A distance on the globe, such
  // as "20015.087", fits the 32 bytes easily.
  char buffer[32];
  const std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, km, std::chars_format::fixed, 3);
  return std::string(buffer, r.ptr);
}

}  // namespace

// Finds or makes the entry of a coordinate record. The vector holds pointers, not Places, because
// writeNearest keeps addresses of columns while later neighbours may still enlarge it; Places held
// by value would move and leave those addresses dangling. The key is coordIndex alone, so one
// NearPlaces must stay with one data set.
NearPlaces::Place& NearPlaces::placeOf(const DataSet& ds, const Neighbour& n) {
  const uint16_t at = n.municipality.coordIndex;
  if (byCoordIndex_.size() <= at) byCoordIndex_.resize(std::size_t{at} + 1);
  std::unique_ptr<Place>& place = byCoordIndex_[at];
  if (!place)
    place = std::make_unique<Place>(Place{
        placeColumns(n.municipality, readExtension(ds.extensionFile, n.municipality.nameIndex)),
        {}});
  return *place;
}

const PlaceColumns& NearPlaces::of(const DataSet& ds, const Neighbour& n) {
  return placeOf(ds, n).columns;
}

// An empty json can stand for "not made yet" because placeJsonMembers writes a key for each column
// and so never returns an empty text.
const std::string& NearPlaces::jsonOf(const DataSet& ds, const Neighbour& n) {
  Place& p = placeOf(ds, n);
  if (p.json.empty()) p.json = placeJsonMembers(p.columns);
  return p.json;
}

// The arguments of insideItaly are exchanged on purpose. Milan typed as 9.19, 45.46 has its
// nearest comune far beyond 100 km, while 45.46, 9.19 lies in the box. The empty test comes first
// because front() needs an element.
bool looksSwapped(const Point& point, const std::vector<Neighbour>& nearest) {
  return !nearest.empty() && nearest.front().km > FarAnswerKm && insideItaly(point.lon, point.lat);
}

// The order of the tests is the precedence: one unsound neighbour makes the whole answer
// "damaged", even where the point also looks swapped.
const char* nearStatus(const std::optional<Point>& point, const std::vector<Neighbour>& nearest) {
  if (!point) return "invalid point";
  if (nearest.empty()) return "missing";  // a sound point, but no name the language shows
  for (const Neighbour& n : nearest)      // as the form, which says "ERRORE NEI FILE!"
    if (n.municipality.link != LinkState::Sound) return "damaged";
  return looksSwapped(*point, nearest) ? "far" : "found";
}

void writeNearest(const DataSet& ds, RowWriter& out, NearPlaces& cache, const Row& input,
                  const std::vector<std::string>& keys, bool linesInput,
                  const std::optional<Point>& point, int count, uint8_t language,
                  std::mutex* dataLock) {
  std::vector<Neighbour> nearest;
  std::vector<const PlaceColumns*> places;
  std::vector<const std::string*> jsonMembers;  // of places, for JSON Lines
  if (point) {
    // An empty unique_lock holds nothing, so the same block works with and without a mutex. The
    // search and the filling of the cache both read the data set and must stay inside this block;
    // the formatting below uses only what was gathered here, after the lock is released.
    std::unique_lock<std::mutex> reading;
    if (dataLock != nullptr) reading = std::unique_lock<std::mutex>(*dataLock);
    nearest = findNearest(ds, point->lat, point->lon, count, language);
    places.reserve(nearest.size());
    for (const Neighbour& n : nearest) places.push_back(&cache.of(ds, n));
    if (out.format() == TableFormat::JsonLines)
      for (const Neighbour& n : nearest) jsonMembers.push_back(&cache.jsonOf(ds, n));
  }
  const char* status = nearStatus(point, nearest);

  if (out.format() == TableFormat::JsonLines) {
    std::string line;
    line += '{';
    if (linesInput && !input.empty()) {
      line += "\"point\":";
      appendJsonString(line, input[0]);
      line += ',';
    } else if (!input.empty()) {
      std::vector<std::string> names(input.size());
      // Fields beyond the header get a name from their position: under two header columns the
      // third field becomes "column 3". A header may hold that very name, so the check for repeats
      // runs on the finished names.
      for (std::size_t i = 0; i < input.size(); ++i)
        names[i] = i < keys.size() ? keys[i] : "column " + std::to_string(i + 1);
      line += "\"input\":";
      if (distinctKeys(names)) {
        line += '{';
        for (std::size_t i = 0; i < input.size(); ++i) {
          if (i > 0) line += ',';
          appendJsonString(line, names[i]);
          line += ':';
          appendJsonString(line, input[i]);
        }
        line += '}';
      } else {  // a repeated key: the object as nlohmann-json makes it
        // With the header "a,a" and the fields 1 and 2, this gives {"a":"2"}; writing member after
        // member would give the key twice.
        Json in = Json::object();
        for (std::size_t i = 0; i < input.size(); ++i) in[names[i]] = input[i];
        line += in.dump(-1, ' ', false, Json::error_handler_t::replace);
      }
      line += ',';
    }
    // The status goes in unescaped, which holds as long as nearStatus returns plain words without
    // quotes or backslashes.
    line += "\"status\":\"";
    line += status;
    line += '"';
    if (point) {
      line += ",\"latitude\":";
      appendJsonNumber(line, point->lat);
      line += ",\"longitude\":";
      appendJsonNumber(line, point->lon);
    }
    line += ",\"nearest\":[";
    for (std::size_t r = 0; r < nearest.size(); ++r) {
      if (r > 0) line += ',';
      line += "{\"rank\":";
      appendJsonNumber(line, uint64_t{r + 1});
      line += ",\"distance_km\":";
      // Rounded to the metre like the TSV text: 12.34567 becomes 12346 / 1000 = 12.346. As a
      // number it loses trailing zeros, so 12.500 appears as 12.5.
      appendJsonNumber(line, std::round(nearest[r].km * 1000) / 1000);
      line += ',';
      line += *jsonMembers[r];
      line += '}';
    }
    line += "]}";
    out.writeJsonLine(line);
    return;
  }
  // The fields are views, so whatever they point to must live until writeRow has copied it into
  // its buffer.
  std::vector<std::string_view> fields;
  if (nearest.empty()) {  // an invalid point, or nothing the language shows
    fields.assign(input.begin(), input.end());
    fields.push_back(status);
    // Empty fields for rank, distance and the 20 place columns keep this row as wide as the
    // others: 1 + 2 + 20 = 23 after the input's.
    fields.resize(fields.size() + 2 + PlaceColumnCount);
    out.writeRow(fields);
    return;
  }
  for (std::size_t r = 0; r < nearest.size(); ++r) {
    // Named strings, because fields keeps views of them; views of temporaries would dangle before
    // writeRow.
    const std::string rank = std::to_string(r + 1), km = kmText(nearest[r].km);
    fields.assign(input.begin(), input.end());
    fields.push_back(status);
    fields.push_back(rank);
    fields.push_back(km);
    for (const std::string& t : places[r]->text) fields.push_back(t);
    out.writeRow(fields);
  }
}

// Takes no lock, unlike writeNearest: a caller that shares the data set under a mutex must hold it
// around this call.
std::vector<std::vector<std::string>> nearestRows(const DataSet& ds, NearPlaces& places,
                                                  const std::optional<Point>& point, int count,
                                                  uint8_t language) {
  std::vector<Neighbour> nearest;
  if (point) nearest = findNearest(ds, point->lat, point->lon, count, language);
  const char* status = nearStatus(point, nearest);
  std::vector<std::vector<std::string>> rows;
  if (nearest.empty()) {
    rows.emplace_back(1, status);
    rows.back().resize(3 + PlaceColumnCount);
    return rows;
  }
  for (std::size_t r = 0; r < nearest.size(); ++r) {
    std::vector<std::string>& row = rows.emplace_back();
    row.reserve(3 + PlaceColumnCount);
    row.push_back(status);
    row.push_back(std::to_string(r + 1));
    row.push_back(kmText(nearest[r].km));
    for (const std::string& t : places.of(ds, nearest[r]).text) row.push_back(t);
  }
  return rows;
}

NearBatch::NearBatch(const DataSet& ds, const NearBatchSetup& setup)
    : ds_(ds),
      setup_(std::make_shared<const NearBatchSetup>(setup)),
      keys_(std::make_shared<const std::vector<std::string>>(
          jsonKeys(setup.header, setup.header.size()))) {}

// Uses plain new because make_unique cannot reach the private constructor. The setup and keys are
// const and can be shared, but places_ changes without a lock, so the sibling starts with its own
// empty cache.
std::unique_ptr<NearBatch> NearBatch::sibling() const {
  std::unique_ptr<NearBatch> other(new NearBatch(ds_));
  other->setup_ = setup_;
  other->keys_ = keys_;
  return other;
}

void NearBatch::writeHeader(RowWriter& out) const {
  ::writeHeader(out, setup_->header, nearColumnNames());
}

void NearBatch::answerRow(Row& row, RowWriter& out) {
  std::optional<Point> point;
  if (setup_->linesInput) {
    point = pointOfLine(row[0]);
  } else {
    // latAt and lonAt are positions in the header, so padding keeps the two reads below inside a
    // short or blank row; the missing text is then empty. Longer rows keep their extra fields.
    if (row.size() < setup_->header.size()) row.resize(setup_->header.size());
    point = pointOf(row[setup_->latAt], row[setup_->lonAt], setup_->commaDecimal);
  }
  writeNearest(ds_, out, places_, row, *keys_, setup_->linesInput, point, setup_->count,
               setup_->language, setup_->dataLock);
}
