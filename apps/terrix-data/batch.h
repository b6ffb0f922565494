// What the batch commands (find --batch, near) share: their input, their
// data directory opened for many lookups, the progress line.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "apps/terrix-data/commands.h"
#include "batch/batch_run.h"
#include "batch/table_io.h"

int commandFindBatch(const Args& args);  // find --batch ...

// The batch input: path, or standard input for "" and "-". Null after an
// error line (the status is then in *status: the I/O error number).
std::FILE* openBatchInput(const char* command, const std::string& path, int* status);
void closeBatchInput(std::FILE* in);

// Both record files of dir opened (fatal when one is missing), the keys
// file unless keys is false, and terrix.ext when it is there: a file that is
// there but cannot be used is reported and its columns stay empty. nearest
// builds the nearest-comune index, suggestions the index of suggestions for
// misspellings.
DataSet openBatchData(const char* command, const std::string& dir, bool keys = true,
                      bool nearest = false, bool suggestions = false);
void closeBatchData(DataSet& ds);

// Where a batch writes: standard output, or with -o FILE that file, written
// whole (replaceOutputFile) only once the run has succeeded, so a failed
// run leaves no file of that name behind, neither empty nor half-written.
// Until then the rows are kept in memory.
class BatchOutput {
 public:
  explicit BatchOutput(const std::string& path);  // "": standard output
  BatchOutput(const BatchOutput&) = delete;
  BatchOutput& operator=(const BatchOutput&) = delete;
  ~BatchOutput();
  std::FILE* stream() const { return stream_; }
  // After the run: with ok, the file written (false, with a message on
  // standard error, when it cannot be); without, the rows dropped.
  bool commit(const char* command, bool ok);

 private:
  std::string path_;
  std::FILE* stream_ = stdout;
  char* bytes_ = nullptr;
  std::size_t size_ = 0;
};

// The end of a batch run: input and data files closed, the output flushed.
// 0, or 1 with a line on standard error when the output could not be
// written or the input not read to its end; file, when given, is then
// committed (written only when the run succeeded).
int finishBatch(const char* command, DataSet& ds, const RowReader& reader, std::FILE* in,
                RowWriter& out, BatchOutput* file = nullptr);

// The threads of a batch run: jobs when --jobs gave it, else one for each
// core (the data set is read from every thread at once).
inline int batchJobs(int jobs) {
  return jobs > 0 ? jobs : defaultBatchJobs();
}

// A count of rows on standard error, rewritten in place, when standard
// error is a terminal and the run has taken more than a second.
class ProgressLine {
 public:
  explicit ProgressLine(const char* command);
  void tick(int64_t rows) {
    if (enabled_ && (rows & 4095) == 0) show(rows, false);
  }
  void finish(int64_t rows);

 private:
  void show(int64_t rows, bool last);
  const char* command_;
  bool enabled_ = false;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_, lastShown_;
};
