// terrix-data build-coast TEXT [-d DIR]: the coast, lakes and borders as
// text (data/coast/coast.txt) -> DIR/terrix.cst, the map's coast layer.
#include <cstdio>

#include "apps/terrix-data/commands.h"
#include "base/interrupt.h"
#include "data/coast_builder.h"

int commandBuildCoast(const CommandLine& line) {
  const std::string dir = line.value("-d", ".");  // written where it runs
  const Args& args = line.operands;
  std::string error;
  int64_t polylines = 0, points = 0;
  int status = buildCoastFile(args[0], dir, error, &polylines, &points);
  if (status != 0) {
    std::fprintf(stderr, "terrix-data: build-coast: %s\n", error.c_str());
    endByNotedSignal();  // cleaned up after SIGTERM and the like: now end by it
    return status;
  }
  std::printf("terrix-data: wrote %lld polylines of %lld points to %s/%s\n",
              static_cast<long long>(polylines), static_cast<long long>(points), dir.c_str(),
              CoastFileName);
  return 0;
}
