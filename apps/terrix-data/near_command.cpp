// terrix-data near: the comuni nearest to a point, nearest first, with
// their great-circle distance; one point from the command line, or many
// (--batch) from lines or two CSV columns.
//
// The search is the query core's (query/nearest.h): a band of the
// coordinates file widened until no unread record can be nearer. Each
// point gives K rows, numbered by rank (JSON Lines: one line with an array
// of K); a point that cannot be read gives one row saying so.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "apps/terrix-data/batch.h"
#include "apps/terrix-data/place_columns.h"
#include "data/extension_file.h"
#include "query/language.h"
#include "query/nearest.h"

namespace {

constexpr const char* Command = "near";
constexpr int MaxNeighbours = 1000;

// ---------------------------------------------------------------------------
// Points
// ---------------------------------------------------------------------------

// Decimal degrees ("45.4667", "-0.5", with a decimal comma "45,4667" when
// commaDecimal) or degrees:minutes[:seconds] ("45:28:00", "9:11"), an
// optional sign in front. Nothing for anything else.
std::optional<double> degreesText(std::string_view s, bool commaDecimal) {
  double sign = 1;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    sign = s[0] == '-' ? -1 : 1;
    s.remove_prefix(1);
  }
  double parts[3] = {0, 0, 0};
  int count = 0;
  for (;;) {
    const std::size_t colon = s.find(':');
    std::string part(s.substr(0, colon));
    if (commaDecimal) std::replace(part.begin(), part.end(), ',', '.');
    // digits, then optionally '.' and digits: nothing else (no exponent, no sign)
    const std::size_t dot = part.find('.');
    const std::string_view whole = std::string_view(part).substr(0, dot);
    const std::string_view fraction =
        dot == std::string::npos ? "0" : std::string_view(part).substr(dot + 1);
    auto digits = [](std::string_view d) {
      return !d.empty() && d.size() <= 16 &&
             d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (count == 3 || !digits(whole) || !digits(fraction)) return std::nullopt;
    std::from_chars(part.data(), part.data() + part.size(), parts[count++]);
    if (colon == std::string_view::npos) break;
    s.remove_prefix(colon + 1);
  }
  if (count > 1 && (parts[1] >= 60 || parts[2] >= 60)) return std::nullopt;
  return sign * (parts[0] + parts[1] / 60 + parts[2] / 3600);
}

struct Point {
  double lat = 0, lon = 0;
};

std::optional<Point> pointOf(std::string_view latText, std::string_view lonText,
                             bool commaDecimal) {
  auto trim = [](std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::string_view();
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
  };
  const std::optional<double> lat = degreesText(trim(latText), commaDecimal);
  const std::optional<double> lon = degreesText(trim(lonText), commaDecimal);
  if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) return std::nullopt;
  return Point{*lat, *lon};
}

// A line "LAT LON": the two split at blanks, a tab or ';' when the line has
// any (a comma is then a decimal comma), otherwise at the one comma.
std::optional<Point> pointOfLine(std::string_view line) {
  const bool spaced = line.find_first_of(" \t;") != std::string_view::npos;
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  const char* separators = spaced ? " \t;" : ",";
  while (start <= line.size()) {
    const std::size_t end = line.find_first_of(separators, start);
    const std::string_view part =
        line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!part.empty()) parts.push_back(part);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (parts.size() != 2) return std::nullopt;
  return pointOf(parts[0], parts[1], spaced);
}

// ---------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------

struct Options {
  std::string dataDir;
  bool batch = false;
  std::vector<std::string> positional;  // LAT LON, or the batch FILE
  std::string latColumn, lonColumn;
  char delimiter = ',';
  int count = 1;
  bool german = false;
  TableFormat format = TableFormat::Tsv;
};

// A negative number ("-0.5", "-9:11") is a coordinate, not an option.
bool isOption(const std::string& a) {
  return a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9');
}

