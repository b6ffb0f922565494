// terrix-data find.
#include <cstdio>

#include "apps/terrix-data/commands.h"

int commandFind(const Args&) {
  std::fprintf(stderr, "terrix-data: find is not available yet\n");
  return 2;
}
