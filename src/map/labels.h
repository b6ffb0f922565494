// Label placement: which names of the map are drawn, and where, so that no
// two of them overlap and none crosses the frame.
//
// Each name may stand at one of a few places round its symbol (right, left,
// above, below, in that order of preference). Names are placed one after
// another, the one marked first before all, then by rank (population) from
// the largest, ties in the order given; a name takes the first of its
// places whose box lies inside the area and touches no box placed before
// (obstacles included); a name with no such place is left out. Pure: the
// same candidates give the same answer.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "raster/layer.h"

struct LabelCandidate {
  int x = 0, y = 0;    // the symbol's centre
  int reach = 0;       // pixels from the centre to where a name may start
  PixelBox extent;     // the name's box when drawn at (0, 0) (textBounds)
  int32_t rank = 0;    // the larger is placed first
  bool first = false;  // placed before every other (the comune looked up)
};

struct LabelOrigin {
  int x = 0, y = 0;  // where drawText puts the name
  PixelBox box;      // its box there
};

// Gap, in pixels, kept between two names' boxes.
constexpr int LabelGap = 1;

// For each candidate, in the order given, the origin of its name or nothing
// when it is left out. Every box returned lies inside area and is at least
// LabelGap pixels clear of every other box returned and of every obstacle.
std::vector<std::optional<LabelOrigin>> placeLabels(const std::vector<LabelCandidate>& candidates,
                                                    const PixelBox& area,
                                                    const std::vector<PixelBox>& obstacles);
