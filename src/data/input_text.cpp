// A builder's input read whole within a bound (see input_text.h).
#include "data/input_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "base/interrupt.h"

int readInputText(const std::string& path, std::size_t maxBytes, std::size_t maxLineBytes,
                  std::string& text, std::string& error) {
  const InterruptGuard guard;
  text.clear();
  auto stopped = [&] {
    error = path + ": interrupted by signal " + std::to_string(interruptingSignal());
    text.clear();
    return 128 + interruptingSignal();
  };
  int fd;
  while ((fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC)) < 0 && errno == EINTR)
    if (interruptingSignal() != 0) return stopped();
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return 2;
  }
  std::vector<char> block(65536);
  int status = 0;
  std::size_t lineBytes = 0;  // of the line not yet ended
  int64_t line = 1;
  try {
    for (;;) {
      if (interruptingSignal() != 0) {
        status = stopped();
        break;
      }
      const ssize_t n = ::read(fd, block.data(), block.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = path + ": " + std::strerror(errno);
        status = 2;
        break;
      }
      if (n == 0) break;
      if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
        error = path + ": longer than " + std::to_string(maxBytes) + " bytes: not read";
        status = 1;
        break;
      }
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
  ::close(fd);
  if (status != 0) std::string().swap(text);
  return status;
}
