// terrix-data check [-d DIR]: every invariant of DIR/terrix.nom and
// DIR/terrix.coo; one line per fault, exit status 1 when there is any.
#include <cstdio>

#include "apps/terrix-data/commands.h"
#include "data/checker.h"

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
  for (const std::string& fault : report.faults) std::printf("%s\n", fault.c_str());
  auto listed = static_cast<long long>(report.faults.size());
  if (report.faultCount > listed)
    std::printf("... and %lld more faults not listed\n", report.faultCount - listed);
  std::printf("%lld name records, %lld coordinate records: %lld faults\n",
              static_cast<long long>(report.nameCount), static_cast<long long>(report.coordCount),
              static_cast<long long>(report.faultCount));
  return report.faultCount == 0 ? 0 : 1;
}
