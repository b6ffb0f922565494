// The map's centre: the six typed coordinate values and their snap to the
// middle of a lattice cell.
#pragma once

#include <cstdint>
#include <optional>

#include "map/map_view.h"

// The six values as the map reads them: each the low 8 bits of the field's
// whole number (300 becomes 44, -1 becomes 255).
struct TypedCoordinates {
  uint8_t lonDeg = 0, lonMin = 0, lonSec = 0;
  uint8_t latDeg = 0, latMin = 0, latSec = 0;
};

// Converts fields 24, 26, 28, 34, 36, 38 in that order, stopping at the first
// invalid text (blank, a blank inside the number, any stray character): no
// value then. Blanks before and after the number are allowed.
std::optional<TypedCoordinates> readTypedCoordinates();

// The centre of the lattice cell holding the typed point, as offsets from
// 35 N / 5 E; a point south or west of those wraps around.
MapCentre snapToLattice(const TypedCoordinates& typed);
