// The coordinates file's latitude order: where a band of latitudes starts.
//
// The file is sorted by latOffset (ties in any order), so a binary search
// finds the first record of a band; the map and the nearest-comune search
// then read on from there.
#pragma once

#include <cstdint>

// The first record number whose latOffset >= target; with no such record,
// the last record number. Reads only records 0..CoordCount-1 (none when
// the file is empty, then 0). Leaves CoordsFile after the last record read.
uint16_t findLatitudeStart(uint16_t target);
