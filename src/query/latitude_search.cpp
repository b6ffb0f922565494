// The binary search over the coordinates file's latitude order.
#include "query/latitude_search.h"

#include "data/records.h"

uint16_t findLatitudeStart(const RecordFile& coords, uint16_t target, RecordReads* reads) {
  if (coords.count <= 0) return 0;  // nothing to read
  uint16_t lo = 0;
  auto hi = static_cast<uint16_t>(coords.count - 1);
  for (;;) {
    if (static_cast<uint16_t>(hi - lo) < 2) {
      if (readCoordRecord(coords, lo, reads).latOffset >= target) return lo;
      // lo + 1 is not read: an earlier probe showed it reaches the target,
      // or it is the last record and none does (the scan's south test then
      // keeps it off the map), or lo is the only record and lo + 1 lies past
      // the file (the scan reads nothing).
      return static_cast<uint16_t>(lo + 1);
    }
    // (lo + hi) div 2 without the 16-bit overflow of the sum, which would
    // send the search round in circles in a file of more than 32768 records.
    auto mid = static_cast<uint16_t>(lo + static_cast<uint16_t>(hi - lo) / 2);
    if (readCoordRecord(coords, mid, reads).latOffset < target)
      lo = mid;
    else
      hi = mid;
  }
}
