// Writing a set of data files all or nothing (see data_set.h).
//
// The steps, each checked, with what the directory holds after each:
//   1. lock the directory; remove what killed builds left in it   old set
//   2. refuse a target that is neither absent nor a regular file   old set
//   3. write every new file and the new set file into the          old set
//      temporary directory, each synced, then the directory synced
//   4. for each of set file, files: keep the old one by a hard     mixed, refused
//      link in the temporary directory, rename the new one over it  by the set file
//   5. sync the data directory                                     new set
//   6. the set file again, with the identities of the new files    new set
//      in place (data_file.h), when they can be proved
//   7. remove the temporary directory with the kept files          new set
// A failure in 3 removes the temporary directory; in 4 or 5 it first
// renames every kept file back (and unlinks the new ones that replaced
// nothing), in reverse order, and syncs the directory: the old set again.
#include "data/data_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/fatal.h"
#include "data/data_file.h"

namespace {

// dir/name, for the reports and the paths of the set's files.
std::string pathIn(const std::string& dir, const std::string& name) {
  std::string path = dir;
  path += '/';
  path += name;
  return path;
}

constexpr const char* TemporaryPrefix = ".terrix-build-";
constexpr const char* KeptSuffix = ".previous";
constexpr std::size_t WriteChunk = 1 << 20;

bool failed(std::string& error, const std::string& what, int e) {
  error = what + ": " + std::strerror(e);
  return false;
}

bool interrupted(std::string& error) {
  if (interruptingSignal() == 0) return false;
  error = "interrupted by signal " + std::to_string(interruptingSignal());
  return true;
}

// The old-style temporaries of earlier builders: ".terrix.nom.XXXXXX",
// and of the coast file written on its own: ".terrix.cst.XXXXXX".
bool isOldTemporary(const char* name) {
  for (const char* prefix : {".terrix.nom.", ".terrix.coo.", ".terrix.cst."}) {
    const std::size_t n = std::strlen(prefix);
    if (std::strncmp(name, prefix, n) == 0 && std::strlen(name) == n + 6) return true;
  }
  return false;
}

// Removes directory `name` of dfd with the plain files in it; true once it
// is gone. One retry, for a failure that passes.
bool removeTemporary(int dfd, const char* name) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::openat(dfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return true;
    if (fd >= 0) {
      if (DIR* d = ::fdopendir(fd)) {
        while (const dirent* e = ::readdir(d))
          if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            ::unlinkat(fd, e->d_name, 0);
        ::closedir(d);  // closes fd
      } else {
        ::close(fd);
      }
    }
    if (::unlinkat(dfd, name, AT_REMOVEDIR) == 0 || errno == ENOENT) return true;
  }
  return false;
}

// What killed builds left in the directory (its lock is held).
void removeLeftovers(int dfd) {
  const int fd = ::dup(dfd);
  if (fd < 0) return;
  DIR* d = ::fdopendir(fd);
  if (d == nullptr) {
    ::close(fd);
    return;
  }
  std::vector<std::string> temporaries, oldFiles;
  while (const dirent* e = ::readdir(d)) {
    if (std::strncmp(e->d_name, TemporaryPrefix, std::strlen(TemporaryPrefix)) == 0)
      temporaries.push_back(e->d_name);
    else if (isOldTemporary(e->d_name))
      oldFiles.push_back(e->d_name);
  }
  ::closedir(d);
  for (const std::string& t : temporaries) removeTemporary(dfd, t.c_str());
  for (const std::string& f : oldFiles) ::unlinkat(dfd, f.c_str(), 0);
}

// Creates dir and its missing parents; the ones made are added to created
// (outermost first).
bool makeDirectories(const std::string& dir, std::vector<std::string>& created,
                     std::string& error) {
  for (std::size_t at = 0; at != std::string::npos;) {
    at = dir.find('/', at + 1);
    const std::string prefix = dir.substr(0, at);
    if (prefix.empty() || prefix == "." || prefix == "..") continue;
    if (::mkdir(prefix.c_str(), 0755) == 0) {
      created.push_back(prefix);
    } else if (errno != EEXIST) {
      return failed(error, "cannot create " + prefix, errno);
    }
  }
  return true;
}

