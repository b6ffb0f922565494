// Region and province tables (placeholder).
#include "data/tables.h"

Text regionName(uint8_t) { return "?"; }
Text provinceName(uint8_t) { return "?"; }
Text provinceCode(uint8_t) { return "?"; }
