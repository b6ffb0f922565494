// terrix-data check [-d DIR]: every invariant of DIR/terrix.nom and
// DIR/terrix.coo, and of DIR/terrix.key when there is one; one line per
// fault, exit status 1 when there is any.
#include <sys/stat.h>

#include <cstdio>

#include "apps/terrix-data/commands.h"
#include "data/checker.h"
#include "data/records.h"
#include "query/keys_build.h"
#include "query/keys_file.h"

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
  const std::string keysPath = dataFilePath(dir, KeysFileName);
  struct stat st;
  const bool haveKeys = ::stat(keysPath.c_str(), &st) == 0;
  std::string keys;
  if (haveKeys) {
    if (!readWholeFile(keysPath, keys, error)) {
      std::fprintf(stderr, "terrix-data: check: %s\n", error.c_str());
      return 2;
    }
    checkKeysBytes(keys, nom, report);
  }
  for (const std::string& fault : report.faults) std::printf("%s\n", fault.c_str());
  auto listed = static_cast<long long>(report.faults.size());
  if (report.faultCount > listed)
    std::printf("... and %lld more faults not listed\n", report.faultCount - listed);
  if (haveKeys)
    std::printf("%s: %lld records of keys\n", KeysFileName,
                static_cast<long long>(keys.size() / KeyRecordSize));
  std::printf("%lld name records, %lld coordinate records: %lld faults\n",
              static_cast<long long>(report.nameCount), static_cast<long long>(report.coordCount),
              static_cast<long long>(report.faultCount));
  return report.faultCount == 0 ? 0 : 1;
}
