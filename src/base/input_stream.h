// A builder's input opened and read so that an ending signal noted under an
// InterruptGuard (base/interrupt.h) always stops it, even one that comes
// just before a blocking wait: a FIFO still without a writer, a pipe that
// stays silent.
//
// A regular file is read as it is. Anything else (a FIFO, a pipe reached
// through /dev/stdin, a device) is opened without blocking and waited on
// with the ending signals held back until the wait itself begins, so that
// none slips in between the check and the wait. A FIFO is still read as a
// stream reader reads it: the build waits for a writer and reads to its end.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

class InputStream {
 public:
  InputStream() = default;
  ~InputStream();
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;

  // 0, or the errno of a failed open (EINTR when an ending signal was noted).
  int open(const std::string& path);

  // The bytes read into buffer, 0 at the end, -1 with errno set (EINTR when
  // an ending signal was noted: the caller stops).
  ssize_t read(char* buffer, std::size_t size);

 private:
  int fd_ = -1;
  bool waits_ = false;  // not a regular file: wait before each read
};
