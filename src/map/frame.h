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
