// The coordinates file's latitude order: where a band of latitudes starts.
//
// The file is sorted by latOffset (ties in any order), so a binary search
// finds the first record of a band; the map and the nearest-comune search
// then read on from there.
#pragma once

#include <cstdint>

#include "data/records.h"

// The first record number of coords whose latOffset >= target; with no
// such record, the last record number. Reads only records 0..count-1 (none
// when the file is empty, then 0), counted in reads when given.
uint16_t findLatitudeStart(const RecordFile& coords, uint16_t target, RecordReads* reads = nullptr);
