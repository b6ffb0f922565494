// terrix-data check.
#include <cstdio>

#include "apps/terrix-data/commands.h"

int commandCheck(const Args&) {
  std::fprintf(stderr, "terrix-data: check is not available yet\n");
  return 2;
}
