// terrix-data check [-d DIR]: every invariant of DIR/terrix.nom and
// DIR/terrix.coo, and of DIR/terrix.ext when it is there; one line per
// fault, exit status 1 when there is any.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "apps/terrix-data/commands.h"
#include "data/checker.h"
#include "data/extension_file.h"
#include "data/records.h"

namespace {

// The faults of DIR/terrix.ext against the names file, added to report;
// nothing when there is no such file.
void checkExtension(const std::string& dir, std::string_view nom, CheckReport& report) {
  const std::string path = dataFilePath(dir, ExtensionFileName);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (errno != ENOENT) {
      report.faults.push_back(path + ": " + std::strerror(errno));
      ++report.faultCount;
    }
    return;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::size_t room = report.faults.size() < 1000 ? 1000 - report.faults.size() : 0;
  std::vector<std::string> faults;
  report.faultCount += checkExtensionBytes(bytes.str(), nom, faults, room);
  report.faults.insert(report.faults.end(), faults.begin(), faults.end());
}

}  // namespace

int commandCheck(const Args& given) {
  Args args = given;
  std::string dir;
  if (!takeDataDirOption("check", args, dir)) return ExitUsage;
  if (!args.empty())
    return usageError("check", "unexpected argument \"" + args[0].substr(0, 40) + "\"");
  std::string nom, coo, error;
  if (!readRecordFiles(dir, nom, coo, error)) {
    std::fprintf(stderr, "terrix-data: check: %s\n", error.c_str());
    return 2;
  }
  CheckReport report = checkRecordBytes(nom, coo);
  checkExtension(dir, nom, report);
  for (const std::string& fault : report.faults) std::printf("%s\n", fault.c_str());
  auto listed = static_cast<long long>(report.faults.size());
  if (report.faultCount > listed)
    std::printf("... and %lld more faults not listed\n", report.faultCount - listed);
  std::printf("%lld name records, %lld coordinate records: %lld faults\n",
              static_cast<long long>(report.nameCount), static_cast<long long>(report.coordCount),
              static_cast<long long>(report.faultCount));
  return report.faultCount == 0 ? 0 : 1;
}
