// The standard descriptors at start and standard output at the end (see
// standard_streams.h).
#include "base/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/fatal.h"

void makeStandardDescriptorsSafe() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;  // open
    const int opened = ::open("/dev/null", O_RDONLY | O_NOCTTY);
    if (opened == fd) continue;  // the lowest free descriptor is this one
    if (opened >= 0 && ::dup2(opened, fd) == fd) {
      ::close(opened);
      continue;
    }
    ::_exit(1);  // nothing can be said: no descriptor to say it on
  }
}

int finishStandardOutput(int status) {
  errno = 0;
  const bool earlier = std::ferror(stdout) != 0;
  int e = std::fflush(stdout) != 0 ? errno : 0;
  if (std::fclose(stdout) != 0 && e == 0 && !earlier) e = errno != 0 ? errno : EIO;
  if (e == 0 && !earlier) return status;
  std::fprintf(stderr, "%s: cannot write standard output: %s\n", programName(),
               e != 0 ? std::strerror(e) : "a write failed");
  return status == 0 ? 1 : status;
}
