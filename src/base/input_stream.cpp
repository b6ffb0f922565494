// Inputs that an ending signal always stops (see input_stream.h).
#include "base/input_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/interrupt.h"

InputStream::~InputStream() {
  if (fd_ >= 0) ::close(fd_);
}

int InputStream::open(const std::string& path) {
  if (interruptingSignal() != 0) return EINTR;
  // Without O_NONBLOCK the open of a FIFO waits for a writer, and a signal
  // noted just before it would be missed.
  int fd;
  while ((fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) < 0 &&
         errno == EINTR)
    if (interruptingSignal() != 0) return EINTR;
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int failed = errno;
    ::close(fd);
    return failed;
  }
  fd_ = fd;
  waits_ = !S_ISREG(st.st_mode);
  if (!waits_) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return 0;
}

ssize_t InputStream::read(char* buffer, std::size_t size) {
  for (;;) {
    if (interruptingSignal() != 0) {
      errno = EINTR;
      return -1;
    }
    // A FIFO opened without blocking reads as ended while no writer has
    // come yet; the wait comes first, until there are bytes or the last
    // writer has gone.
    if (waits_ && !waitUntilReadable(fd_)) {
      errno = EINTR;
      return -1;
    }
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return n;
    if (errno != EINTR && errno != EAGAIN) return -1;
  }
}
