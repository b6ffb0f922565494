// The water of the coast layer: the sea and the lakes of the window filled
// with their own colours, the land left in the map's blue.
//
// The shores are closed rings (the ones that run out of the box closed
// along its edge by the builder), so a pixel lies in the sea when a ray
// from the box's west edge to it crosses the coast an even number of times,
// and in a lake when it crosses a lake's shore an odd number of times and
// an island's shore an even number. Each row of the map area is filled
// from the crossings of the shores with that row, for which the tiles of
// the window's rows are read from the box's west edge on. Outside the box
// nothing is filled.
#pragma once

#include <cstdint>

#include "data/coast_file.h"
#include "map/map_view.h"

class Graphics;

constexpr uint8_t SeaFillColour = 3;   // cyan
constexpr uint8_t LakeFillColour = 9;  // light blue

// Fills the water of v's window on g, inside its map area, when coast is
// open; nothing in the classic picture or for a window that wraps round.
// Reads at most a bounded number of bytes; a damaged file loses water,
// never more. Returns the bytes of the file it read.
int64_t fillCoastWater(const CoastFile& coast, const MapState& v, Graphics& g);
