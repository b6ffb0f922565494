// Batch runs: the row loop, and the chunk pipeline of many threads.
#include "batch/batch_run.h"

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

  bool isDone(const Chunk& chunk) {
    std::lock_guard<std::mutex> lock(mutex_);
    return chunk.done;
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

  const std::size_t maxInFlight = maxChunksInFlight(options.jobs);
  std::vector<std::unique_ptr<Chunk>> spare;
  std::deque<std::unique_ptr<Chunk>> inFlight;  // in input order
  ChunkPipeline pipeline(options.jobs, makeAnswerer);
  auto writeFront = [&]() {
    std::unique_ptr<Chunk> chunk = std::move(inFlight.front());
    inFlight.pop_front();
    out.writeText(chunk->out.text());
    chunk->out.text().clear();
    chunk->done = false;  // no worker holds it any more
    spare.push_back(std::move(chunk));
  };
  for (bool more = true; more && !out.failed();) {
    std::unique_ptr<Chunk> chunk;
    if (!spare.empty()) {
      chunk = std::move(spare.back());
      spare.pop_back();
    } else {
      chunk = std::make_unique<Chunk>(out.format());
    }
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
    if (chunk->count == 0) {
      spare.push_back(std::move(chunk));
      break;
    }
    pipeline.submit(chunk.get());
    inFlight.push_back(std::move(chunk));
    while (!inFlight.empty() && pipeline.isDone(*inFlight.front())) writeFront();
    if (inFlight.size() >= maxInFlight) {  // the reader waits for the writer
      pipeline.waitDone(*inFlight.front());
      writeFront();
    }
    if (reader.wouldWait()) {  // about to wait for input: what is answered goes out first
      while (!inFlight.empty()) {
        pipeline.waitDone(*inFlight.front());
        writeFront();
      }
    }
  }
  while (!inFlight.empty()) {
    pipeline.waitDone(*inFlight.front());
    writeFront();
  }
  return rows;
}
