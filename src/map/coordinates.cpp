// Reading the typed coordinates from the form and snapping them to the lattice.
#include "map/coordinates.h"

#include "base/rounding.h"
#include "base/whole_number.h"
#include "commands/main_form.h"
#include "data/records.h"
#include "forms/form.h"

namespace {

// The six fields, in the order they are converted.
constexpr uint8_t CoordinateFields[6] = {FieldLonDegrees, FieldLonMinutes, FieldLonSeconds,
                                         FieldLatDegrees, FieldLatMinutes, FieldLatSeconds};

// Middle of the band of `step` arc-seconds holding total: equals
// step * (total div step) + step / 2 for every total >= 0.
int32_t bandMiddle(int32_t total, int32_t step) {
  int32_t half = step / 2;
  return static_cast<int32_t>(roundHalfAway(static_cast<double>(total + half) / step)) * step -
         half;
}

}  // namespace

std::optional<TypedCoordinates> readTypedCoordinates() {
  uint8_t value[6];
  for (int i = 0; i < 6; ++i) {
    Text text = fieldText(CoordinateFields[i]);  // the whole blank-padded text
    std::optional<int32_t> n = parsePaddedDecimalNumber(text.view());  // "9  " is 9
    if (!n) return std::nullopt;          // the rest are not read
    value[i] = static_cast<uint8_t>(*n);  // low 8 bits, no range check
  }
  return TypedCoordinates{value[0], value[1], value[2], value[3], value[4], value[5]};
}

MapCentre snapToLattice(const TypedCoordinates& t) {
  int32_t latTotal = t.latDeg * 3600 + t.latMin * 60 + t.latSec;
  int32_t lonTotal = t.lonDeg * 3600 + t.lonMin * 60 + t.lonSec;
  MapCentre c;
  c.centreLat = static_cast<uint16_t>(bandMiddle(latTotal, CellLat) - LatitudeOriginSeconds);
  c.centreLon = static_cast<uint16_t>(bandMiddle(lonTotal, CellLon) - LongitudeOriginSeconds);
  return c;
}
