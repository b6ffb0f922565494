// terrix-data build TABLE [-d DIR]: the table of comuni -> DIR/terrix.nom,
// DIR/terrix.coo and their set file DIR/terrix.set, all or nothing.
#include <csignal>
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
    if (status > 128) {  // cleaned up after a signal: now end by it
      std::signal(status - 128, SIG_DFL);
      std::raise(status - 128);
    }
    return status;
  }
  if (!error.empty()) std::fprintf(stderr, "terrix-data: build: %s\n", error.c_str());
  std::printf("terrix-data: wrote %d name records and %d coordinate records to %s\n", count, count,
              dir.c_str());
  return 0;
}
