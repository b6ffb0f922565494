// The map's centre: the six typed coordinate values (read by the commands
// layer, which F5 shares) snapped to the middle of a lattice cell.
#pragma once

#include <cstdint>
#include <optional>

#include "commands/coordinate_fields.h"  // TypedCoordinates, readTypedCoordinates
#include "map/map_view.h"

// The centre of the lattice cell holding the typed point, as offsets from
// 35 N / 5 E; a point south or west of those wraps around.
MapCentre snapToLattice(const TypedCoordinates& typed);
// The typed point itself as offsets (wrapped the same way), unsnapped.
MapCentre typedPoint(const TypedCoordinates& typed);