std::optional<Options> parseOptions(Args args, int* status) {
  Options o;
  if (!takeDataDirOption(Command, args, o.dataDir)) {
    *status = ExitUsage;
    return std::nullopt;
  }
  auto fail = [&](const std::string& what) {
    *status = usageError(Command, what);
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool valued = a == "-n" || a == "--lat-column" || a == "--lon-column" ||
                        a == "--format" || a == "--delimiter";
    if (valued && i + 1 >= args.size()) return fail(a + " needs a value");
    if (a == "--batch") {
      o.batch = true;
    } else if (a == "--german") {
      o.german = true;
    } else if (a == "-n") {
      const std::string& v = args[++i];
      char* end = nullptr;
      const long k = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || k < 1 || k > MaxNeighbours)
        return fail("-n is a count from 1 to " + std::to_string(MaxNeighbours));
      o.count = static_cast<int>(k);
    } else if (a == "--lat-column") {
      o.latColumn = args[++i];
    } else if (a == "--lon-column") {
      o.lonColumn = args[++i];
    } else if (a == "--format") {
      const std::optional<TableFormat> f = tableFormatNamed(args[++i]);
      if (!f) return fail("--format is tsv, csv or jsonl");
      o.format = *f;
    } else if (a == "--delimiter") {
      const std::optional<char> d = delimiterNamed(args[++i]);
      if (!d) return fail("--delimiter is one character, or tab");
      o.delimiter = *d;
    } else if (isOption(a)) {
      return fail("unknown option \"" + a.substr(0, 40) + "\"");
    } else {
      o.positional.push_back(a);
    }
  }
  if (!o.batch) {
    if (!o.latColumn.empty() || !o.lonColumn.empty() || o.delimiter != ',')
      return fail("--lat-column, --lon-column and --delimiter need --batch");
    if (o.positional.size() != 2) return fail("give LAT and LON (or --batch)");
  } else {
    if (o.positional.size() > 1) return fail("--batch reads one FILE (or standard input)");
    if (o.latColumn.empty() != o.lonColumn.empty())
      return fail("--lat-column and --lon-column go together");
    if (o.latColumn.empty() && o.delimiter != ',') return fail("--delimiter needs the columns");
  }
  return o;
}

std::optional<std::size_t> columnNamed(const Row& header, const std::string& name) {
  for (std::size_t i = 0; i < header.size(); ++i)
    if (header[i] == name) return i;
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------

const std::vector<const char*>& nearColumnNames() {
  static const std::vector<const char*> names = [] {
    std::vector<const char*> n = {"status", "rank", "distance_km"};
    n.insert(n.end(), PlaceColumnNames.begin(), PlaceColumnNames.end());
    return n;
  }();
  return names;
}

std::string kmText(double km) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", km);
  return buffer;
}

// The rows (or JSON line) of one point; point is nothing for a point that
// could not be read.
void writePoint(const DataSet& ds, RowWriter& out, const Row& input,
                const std::vector<std::string>& keys, bool linesInput,
                const std::optional<Point>& point, int count, uint8_t language) {
  std::vector<Neighbour> nearest;
  if (point) nearest = findNearest(ds, point->lat, point->lon, count, language);
  // missing: a sound point, but no name the language shows (an empty file)
  const char* status = !point ? "invalid point" : nearest.empty() ? "missing" : "found";
  std::vector<PlaceColumns> places;
  for (const Neighbour& n : nearest)
    places.push_back(placeColumns(n.municipality, readExtension(ds.extensionFile, n.municipality.nameIndex)));

  if (out.format() == TableFormat::JsonLines) {
    Json line = Json::object();
    if (linesInput && !input.empty()) {
      line["point"] = input[0];
    } else if (!input.empty()) {
      Json in = Json::object();
      for (std::size_t i = 0; i < input.size(); ++i)
        in[i < keys.size() ? keys[i] : "column " + std::to_string(i + 1)] = input[i];
      line["input"] = std::move(in);
    }
    line["status"] = status;
    if (point) {
      line["latitude"] = point->lat;
      line["longitude"] = point->lon;
    }
    Json list = Json::array();
    for (std::size_t r = 0; r < nearest.size(); ++r) {
      Json entry = Json::object();
      entry["rank"] = r + 1;
      entry["distance_km"] = std::round(nearest[r].km * 1000) / 1000;
      entry.update(placeJson(places[r]));
      list.push_back(std::move(entry));
    }
    line["nearest"] = std::move(list);
    out.writeJson(line);
    return;
  }
  std::vector<std::string_view> fields;
  if (nearest.empty()) {  // an invalid point, or nothing the language shows
    fields.assign(input.begin(), input.end());
    fields.push_back(status);
    fields.resize(fields.size() + 2 + PlaceColumnCount);
    out.writeRow(fields);
    return;
  }
  for (std::size_t r = 0; r < nearest.size(); ++r) {
    const std::string rank = std::to_string(r + 1), km = kmText(nearest[r].km);
    fields.assign(input.begin(), input.end());
    fields.push_back(status);
    fields.push_back(rank);
    fields.push_back(km);
    for (const std::string& t : places[r].text) fields.push_back(t);
    out.writeRow(fields);
  }
}

