// terrix-data dump.
#include <cstdio>

#include "apps/terrix-data/commands.h"

int commandDump(const Args&) {
  std::fprintf(stderr, "terrix-data: dump is not available yet\n");
  return 2;
}
