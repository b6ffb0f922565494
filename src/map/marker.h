// The typed point on the map: its marker, the place line above the frame,
// and the hint shown when the point lies near the frame's edge.
//
// The marker is a yellow diagonal cross, a shape no comune's symbol takes
// (squares and points are upright boxes). Nothing of this is drawn in the
// classic picture (MapState::classic).
#pragma once

#include <optional>
#include <string>

#include "map/graphics.h"
#include "map/map_view.h"
#include "raster/layer.h"

constexpr uint8_t MarkerColour = 14;  // yellow
constexpr int MarkerReach = 5;        // the cross's arms, in pixels from its centre

// Where the marker of the typed point goes, when it lies inside the map
// area; nothing in the classic picture, with no typed point, or when the
// window holds another place.
std::optional<PixelBox> markerBox(const MapState& v);
// Draws the marker (when markerBox has one); draw colour left at 15.
void drawMarker(Graphics& g, const MapState& v);

// The line of the typed point: the name of the comune standing exactly there
// (when there is one) and the point's latitude and longitude, cut so that it
// is at most maxWidth pixels of the small bitmap font.
std::string placeLine(const MapState& v, int maxWidth);

// True when the typed point lies in the outer tenth of the map area while the
// window is the one the map opened on or a zoom of it: X (zoom out) then
// brings it into the middle third.
bool markNearEdge(const MapState& v);
