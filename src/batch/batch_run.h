// A batch run: every row of the input answered, on one thread or on many,
// and the answers written in input order.
//
// On many threads the calling thread reads the rows into chunks and a
// writer thread writes the chunks' answers out, in input order, while the
// reading goes on; each worker answers whole chunks with its own
// RowAnswerer (its own caches) into the chunk's own buffer. At most
// MaxChunksInFlight(jobs) chunks exist at once, each of at most chunkRows
// rows: memory is bounded whatever the input's length, and a slow writer
// holds the reader back. A chunk ends early when the input has no further
// row ready (RowReader::wouldWait), and what is answered is written before
// the reader waits: rows that come in slowly are answered as they come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "batch/table_io.h"

// What answers rows on one thread: FindBatch, NearBatch.
class RowAnswerer {
 public:
  virtual ~RowAnswerer() = default;
  // Writes row's answer to out; may change row (padded to the header).
  virtual void answerRow(Row& row, RowWriter& out) = 0;
};

struct BatchRunOptions {
  int jobs = 1;                 // threads answering; 1: the calling thread, row after row
  std::size_t chunkRows = 512;  // rows a chunk holds at most
};

// The threads a batch uses when not told: one for each core.
int defaultBatchJobs();

// Chunks at most in memory at once for jobs threads.
constexpr std::size_t maxChunksInFlight(int jobs) {
  return 2 * static_cast<std::size_t>(jobs) + 2;
}

// Reads every row of reader and writes its answer to out, in input order.
// onRead(row, n) sees each row in the calling thread as it is read (n
// counts from 1), before it is answered: for warnings and a progress line.
// makeAnswerer is called in the calling thread, once for each thread that
// answers. Stops reading once a write to out has failed (nothing more can
// reach the output). Returns the number of rows read.
int64_t runBatch(RowReader& reader, RowWriter& out, const BatchRunOptions& options,
                 const std::function<std::unique_ptr<RowAnswerer>()>& makeAnswerer,
                 const std::function<void(const Row&, int64_t)>& onRead);
