// Snapping the typed coordinates to the lattice.
#include "map/coordinates.h"

#include "base/rounding.h"
#include "data/records.h"

namespace {

// Middle of the band of `step` arc-seconds holding total: equals
// step * (total div step) + step / 2 for every total >= 0.
int32_t bandMiddle(int32_t total, int32_t step) {
  int32_t half = step / 2;
  return static_cast<int32_t>(roundHalfAway(static_cast<double>(total + half) / step)) * step -
         half;
}

}  // namespace

MapCentre snapToLattice(const TypedCoordinates& t) {
  int32_t latTotal = t.latDeg * 3600 + t.latMin * 60 + t.latSec;
  int32_t lonTotal = t.lonDeg * 3600 + t.lonMin * 60 + t.lonSec;
  MapCentre c;
  c.centreLat = static_cast<uint16_t>(bandMiddle(latTotal, CellLat) - LatitudeOriginSeconds);
  c.centreLon = static_cast<uint16_t>(bandMiddle(lonTotal, CellLon) - LongitudeOriginSeconds);
  return c;
}

MapCentre typedPoint(const TypedCoordinates& t) {
  int32_t latTotal = t.latDeg * 3600 + t.latMin * 60 + t.latSec;
  int32_t lonTotal = t.lonDeg * 3600 + t.lonMin * 60 + t.lonSec;
  MapCentre c;
  c.centreLat = static_cast<uint16_t>(latTotal - LatitudeOriginSeconds);
  c.centreLon = static_cast<uint16_t>(lonTotal - LongitudeOriginSeconds);
  return c;
}
