// terrix-data search.
#include <cstdio>

#include "apps/terrix-data/commands.h"

int commandSearch(const Args&) {
  std::fprintf(stderr, "terrix-data: search is not available yet\n");
  return 2;
}
