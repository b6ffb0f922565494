// The batch commands' input, data, progress line and header.
#include "apps/terrix-data/batch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/fatal.h"
#include "base/output_file.h"
#include "data/extension_file.h"
#include "data/records.h"
#include "query/keys_file.h"

std::FILE* openBatchInput(const char* command, const std::string& path, int* status) {
  if (path.empty() || path == "-") return stdin;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    // Copied at once, since the fprintf below may change errno before ioErrorNumber needs it.
    const int e = errno;
    std::fprintf(stderr, "terrix-data %s: %s: %s\n", command, path.c_str(), std::strerror(e));
    *status = ioErrorNumber(e);
  }
  return in;
}

// Takes what openBatchInput returned, null included; standard input is left open because it was
// not opened here.
void closeBatchInput(std::FILE* in) {
  if (in != nullptr && in != stdin) std::fclose(in);
}

DataSet openBatchData(const char* command, const std::string& dir, bool keys, bool nearest,
                      bool suggestions) {
  DataSet ds = openDataSet(  // fatal when missing
      dir, DataSetRequest{
               .keys = keys, .extension = true, .nearest = nearest, .suggestions = suggestions});
  if (ds.extension == ExtensionState::Refused)
    std::fprintf(stderr, "terrix-data %s: %s; its columns stay empty\n", command,
                 ds.extensionWhy.c_str());
  return ds;
}

void closeBatchData(DataSet& ds) {
  closeDataSet(ds);
}

ProgressLine::ProgressLine(const char* command)
    : command_(command), enabled_(::isatty(STDERR_FILENO) == 1) {
  start_ = lastShown_ = std::chrono::steady_clock::now();
}

void ProgressLine::show(int64_t rows, bool last) {
  const auto now = std::chrono::steady_clock::now();
  // The first line waits until one second after the start, later ones until 250 ms after the line
  // before: with a line shown at 1.2 s, the next comes at 1.45 s or later. last skips both waits.
  if (!last &&
      (now - start_ < std::chrono::seconds(1) || now - lastShown_ < std::chrono::milliseconds(250)))
    return;
  lastShown_ = now;
  shown_ = true;
  std::fprintf(stderr, "\rterrix-data %s: %lld rows%s", command_, static_cast<long long>(rows),
               last ? "\n" : "");
  std::fflush(stderr);
}

void ProgressLine::finish(int64_t rows) {
  if (shown_) show(rows, true);  // the final count, on the line the count was on
}

BatchOutput::BatchOutput(const std::string& path) : path_(path) {
  if (path_.empty()) return;
  stream_ = ::open_memstream(&bytes_, &size_);
  if (stream_ == nullptr) fatalIoError(errno, path_.c_str(), "writing");  // out of memory
}

BatchOutput::~BatchOutput() {
  // stream_ is still stdout for an empty path and null after commit; otherwise it is closed before
  // bytes_ is freed, as closing it can still write to that buffer.
  if (stream_ != stdout && stream_ != nullptr) std::fclose(stream_);
  std::free(bytes_);
}

bool BatchOutput::commit(const char* command, bool ok) {
  if (path_.empty()) return ok;
  // open_memstream brings bytes_ and size_ up to date only on a flush or close, so the stream is
  // closed before they are read.
  const bool flushed = std::fclose(stream_) == 0;
  // Keeps the destructor from closing the stream a second time.
  stream_ = nullptr;
  if (!ok) return false;  // nothing of a failed run is written
  std::string error;
  if (!flushed || !replaceOutputFile(path_, std::string_view(bytes_, size_), error)) {
    std::fprintf(stderr, "terrix-data %s: %s\n", command,
                 error.empty() ? "cannot keep the output" : error.c_str());
    return false;
  }
  return true;
}

int finishBatch(const char* command, DataSet& ds, const RowReader& reader, std::FILE* in,
                RowWriter& out, BatchOutput* file) {
  const bool readFailed = reader.readError();
  closeBatchInput(in);
  closeBatchData(ds);
  // Comes before commit, which closes the stream: rows that out still holds could not reach the
  // file afterwards.
  const bool written = out.finish();
  // -o FILE is written only for a run that succeeds: not after a read error,
  // nor for an input refused part of the way (the rows before it).
  const bool sound = written && !readFailed && reader.inputFault().empty();
  // commit is called for a failed run too, to close the stream and drop the rows. It returns false
  // then as well, so sound is tested again: only a commit that failed by itself returns here, and
  // the other failures go on to their own messages below.
  if (file != nullptr && !file->commit(command, sound) && sound)
    return 1;  // the run was sound, the file could not be written (said)
  if (!written) {
    std::fprintf(stderr, "terrix-data %s: cannot write the output\n", command);
    return 1;
  }
  if (!reader.inputFault().empty()) {
    std::fprintf(stderr, "terrix-data %s: the input is refused from %s\n", command,
                 reader.inputFault().c_str());
    return 1;
  }
  if (readFailed) {
    std::fprintf(stderr, "terrix-data %s: the input could not be read to its end\n", command);
    return 1;
  }
  return 0;
}