// Writes bytes into a new file `name` of directory tfd, mode 0644, synced.
bool writeNewFile(int tfd, const std::string& shown, const std::string& name,
                  const std::string& bytes, std::string& error) {
  const int fd = ::openat(tfd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return failed(error, "cannot create " + shown, errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (interrupted(error)) {
      ::close(fd);
      return false;
    }
    const ssize_t n = ::write(fd, bytes.data() + done, std::min(bytes.size() - done, WriteChunk));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int e = n < 0 ? errno : ENOSPC;
      ::close(fd);
      return failed(error, "cannot write " + shown, e);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) {
    const int e = errno;
    ::close(fd);
    return failed(error, "cannot write " + shown, e);
  }
  if (::close(fd) != 0) return failed(error, "cannot write " + shown, errno);
  return true;
}

bool exists(int dfd, const std::string& name, struct stat& st) {
  return ::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// One file put into place: whether it replaced one (kept as NAME.previous
// in the temporary directory).
struct Switched {
  std::string name;
  bool replaced = false;
};

// Puts every switched file's predecessor back, last first; true when all
// went back. One retry each. It stops at the first that will not go back,
// so the new set file (switched first) stays and readers refuse the mix.
bool switchBack(int dfd, int tfd, const std::vector<Switched>& switched) {
  bool all = true;
  for (auto s = switched.rbegin(); s != switched.rend() && all; ++s) {
    bool back = false;
    for (int attempt = 0; attempt < 2 && !back; ++attempt)
      back = s->replaced
                 ? ::renameat(tfd, (s->name + KeptSuffix).c_str(), dfd, s->name.c_str()) == 0
                 : (::unlinkat(dfd, s->name.c_str(), 0) == 0 || errno == ENOENT);
    all = back;
  }
  if (::fsync(dfd) != 0) ::fsync(dfd);
  return all;
}

// The present as the file system stamps change times (its coarse clock).
int64_t stampClockNs() {
#ifdef CLOCK_REALTIME_COARSE
  const clockid_t clock = CLOCK_REALTIME_COARSE;
#else
  const clockid_t clock = CLOCK_REALTIME;
#endif
  struct timespec t {};
  ::clock_gettime(clock, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Step 6: the identity of each file written, in place after its rename,
// recorded in the set file so that readers can take the file without reading
// it. A write in the same tick of the clock as the recorded change time
// would leave that time as it was, so the identity counts only once the
// clock has moved past it and a read of the whole file afterwards still
// shows the listed CRC-32 and the same identity: from then on every write
// moves the change time. A file system that stamps whole seconds or coarser
// (no nanoseconds in its times) gets no identities. Nothing is lost when
// this fails: the set file without them stands and readers read the files.
void recordIdentities(const std::string& dir, int dfd, int tfd, const std::string& tname,
                      const std::vector<DataSetFile>& files, std::vector<DataSetEntry>& set) {
  struct Candidate {
    DataSetEntry* entry;
    int fd;
    FileIdentity identity;
  };
  std::vector<Candidate> candidates;
  int64_t latest = 0;
  for (DataSetEntry& e : set) {
    const bool written = std::any_of(files.begin(), files.end(),
                                     [&](const DataSetFile& f) { return f.name == e.name; });
    if (!written) continue;
    const int fd = ::openat(dfd, e.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    FileIdentity identity;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<int64_t>(st.st_size) != e.size || !fileIdentity(fd, identity) ||
        identity.changedNs % 1000000000 == 0) {
      ::close(fd);
      continue;
    }
    latest = std::max(latest, identity.changedNs);
    candidates.push_back({&e, fd, identity});
  }
  // A tick is a few milliseconds; a clock that does not pass in a second
  // is not to be trusted with this.
  for (int waited = 0; !candidates.empty() && stampClockNs() <= latest && waited < 1000; ++waited) {
    if (interruptingSignal() != 0) break;
    const struct timespec step = {0, 1000000};
    ::nanosleep(&step, nullptr);
  }
  const bool passed = stampClockNs() > latest && interruptingSignal() == 0;
  bool any = false;
  for (const Candidate& c : candidates) {
    std::string bytes(static_cast<std::size_t>(c.entry->size), '\0');
    FileIdentity after;
    const bool same =
        passed &&
        ::pread(c.fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
        crc32(bytes) == c.entry->crc && fileIdentity(c.fd, after) && after == c.identity;
    ::close(c.fd);
    if (!same) continue;
    c.entry->identity = c.identity;
    any = true;
  }
  std::string error;
  if (!any || interruptingSignal() != 0) return;
  const std::string shown = pathIn(pathIn(dir, tname), DataSetFileName);
  if (!writeNewFile(tfd, shown, DataSetFileName, formatDataSet(set), error) ||
      ::renameat(tfd, DataSetFileName, dfd, DataSetFileName) != 0) {
    ::unlinkat(tfd, DataSetFileName, 0);
    return;
  }
  if (::fsync(dfd) != 0) ::fsync(dfd);
}

// Steps 3 to 5 with the directory open and locked; tname is the temporary
// directory's name, made and opened as tfd by the caller.
bool writeAndSwitch(const std::string& dir, int dfd, int tfd, const std::string& tname,
                    const std::vector<DataSetFile>& files, bool& mixed, std::string& error) {
  bool oldSetPresent = false;
  std::vector<DataSetEntry> oldSet, newSet;
  const int oldSetRead = readDataSet(dir, oldSetPresent, oldSet);
  if (oldSetRead == IoMixedSet)
    oldSet.clear();  // damaged: replaced
  else if (oldSetRead != 0) {
    error = "cannot read " + dir + "/" + DataSetFileName + ": " + ioErrorText(oldSetRead);
    return false;
  }
  for (const DataSetEntry& e : oldSet) {
    const bool rewritten = std::any_of(files.begin(), files.end(),
                                       [&](const DataSetFile& f) { return f.name == e.name; });
    if (!rewritten) newSet.push_back(e);  // stays in the set as it is
  }
  for (const DataSetFile& f : files) {
    if (interrupted(error)) return false;
    if (!writeNewFile(tfd, pathIn(pathIn(dir, tname), f.name), f.name, f.bytes, error))
      return false;
    newSet.push_back({f.name, static_cast<int64_t>(f.bytes.size()), crc32(f.bytes)});
  }
  if (!writeNewFile(tfd, pathIn(pathIn(dir, tname), DataSetFileName), DataSetFileName,
                    formatDataSet(newSet), error))
    return false;
  if (::fsync(tfd) != 0) return failed(error, "cannot sync " + pathIn(dir, tname), errno);

  std::vector<std::string> order = {DataSetFileName};
  for (const DataSetFile& f : files) order.push_back(f.name);
  std::vector<Switched> switched;
  bool ok = true;
  for (const std::string& name : order) {
    if (interrupted(error)) {
      ok = false;
      break;
    }
    struct stat st {};
    const bool replaces = exists(dfd, name, st);
    if (!replaces && errno != ENOENT) {  // unknown: it must not be replaced unkept
      ok = failed(error, "cannot look at " + pathIn(dir, name), errno);
      break;
    }
    if (replaces && ::linkat(dfd, name.c_str(), tfd, (name + KeptSuffix).c_str(), 0) != 0) {
      ok = failed(error, "cannot keep " + pathIn(dir, name) + " while switching", errno);
      break;
    }
    if (::renameat(tfd, name.c_str(), dfd, name.c_str()) != 0) {
      ok = failed(error, "cannot rename into " + pathIn(dir, name), errno);
      break;
    }
    switched.push_back({name, replaces});
  }
  if (ok && !interrupted(error) && ::fsync(dfd) == 0) {
    recordIdentities(dir, dfd, tfd, tname, files, newSet);
    return true;
  }
  if (ok && interruptingSignal() == 0) failed(error, "cannot sync " + dir, errno);
  if (!switchBack(dfd, tfd, switched)) {
    mixed = true;
    error += "; the files it replaced could not all be put back, so " + dir +
             " may hold files of two builds (refused as such): build again";
  }
  return false;
}

}  // namespace

void removeDataSetLeftovers(const std::string& dir) {
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  if (::flock(dfd, LOCK_EX | LOCK_NB) == 0) removeLeftovers(dfd);  // else a build is at work
  ::close(dfd);
}

bool writeDataSet(const std::string& dir, const std::vector<DataSetFile>& files,
                  std::string& error) {
  std::vector<std::string> created;
  auto undoDirectories = [&] {
    for (auto d = created.rbegin(); d != created.rend(); ++d) ::rmdir(d->c_str());
  };
  if (!makeDirectories(dir, created, error)) {
    undoDirectories();
    return false;
  }
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) {
    failed(error, "cannot open " + dir, errno);
    undoDirectories();
    return false;
  }
  bool ok = true;
  while (::flock(dfd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ok = failed(error, "cannot lock " + dir, errno);
      break;
    }
    if (interrupted(error)) {
      ok = false;
      break;
    }
  }
  if (ok) removeLeftovers(dfd);
  std::vector<std::string> targets = {DataSetFileName};
  for (const DataSetFile& f : files) targets.push_back(f.name);
  for (const std::string& name : targets) {
    struct stat st {};
    if (!ok || !exists(dfd, name, st) || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) continue;
    error = pathIn(dir, name) + " is not a regular file";
    ok = false;
  }
  std::string tname = std::string(TemporaryPrefix) + "XXXXXX";
  std::string tpath = pathIn(dir, tname);
  if (ok && ::mkdtemp(tpath.data()) == nullptr)
    ok = failed(error, "cannot create a directory in " + dir, errno);
  int tfd = -1;
  if (ok) {
    tname = tpath.substr(dir.size() + 1);
    tfd = ::open(tpath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tfd < 0) {
      ok = failed(error, "cannot open " + tpath, errno);
      removeTemporary(dfd, tname.c_str());
    }
  }
  bool mixed = false;
  if (ok) {
    ok = writeAndSwitch(dir, dfd, tfd, tname, files, mixed, error);
    ::close(tfd);
    if (!mixed && !removeTemporary(dfd, tname.c_str()) && ok)
      error = "could not remove " + tpath + " (the next build removes it)";
  }
  ::close(dfd);  // and with it the lock
  if (!ok && !mixed) {
    error += "; nothing was changed";
    undoDirectories();
  }
  return ok;
}
