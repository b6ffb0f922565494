// The coast layer: the sea's shore, the lakes and the national borders of
// the window, drawn from terrix.cst under the grid and the comuni, each in
// its own colour, clipped to the map area.
//
// The layer can be drawn only when the data set has the coast file (start-up
// opens it beside the record files when it is there); without it the map is
// drawn exactly as it is without the layer, help line included, and C is not
// a map key. Whether it is shown is ui.coastShown: C switches it, and the
// choice holds for the later openings of the map until the program ends.
#pragma once

#include <cstdint>

#include "data/coast_file.h"
#include "query/dataset.h"

struct UiContext;  // map/ui_context.h

// Colours of the 16, by CoastKind.
constexpr uint8_t CoastSeaColour = 10;     // light green
constexpr uint8_t CoastLakeColour = 11;    // light cyan, islands in lakes too
constexpr uint8_t CoastBorderColour = 13;  // light magenta

// The coast file is open: the layer can be drawn and C switches it.
bool coastLayerAvailable(const DataSet& ds);
void toggleCoastLayer(UiContext& ui);

// Draws the layer of the ui.mapView window when it is available and shown;
// nothing at all otherwise. Reads only the tiles that can reach the map
// area, and adds the bytes it read to ui.reads.coastBytes; leaves the draw
// colour 15 and the line style solid. A damaged or shrunken file loses
// lines, never more.
void drawCoastLayer(const DataSet& ds, UiContext& ui);

// The colour a kind is drawn in (0 for no such kind).
uint8_t coastColour(uint8_t kind);
