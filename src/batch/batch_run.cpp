// Batch runs: the row loop, and the chunk pipeline of many threads with
// a writer thread of its own.
#include "batch/batch_run.h"

#include <atomic>
#include <cassert>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Chunk {
  explicit Chunk(TableFormat format) : out(nullptr, format) {}
  std::vector<Row> rows;  // rows[0..count-1] are this chunk's; the rest kept for reuse
  std::size_t count = 0;
  RowWriter out;  // the answers, in memory
  bool done = false;
};

// The shared state of the workers and the calling thread.
class ChunkPipeline {
 public:
  ChunkPipeline(int jobs, const std::function<std::unique_ptr<RowAnswerer>()>& makeAnswerer) {
    for (int i = 0; i < jobs; ++i) answerers_.push_back(makeAnswerer());
    for (int i = 0; i < jobs; ++i)
      threads_.emplace_back([this, i] { work(*answerers_[static_cast<std::size_t>(i)]); });
  }
  ~ChunkPipeline() { stop(); }
  ChunkPipeline(const ChunkPipeline&) = delete;
  ChunkPipeline& operator=(const ChunkPipeline&) = delete;

  void submit(Chunk* chunk) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(chunk);
    }
    workAvailable_.notify_one();
  }

  void waitDone(const Chunk& chunk) {
    std::unique_lock<std::mutex> lock(mutex_);
    chunkDone_.wait(lock, [&chunk] { return chunk.done; });
  }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    workAvailable_.notify_all();
    for (std::thread& t : threads_)
      if (t.joinable()) t.join();
  }

 private:
  void work(RowAnswerer& answerer) {
    for (;;) {
      Chunk* chunk = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        workAvailable_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, nothing left
        chunk = queue_.front();
        queue_.pop_front();
      }
      for (std::size_t i = 0; i < chunk->count; ++i) answerer.answerRow(chunk->rows[i], chunk->out);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        chunk->done = true;
      }
      chunkDone_.notify_all();
    }
  }

  std::vector<std::unique_ptr<RowAnswerer>> answerers_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable workAvailable_, chunkDone_;
  std::deque<Chunk*> queue_;  // submitted, not yet taken
  bool stopping_ = false;
};

}  // namespace

int defaultBatchJobs() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

int64_t runBatch(RowReader& reader, RowWriter& out, const BatchRunOptions& options,
                 const std::function<std::unique_ptr<RowAnswerer>()>& makeAnswerer,
                 const std::function<void(const Row&, int64_t)>& onRead) {
  assert(options.jobs >= 1 && options.chunkRows >= 1);
  int64_t rows = 0;
  if (options.jobs == 1) {
    const std::unique_ptr<RowAnswerer> answerer = makeAnswerer();
    Row row;
    while (!out.failed() && reader.next(row)) {
      onRead(row, ++rows);
      answerer->answerRow(row, out);
    }
    return rows;
  }

  // The chunks go to the writer thread in input order; it writes each one
  // out once its answers are done (only it touches out until it ends) and
  // gives it back for reuse, so that reading and writing overlap.
  const std::size_t maxInFlight = maxChunksInFlight(options.jobs);
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::unique_ptr<Chunk>> inFlight;  // in input order
  std::vector<std::unique_ptr<Chunk>> spare;
  bool closed = false;                   // no more chunks come
  std::atomic<bool> writeFailed{false};  // out.failed(), for the reader
  ChunkPipeline pipeline(options.jobs, makeAnswerer);
  std::thread writer([&]() {
    for (;;) {
      Chunk* front = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return !inFlight.empty() || closed; });
        if (inFlight.empty()) return;  // closed, all written
        front = inFlight.front().get();
      }
      pipeline.waitDone(*front);
      out.writeText(front->out.text());
      front->out.text().clear();
      front->done = false;  // no worker holds it any more
      writeFailed.store(out.failed());
      {
        std::lock_guard<std::mutex> lock(mutex);
        spare.push_back(std::move(inFlight.front()));
        inFlight.pop_front();
      }
      changed.notify_all();
    }
  });
  for (bool more = true; more && !writeFailed.load();) {
    std::unique_ptr<Chunk> chunk;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (!spare.empty()) {
        chunk = std::move(spare.back());
        spare.pop_back();
      }
    }
    if (!chunk) chunk = std::make_unique<Chunk>(out.format());
    chunk->count = 0;
    // Whole chunks while rows are there; a part when the input makes us wait.
    while (chunk->count < options.chunkRows && (chunk->count == 0 || !reader.wouldWait())) {
      if (chunk->rows.size() == chunk->count) chunk->rows.emplace_back();
      if (!reader.next(chunk->rows[chunk->count])) {
        more = false;
        break;
      }
      onRead(chunk->rows[chunk->count], ++rows);
      ++chunk->count;
    }
    if (chunk->count == 0) break;
    pipeline.submit(chunk.get());
    const bool inputWaits = more && reader.wouldWait();
    std::unique_lock<std::mutex> lock(mutex);
    inFlight.push_back(std::move(chunk));
    changed.notify_all();
    // The reader waits for the writer; and about to wait for input, it lets
    // what is answered go out first.
    changed.wait(lock, [&] { return inFlight.size() < maxInFlight; });
    if (inputWaits) changed.wait(lock, [&] { return inFlight.empty(); });
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    closed = true;
  }
  changed.notify_all();
  writer.join();
  return rows;
}
