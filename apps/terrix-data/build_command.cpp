// terrix-data build.
#include <cstdio>

#include "apps/terrix-data/commands.h"

int commandBuild(const Args&) {
  std::fprintf(stderr, "terrix-data: build is not available yet\n");
  return 2;
}
