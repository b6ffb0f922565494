// terrix-data map.
#include <cstdio>

#include "apps/terrix-data/commands.h"

int commandMap(const Args&) {
  std::fprintf(stderr, "terrix-data: map is not available yet\n");
  return 2;
}
