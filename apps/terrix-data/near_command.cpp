// terrix-data near: the command line, one point or the run of the batch
// engine (batch/near_batch.h) over the input, in input order.
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "apps/terrix-data/batch.h"
#include "batch/batch_run.h"
#include "batch/columns.h"
#include "batch/near_batch.h"
#include "query/language.h"

namespace {

constexpr const char* Command = "near";
constexpr int MaxNeighbours = 1000;

// ---------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------

struct Options {
  std::string dataDir;
  bool batch = false;
  std::vector<std::string> positional;  // LAT LON, or the batch FILE
  std::string latColumn, lonColumn;
  std::string output;  // -o, with --batch: "" for standard output
  char delimiter = ',';
  int count = 1;
  bool german = false;
  TableFormat format = TableFormat::Tsv;
  int jobs = 0;  // --jobs N; 0: not given (batchJobs)
};

}  // namespace

namespace {

// The options of line (command_table.cpp declares them: the batch's only
// with --batch); nothing, after a usage error with *status set, when they
// cannot be used.
std::optional<Options> parseOptions(const CommandLine& line, int* status) {
  Options o;
  o.dataDir = dataDirOf(line);
  o.batch = line.mode != nullptr;
  auto fail = [&](const std::string& what) {
    *status = usageError(Command, what);
    return std::nullopt;
  };
  for (const auto& [name, value] : line.given) {
    if (name == "-o") {
      o.output = value;
    } else if (name == "--german") {
      o.german = true;
    } else if (name == "-n") {
      char* end = nullptr;
      const long k = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || k < 1 || k > MaxNeighbours)
        return fail("-n is a count from 1 to " + std::to_string(MaxNeighbours));
      o.count = static_cast<int>(k);
    } else if (name == "--jobs") {
      if (!jobsArgument(Command, value, &o.jobs)) {
        *status = ExitUsage;
        return std::nullopt;
      }
    } else if (name == "--lat-column") {
      o.latColumn = value;
    } else if (name == "--lon-column") {
      o.lonColumn = value;
    } else if (name == "--format") {
      o.format = tableFormatNamed(value).value();  // one of the declared choices
    } else if (name == "--delimiter") {
      const std::optional<char> d = delimiterNamed(value);
      if (!d) return fail("--delimiter is one character, or tab");
      o.delimiter = *d;
    }
  }
  o.positional = line.operands;
  if (o.batch) {
    if (o.latColumn.empty() != o.lonColumn.empty())
      return fail("--lat-column and --lon-column go together");
    if (o.latColumn.empty() && o.delimiter != ',') return fail("--delimiter needs the columns");
  }
  return o;
}

// A point whose answer lies far away while the point read the other way
// round lies in Italy: said on standard error (the rows have status far).
void warnIfSwapped(const DataSet& ds, const Point& point, uint8_t language) {
  const std::vector<Neighbour> nearest = findNearest(ds, point.lat, point.lon, 1, language);
  if (!looksSwapped(point, nearest)) return;
  std::fprintf(stderr,
               "terrix-data %s: the nearest comune is %.0f km from %.4f %.4f; read the other "
               "way round, %.4f %.4f lies in Italy: are latitude and longitude swapped?\n",
               Command, nearest.front().km, point.lat, point.lon, point.lon, point.lat);
}

}  // namespace

int commandNear(const CommandLine& line) {
  int status = 0;
  const std::optional<Options> o = parseOptions(line, &status);
  if (!o) return status;
  const uint8_t language = o->german ? LanguageGerman : LanguageItalian;

  if (!o->batch) {
    const std::optional<Point> point = pointOf(o->positional[0], o->positional[1], false);
    if (!point && !refuseMinuteOf60(Command, o->positional[0], o->positional[1])) return ExitUsage;
    if (!point)
      return usageError(Command,
                        "LAT and LON are decimal degrees (45.4667) or degrees:minutes:seconds "
                        "(45:28:00), LAT within 90 and LON within 180");
    DataSet ds = openBatchData(Command, o->dataDir, true, true);
    RowWriter out(stdout, o->format);
    writeHeader(out, {}, nearColumnNames());
    NearPlaces places;
    writeNearest(ds, out, places, {}, {}, false, point, o->count, language);
    warnIfSwapped(ds, *point, language);
    closeBatchData(ds);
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
  NearBatchSetup setup;
  setup.linesInput = lines;
  setup.commaDecimal = o->delimiter != ',';
  setup.count = o->count;
  setup.language = language;
  Row& header = setup.header;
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
    setup.latAt = *la;
    setup.lonAt = *lo;
  }
  DataSet ds = openBatchData(Command, o->dataDir, true, true);
  BatchOutput file(o->output);
  RowWriter out(file.stream(), o->format);
  const bool typing = ::isatty(::fileno(in)) == 1;
  out.flushEachRow(typing);  // someone typing: answer each line
  const NearBatch first(ds, setup);
  first.writeHeader(out);
  BatchRunOptions run;
  run.jobs = typing ? 1 : batchJobs(o->jobs);  // the data set is read from every thread at once
  ProgressLine progress(Command);
  const int64_t rows = runBatch(
      reader, out, run, [&first] { return first.sibling(); },
      [&progress](const Row&, int64_t n) { progress.tick(n); });
  progress.finish(rows);
  return finishBatch(Command, ds, reader, in, out, &file);
}