std::vector<std::string> jsonKeys(const Row& header) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < header.size(); ++i) {
    std::string key = header[i];
    for (const std::string& k : keys)
      if (k == key) key.clear();
    keys.push_back(key.empty() ? "column " + std::to_string(i + 1) : key);
  }
  return keys;
}

}  // namespace

int commandNear(const Args& args) {
  int status = 0;
  const std::optional<Options> o = parseOptions(args, &status);
  if (!o) return status;
  const uint8_t language = o->german ? LanguageGerman : LanguageItalian;

  if (!o->batch) {
    const std::optional<Point> point = pointOf(o->positional[0], o->positional[1], false);
    if (!point)
      return usageError(Command,
                        "LAT and LON are decimal degrees (45.4667) or degrees:minutes:seconds "
                        "(45:28:00), LAT within 90 and LON within 180");
    const DataSet ds = openBatchData(Command, o->dataDir);
    RowWriter out(stdout, o->format);
    writeHeader(out, {}, nearColumnNames());
    writePoint(ds, out, {}, {}, false, point, o->count, language);
    if (!out.finish()) {
      std::fprintf(stderr, "terrix-data %s: cannot write the output\n", Command);
      return 1;
    }
    return 0;
  }

  std::FILE* in = openBatchInput(Command, o->positional.empty() ? "" : o->positional[0], &status);
  if (in == nullptr) return status;
  const bool lines = o->latColumn.empty();
  RowReader reader(in, lines ? RowReader::Mode::Lines : RowReader::Mode::Csv, o->delimiter);
  Row header = {"point"};
  std::size_t latAt = 0, lonAt = 0;
  if (!lines) {
    if (!reader.next(header)) {
      closeBatchInput(in);
      std::fprintf(stderr, "terrix-data %s: the input has no header row\n", Command);
      return 1;
    }
    const std::optional<std::size_t> la = columnNamed(header, o->latColumn);
    const std::optional<std::size_t> lo = columnNamed(header, o->lonColumn);
    if (!la || !lo) {
      closeBatchInput(in);
      return usageError(Command,
                        "no column \"" + (!la ? o->latColumn : o->lonColumn) + "\" in the header");
    }
    latAt = *la;
    lonAt = *lo;
  }
  const DataSet ds = openBatchData(Command, o->dataDir);
  RowWriter out(stdout, o->format);
  out.flushEachRow(::isatty(::fileno(in)) == 1);  // someone typing: answer each line
  writeHeader(out, header, nearColumnNames());
  const std::vector<std::string> keys = jsonKeys(header);
  ProgressLine progress(Command);
  Row row;
  int64_t rows = 0;
  while (reader.next(row)) {
    ++rows;
    std::optional<Point> point;
    if (lines) {
      point = pointOfLine(row[0]);
    } else {
      if (row.size() < header.size()) row.resize(header.size());
      point = pointOf(row[latAt], row[lonAt], o->delimiter != ',');
    }
    writePoint(ds, out, row, keys, lines, point, o->count, language);
    progress.tick(rows);
  }
  progress.finish(rows);
  return finishBatch(Command, reader, in, out);
}
