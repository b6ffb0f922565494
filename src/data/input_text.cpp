// A builder's input read whole within a bound (see input_text.h).
#include "data/input_text.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "base/input_stream.h"
#include "base/interrupt.h"

// Gathers a stream block by block, adding a block to text only once the total size and the lines
// in it have passed their bounds. Line length is counted across block borders, so a long line is
// caught even when it spans several reads. On every failure status text comes back empty.
int readInputText(const std::string& path, std::size_t maxBytes, std::size_t maxLineBytes,
                  std::string& text, std::string& error) {
  const InterruptGuard guard;
  text.clear();
  auto stopped = [&] {
    error = path + ": interrupted by signal " + std::to_string(interruptingSignal());
    text.clear();
    return 128 + interruptingSignal();
  };
  InputStream input;
  if (const int failed = input.open(path); failed != 0) {
    if (failed == EINTR) return stopped();
    error = path + ": " + std::strerror(failed);
    return 2;
  }
  std::vector<char> block(65536);
  int status = 0;
  std::size_t lineBytes = 0;  // of the line not yet ended
  int64_t line = 1;
  try {
    for (;;) {
      const ssize_t n = input.read(block.data(), block.size());
      if (n < 0 && errno == EINTR) {
        status = stopped();
        break;
      }
      if (n < 0) {
        error = path + ": " + std::strerror(errno);
        status = 2;
        break;
      }
      if (n == 0) break;
      // Tested before the append, so text never grows past the bound; an input of exactly maxBytes
      // still passes.
      if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
        error = path + ": longer than " + std::to_string(maxBytes) + " bytes: not read";
        status = 1;
        break;
      }
      // Stops at the first line that is too long, which keeps its number in the message.
      for (ssize_t i = 0; i < n && status == 0; ++i) {
        if (block[static_cast<std::size_t>(i)] == '\n') {
          lineBytes = 0;
          ++line;
        } else if (++lineBytes > maxLineBytes) {
          error = path + ": line " + std::to_string(line) + ": longer than " +
                  std::to_string(maxLineBytes) + " bytes";
          status = 1;
        }
      }
      if (status != 0) break;
      text.append(block.data(), static_cast<std::size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    error = path + ": out of memory after " + std::to_string(text.size()) + " bytes";
    status = 1;
  }
  // Swapping with a temporary gives the memory back as well, where clear may keep the capacity.
  if (status != 0) std::string().swap(text);
  return status;
}
