// terrix-data find --batch: the command line and the run of the batch
// engine (batch/find_batch.h) over the input, in input order, none dropped.
#include <unistd.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "apps/terrix-data/batch.h"
#include "batch/batch_run.h"
#include "batch/columns.h"
#include "batch/find_batch.h"

namespace {

constexpr const char* Command = "find";

// ---------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------

struct Options {
  std::string dataDir;
  std::string input;  // "" or "-": standard input
  std::string column, provinceColumn;
  std::string output;  // -o: "" for standard output
  char delimiter = ',';
  TableFormat format = TableFormat::Tsv;
  bool exact = false;  // stored names only, as an indexed join would find them
  int jobs = defaultBatchJobs();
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
    const bool valued = a == "--column" || a == "--province-column" || a == "--format" ||
                        a == "--delimiter" || a == "--jobs" || a == "-o";
    if (valued && i + 1 >= args.size()) {
      *status = usageError(Command, a + " needs a value");
      return std::nullopt;
    }
    if (a == "-o") {
      o.output = args[++i];
      continue;
    }
    if (a == "--batch") continue;
    if (a == "--exact") {
      o.exact = true;
      continue;
    }
    if (a == "--jobs") {
      if (!jobsArgument(Command, args[++i], &o.jobs)) {
        *status = ExitUsage;
        return std::nullopt;
      }
    } else if (a == "--column") {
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

}  // namespace

int commandFindBatch(const Args& args) {
  int status = 0;
  const std::optional<Options> o = parseOptions(args, &status);
  if (!o) return status;
  std::FILE* in = openBatchInput(Command, o->input, &status);
  if (in == nullptr) return status;
  const bool lines = o->column.empty();
  RowReader reader(in, lines ? RowReader::Mode::Lines : RowReader::Mode::Csv, o->delimiter);

  FindBatchSetup setup;
  setup.linesInput = lines;
  setup.exact = o->exact;
  Row& header = setup.header;
  if (!lines) {
    if (!reader.next(header)) {
      closeBatchInput(in);
      std::fprintf(stderr, "terrix-data %s: the input has no header row\n", Command);
      return 1;
    }
    const std::optional<std::size_t> n = columnNamed(header, o->column);
    if (o->provinceColumn.size()) setup.provinceAt = columnNamed(header, o->provinceColumn);
    if (!n || (!o->provinceColumn.empty() && !setup.provinceAt)) {
      closeBatchInput(in);
      return usageError(Command, "no column \"" + (!n ? o->column : o->provinceColumn) +
                                     "\" in the header: " + headerList(header));
    }
    setup.nameAt = *n;
  }

  DataSet ds = openBatchData(Command, o->dataDir, true, !o->exact);
  BatchOutput file(o->output);
  RowWriter out(file.stream(), o->format);
  const bool typing = ::isatty(::fileno(in)) == 1;
  out.flushEachRow(typing);  // someone typing: answer each line
  std::mutex dataLock;
  BatchRunOptions run;
  run.jobs = typing ? 1 : o->jobs;
  if (run.jobs > 1) setup.dataLock = &dataLock;
  const FindBatch first(setup);
  first.writeHeader(out);
  ProgressLine progress(Command);
  bool warnedWidth = false;
  const int64_t rows = runBatch(
      reader, out, run, [&first] { return first.sibling(); },
      [&](const Row& row, int64_t n) {
        if (!lines && row.size() > header.size() && !warnedWidth) {
          std::fprintf(stderr,
                       "terrix-data %s: row %lld has %zu fields, the header %zu; its extra "
                       "fields are kept before the answer\n",
                       Command, static_cast<long long>(n), row.size(), header.size());
          warnedWidth = true;
        }
        progress.tick(n);
      });
  progress.finish(rows);
  return finishBatch(Command, ds, reader, in, out, &file);
}
