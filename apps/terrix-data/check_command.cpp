// terrix-data check [-d DIR]: every invariant of DIR/terrix.nom and
// DIR/terrix.coo, and of DIR/terrix.cst when it is there; one line per
// fault, exit status 1 when there is any.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "apps/terrix-data/commands.h"
#include "data/checker.h"
#include "data/coast_file.h"

namespace {

// Checks DIR/terrix.cst when present; returns its number of faults.
int64_t checkCoast(const std::string& dir) {
  const std::string path = dir + "/" + CoastFileName;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;  // optional: the map goes without it
  if (!S_ISREG(st.st_mode)) {
    std::printf("%s: not a regular file\n", CoastFileName);
    return 1;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in) {
    std::printf("%s: cannot be read: %s\n", CoastFileName, std::strerror(errno));
    return 1;
  }
  CoastCheckReport report = checkCoastBytes(bytes.str());
  for (const std::string& fault : report.faults) std::printf("%s\n", fault.c_str());
  auto listed = static_cast<long long>(report.faults.size());
  if (report.faultCount > listed)
    std::printf("... and %lld more faults not listed\n", report.faultCount - listed);
  std::printf("%s: %lld chunks, %lld points: %lld faults\n", CoastFileName,
              static_cast<long long>(report.chunkCount), static_cast<long long>(report.pointCount),
              static_cast<long long>(report.faultCount));
  return report.faultCount;
}

}  // namespace

int commandCheck(const Args& given) {
  Args args = given;
  std::string dir;
  if (!takeDataDirOption(args, dir)) return 2;
  if (!args.empty()) {
    std::fprintf(stderr, "usage: terrix-data check [-d DIR]\n");
    return 2;
  }
  std::string nom, coo, error;
  if (!readRecordFiles(dir, nom, coo, error)) {
    std::fprintf(stderr, "terrix-data: check: %s\n", error.c_str());
    return 2;
  }
  CheckReport report = checkRecordBytes(nom, coo);
  for (const std::string& fault : report.faults) std::printf("%s\n", fault.c_str());
  auto listed = static_cast<long long>(report.faults.size());
  if (report.faultCount > listed)
    std::printf("... and %lld more faults not listed\n", report.faultCount - listed);
  std::printf("%lld name records, %lld coordinate records: %lld faults\n",
              static_cast<long long>(report.nameCount), static_cast<long long>(report.coordCount),
              static_cast<long long>(report.faultCount));
  const int64_t coastFaults = checkCoast(dir);
  return report.faultCount == 0 && coastFaults == 0 ? 0 : 1;
}
