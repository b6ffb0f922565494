// Output files written whole through a locked temporary (see output_file.h).
//
// A leftover is told from a temporary being written by its lock: the writer
// takes flock(LOCK_EX) on its temporary as soon as mkstemp has made it, and
// a cleaner removes a temporary only while it holds that lock itself. The
// writer checks, once it holds the lock, that its file still has a name (a
// cleaner may have taken it in the instant before the lock) and else makes
// another.
#include "base/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/interrupt.h"

namespace {

constexpr const char* TemporaryInfix = ".tmp-";
constexpr std::size_t TemporaryRandom = 6;  // the XXXXXX of mkstemp
constexpr std::size_t WriteChunk = 1 << 20;

bool isTemporaryOf(const char* entry, const std::string& name) {
  const std::size_t infix = std::strlen(TemporaryInfix);
  return std::strlen(entry) == name.size() + infix + TemporaryRandom &&
         std::strncmp(entry, name.data(), name.size()) == 0 &&
         std::strncmp(entry + name.size(), TemporaryInfix, infix) == 0;
}

bool failed(std::string& error, const std::string& path, const std::string& what, int e) {
  error = path + ": " + what + ": " + std::strerror(e);
  return false;
}

// Writes all of bytes to fd, stopping at a noted signal; 0 or the errno.
int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    if (interruptingSignal() != 0) return EINTR;
    const ssize_t n = ::write(fd, bytes.data(), std::min(bytes.size(), WriteChunk));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace

void removeOutputLeftovers(const std::string& path) {
  std::string dir, name;
  splitPath(path, dir, name);
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  std::vector<std::string> found;
  if (DIR* d = ::fdopendir(::dup(dfd))) {
    while (const dirent* e = ::readdir(d))
      if (isTemporaryOf(e->d_name, name)) found.emplace_back(e->d_name);
    ::closedir(d);
  }
  for (const std::string& t : found) {
    const int fd =
        ::openat(dfd, t.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(dfd, t.c_str(), 0);  // no live writer holds it
    ::close(fd);                      // and with it the lock
  }
  ::close(dfd);
}

bool replaceOutputFile(const std::string& path, std::string_view bytes, std::string& error,
                       unsigned mode, bool sync) {
  const InterruptGuard guard;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      error = path + ": a symbolic link: not replaced (name the file it leads to)";
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      error = path + ": exists and is not a regular file: not replaced";
      return false;
    }
  } else if (errno != ENOENT) {
    return failed(error, path, "cannot look at it", errno);
  }
  removeOutputLeftovers(path);

  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 3; ++attempt) {
    temporary = path + TemporaryInfix + std::string(TemporaryRandom, 'X');
    fd = ::mkstemp(temporary.data());
    if (fd < 0) return failed(error, path, "cannot create a file beside it", errno);
    struct stat mine {};
    if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &mine) != 0 || mine.st_nlink == 0) {
      ::close(fd);  // taken by a cleaner before the lock: another one
      fd = -1;
    }
  }
  if (fd < 0) return failed(error, path, "cannot create a file beside it", EAGAIN);
  const mode_t mask = ::umask(0);  // the mode an ordinary create would give
  ::umask(mask);
  int e = ::fchmod(fd, static_cast<mode_t>(mode) & ~mask) == 0 ? 0 : errno;
  if (e == 0) e = writeAll(fd, bytes);
  if (e == 0 && sync && ::fsync(fd) != 0) e = errno;
  bool renamed = false;
  if (e == 0 && interruptingSignal() == 0) {
    renamed = ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!renamed) e = errno;
  }
  if (!renamed) ::unlink(temporary.c_str());
  ::close(fd);  // and with it the lock; the file is in place or gone
  if (renamed) return true;
  if (interruptingSignal() != 0) {
    error =
        path + ": interrupted by signal " + std::to_string(interruptingSignal()) + ": not written";
    return false;
  }
  if (e != 0) return failed(error, path, "cannot write", e);
  return true;
}

void splitPath(const std::string& path, std::string& dir, std::string& name) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir = ".";
    name = path;
  } else {
    dir = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}
