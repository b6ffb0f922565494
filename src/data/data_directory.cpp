// Data-directory discovery, shared by every program.
#include "data/data_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "base/fatal.h"
#include "data/records.h"

namespace {

// Any entry of that name counts, so that a terrix.nom that is no data file
// (a FIFO, a directory, a dangling link) is refused in its own name instead
// of being passed over for another directory's files.
bool holdsNamesFile(const std::string& dir) {
  struct stat st {};
  return ::lstat(dataFilePath(dir, NamesFileName).c_str(), &st) == 0;
}

// The running program's directory with its final '/', or "" when it cannot
// be found.
std::string programDirectory() {
  char exe[4096];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  const std::string path(exe, static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The directory beside the program (a build's build/data).
constexpr const char* BuildTreeDataDir = "data";

}  // namespace

#ifndef TERRIX_DATA_FROM_BIN  // both set by the build
#define TERRIX_DATA_FROM_BIN ""
#endif
#ifndef TERRIX_INSTALLED_DATA_DIR
#define TERRIX_INSTALLED_DATA_DIR ""
#endif

bool holdsDataFiles(const std::string& dir) {
  return holdsNamesFile(dir);
}

// Both data files always come from the directory chosen here.
std::string findDataDirectoryAmong(const std::vector<std::string>& fallbacks) {
  if (holdsNamesFile(".")) return ".";
  for (const std::string& dir : fallbacks)
    if (!dir.empty() && holdsNamesFile(dir)) return dir;
  return ".";  // the missing-file report then names the current directory
}

std::string findDataDirectory(const char* installedDataDir) {
  return findDataDirectoryAmong({installedDataDir != nullptr ? installedDataDir : ""});
}

// The installed data directory of a relocated installation: the program's
// own directory followed by dataFromBin (e.g. "../share/terrix"), when the
// running program can be found; otherwise configuredDir.
std::string installedDataDirectory(const char* dataFromBin, const char* configuredDir) {
  const std::string here = programDirectory();
  if (!here.empty() && dataFromBin != nullptr && *dataFromBin != '\0') {
    std::string candidate = here + dataFromBin;
    if (holdsNamesFile(candidate)) return candidate;
  }
  return configuredDir != nullptr ? configuredDir : "";
}

std::vector<std::string> programDataFallbacks() {
  const std::string here = programDirectory();
  std::vector<std::string> dirs;
  if (!here.empty() && *TERRIX_DATA_FROM_BIN != '\0') dirs.push_back(here + TERRIX_DATA_FROM_BIN);
  if (!here.empty()) dirs.push_back(here + BuildTreeDataDir);
  dirs.emplace_back(TERRIX_INSTALLED_DATA_DIR);
  return dirs;
}

std::string programDataDirectory() {
  return findDataDirectoryAmong(programDataFallbacks());
}

void refuseMissingDataDirectory(const std::string& dir, DataDirectoryOption option) {
  if (holdsNamesFile(dir)) return;
  const std::string names = dataFilePath(dir, NamesFileName);
  std::fprintf(stderr, "%s: fatal I/O error %d: opening %s: %s\n", programName(), IoFileNotFound,
               names.c_str(), ioErrorText(IoFileNotFound));
  std::string looked;
  for (const std::string& d : programDataFallbacks())
    if (!d.empty()) looked += ", " + d;
  const char* named =
      option == DataDirectoryOption::Named ? ", name that directory with -d DIR" : "";
  std::fprintf(stderr,
               "%s: no terrix.nom in the current directory%s: start it in the directory of "
               "the data files%s, or build them first (cmake --build build writes build/data)\n",
               programName(), looked.c_str(), named);
  std::fflush(stderr);
  std::exit(IoFileNotFound);
}
