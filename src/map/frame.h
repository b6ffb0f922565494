// Everything of the map screen but the municipalities: frame, titles,
// threshold, scale bar, dotted grid and coordinate labels.
#pragma once

#include <cstdint>

// Clears the screen and draws one frame from MapView; recomputes
// MapView.cellCount on the way. Leaves the line style solid, colour 15.
void drawMapFrame();

// Pixels of one kilometre in the current window (the scale bar's length).
int16_t scaleBarLength();
