// terrix-data find --batch: the command line and the run of the batch
// engine (batch/find_batch.h) over the input, in input order, none dropped.
#include <unistd.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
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
  std::string column, provinceColumn, codeColumn, capColumn;
  std::string output;  // -o: "" for standard output
  char delimiter = ',';
  TableFormat format = TableFormat::Tsv;
  bool exact = false;  // stored names only, as an indexed join would find them
  bool noSuggestions = false;
  int jobs = 0;  // --jobs N; 0: not given (batchJobs)
};

}  // namespace

namespace {

// The options of line (command_table.cpp declares them); nothing, after a
// usage error with *status set, when they cannot be used.
std::optional<Options> parseOptions(const CommandLine& line, int* status) {
  Options o;
  o.dataDir = dataDirOf(line);
  for (const auto& [name, value] : line.given) {
    if (name == "--exact") {
      o.exact = true;
    } else if (name == "-o") {
      o.output = value;
    } else if (name == "--no-suggestions") {
      o.noSuggestions = true;
    } else if (name == "--jobs") {
      if (!jobsArgument(Command, value, &o.jobs)) {
        *status = ExitUsage;
        return std::nullopt;
      }
    } else if (name == "--column") {
      o.column = value;
    } else if (name == "--province-column") {
      o.provinceColumn = value;
    } else if (name == "--code-column") {
      o.codeColumn = value;
    } else if (name == "--cap-column") {
      o.capColumn = value;
    } else if (name == "--format") {
      o.format = tableFormatNamed(value).value();  // one of the declared choices
    } else if (name == "--delimiter") {
      const std::optional<char> d = delimiterNamed(value);
      if (!d) {
        *status = usageError(Command, "--delimiter is one character, or tab");
        return std::nullopt;
      }
      o.delimiter = *d;
    }
  }
  if (!line.operands.empty()) o.input = line.operands[0];  // one at most
  if (o.column.empty() && o.codeColumn.empty() &&
      (!o.provinceColumn.empty() || !o.capColumn.empty() || o.delimiter != ',')) {
    *status = usageError(Command,
                         "--province-column, --cap-column and --delimiter need --column or "
                         "--code-column");
    return std::nullopt;
  }
  return o;
}

}  // namespace

int commandFindBatch(const CommandLine& line) {
  int status = 0;
  const std::optional<Options> o = parseOptions(line, &status);
  if (!o) return status;
  std::FILE* in = openBatchInput(Command, o->input, &status);
  if (in == nullptr) return status;
  const bool lines = o->column.empty() && o->codeColumn.empty();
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
    // Each column asked for, and where it is in the header.
    const std::pair<const std::string*, std::optional<std::size_t>*> asked[] = {
        {&o->column, nullptr},
        {&o->codeColumn, &setup.codeAt},
        {&o->provinceColumn, &setup.provinceAt},
        {&o->capColumn, &setup.capAt}};
    std::optional<std::size_t> nameAt;
    for (const auto& [name, at] : asked) {
      if (name->empty()) continue;
      std::optional<std::size_t>& where = at != nullptr ? *at : nameAt;
      where = columnNamed(header, *name);
      if (!where) {
        closeBatchInput(in);
        return usageError(Command,
                          "no column \"" + *name + "\" in the header: " + headerList(header));
      }
    }
    setup.namesRead = nameAt.has_value();
    setup.nameAt = nameAt.value_or(0);
  }

  // The progress line's first second counts from here: opening the data is waited for too.
  ProgressLine progress(Command);
  const bool suggest = !o->exact && !o->noSuggestions;
  DataSet ds = openBatchData(Command, o->dataDir, !o->exact, false, suggest);
  if (suggest) setup.suggestions = &ds.suggestions;
  BatchOutput file(o->output);
  RowWriter out(file.stream(), o->format);
  const bool typing = ::isatty(::fileno(in)) == 1;
  out.flushEachRow(typing);  // someone typing: answer each line
  BatchRunOptions run;
  run.jobs = typing ? 1 : batchJobs(o->jobs);  // the data set is read from every thread at once
  const FindBatch first(ds, setup);
  first.writeHeader(out);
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
