// terrix-data build TABLE [-d DIR]: the table of comuni -> DIR/terrix.nom and
// DIR/terrix.coo.
#include <cstdio>

#include "apps/terrix-data/commands.h"
#include "data/builder.h"

int commandBuild(const Args& given) {
  Args args = given;
  std::string dir;
  if (!takeDataDirOption("build", args, dir, ".")) return ExitUsage;  // written where it runs
  if (refuseUnknownOptions("build", args)) return ExitUsage;
  if (args.size() != 1)
    return usageError("build", args.empty() ? "give the TABLE to read" : "give one TABLE only");
  std::string error;
  int32_t count = 0;
  int status = buildDataFiles(args[0], dir, error, &count);
  if (status != 0) {
    std::fprintf(stderr, "terrix-data: build: %s\n", error.c_str());
    return status;
  }
  std::printf("terrix-data: wrote %d name records and %d coordinate records to %s\n", count, count,
              dir.c_str());
  return 0;
}
