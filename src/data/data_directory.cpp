// Data-directory discovery, shared by every program.
#include "data/data_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include "data/records.h"

namespace {

// Any entry of that name counts, so that a terrix.nom that is no data file
// (a FIFO, a directory, a dangling link) is refused in its own name instead
// of being passed over for another directory's files.
bool holdsNamesFile(const std::string& dir) {
  struct stat st {};
  return ::lstat(dataFilePath(dir, NamesFileName).c_str(), &st) == 0;
}

}  // namespace

#ifndef TERRIX_DATA_FROM_BIN  // both set by the build
#define TERRIX_DATA_FROM_BIN ""
#endif
#ifndef TERRIX_INSTALLED_DATA_DIR
#define TERRIX_INSTALLED_DATA_DIR ""
#endif

// Both data files always come from the directory chosen here.
std::string findDataDirectory(const char* installedDataDir) {
  if (holdsNamesFile(".")) return ".";
  if (installedDataDir != nullptr && *installedDataDir != '\0' && holdsNamesFile(installedDataDir))
    return installedDataDir;
  return ".";  // the missing-file report then names the current directory
}

// The installed data directory of a relocated installation: the program's
// own directory followed by dataFromBin (e.g. "../share/terrix"), when the
// running program can be found; otherwise configuredDir.
std::string installedDataDirectory(const char* dataFromBin, const char* configuredDir) {
  char exe[4096];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0 && dataFromBin != nullptr && *dataFromBin != '\0') {
    std::string path(exe, static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
      std::string candidate = path.substr(0, slash + 1) + dataFromBin;
      if (holdsNamesFile(candidate)) return candidate;
    }
  }
  return configuredDir != nullptr ? configuredDir : "";
}

std::string programDataDirectory() {
  const std::string installed =
      installedDataDirectory(TERRIX_DATA_FROM_BIN, TERRIX_INSTALLED_DATA_DIR);
  return findDataDirectory(installed.c_str());
}
