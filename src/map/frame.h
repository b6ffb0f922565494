// Everything of the map screen but the municipalities: frame, titles,
// threshold, scale bar, dotted grid and coordinate labels.
#pragma once

#include <cstdint>

#include "map/map_view.h"
#include "query/dataset.h"

struct UiContext;  // map/ui_context.h

// Clears the screen and draws one frame from ui.mapView; recomputes its
// cellCount on the way. Leaves the line style solid, colour 15.
void drawMapFrame(const DataSet& ds, UiContext& ui);

// Pixels of one kilometre in the window of v (the scale bar's length).
int16_t scaleBarLength(const MapState& v);

// Pixels of one kilometre in the window of v, unrounded.
double kilometrePixels(const MapState& v);

// The labelled scale bar: the first of 1, 2, 5, 10, 20, 50 and 100 km whose
// bar is at least MinScalePixels long (the last when none is), and that
// length in pixels.
constexpr int MinScalePixels = 40;
struct ScaleChoice {
  int kilometres = 1;
  int pixels = 0;
};
ScaleChoice chooseScale(double pixelsPerKm);
