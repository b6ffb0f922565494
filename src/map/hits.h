// MapHits: the comuni of the map as last drawn, and the one under a click.
//
// The plot adds one entry for every comune it draws, in drawing order (so a
// later entry lies on top), with the box of its symbol and of its name;
// each redraw starts the list afresh. The entry's number is the tag of its
// name in the raster's layer, so a platform that shows the names as its own
// characters can say which name was clicked.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/records.h"
#include "map/graphics.h"

struct MapHit {
  PixelBox symbol;          // the square (cut at the frame line) or the point's 3x3 box
  PixelBox name;            // the name's letters, trailing blanks left out
  uint16_t coordIndex = 0;  // its record in the coordinates file
  CoordRecord coord;        // as read for the drawing
};

// The entries of one redraw, in drawing order (UiContext::hits); an entry's
// number is its index.
using MapHits = std::vector<MapHit>;

// The comune a click chose, if any:
//  - a click with the tag of an entry: that entry;
//  - else the topmost entry whose name the probe touches;
//  - else, of the entries whose symbol the probe touches, the one with the
//    smallest symbol (inside a large town's square the small towns stay
//    reachable), the topmost of equal ones.
std::optional<MapHit> comuneAt(const MapHits& hits, const GraphicsClick& click);
