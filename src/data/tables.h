// The region and province tables: numbers of the data files -> names, codes.
#pragma once

#include <cstdint>

#include "base/text.h"

constexpr int RegionTableSize = 20;
constexpr int ProvinceTableSize = 103;

// Entry r (1..20) / p (1..103) of the tables, a copy of the stored text. A
// number outside the table gives "?" (damaged data never shows stray bytes).
Text regionName(uint8_t r);
Text provinceName(uint8_t p);
Text provinceCode(uint8_t p);

// The region (1..20) that province p (1..103) lies in; 0 outside the table.
uint8_t provinceRegion(uint8_t p);
