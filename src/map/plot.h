// The municipalities of the window: binary search of the latitude band,
// the scan, and each record's symbol and name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/map_view.h"
#include "query/dataset.h"
#include "query/latitude_search.h"  // findLatitudeStart
#include "raster/layer.h"

struct UiContext;  // map/ui_context.h

// Draws every record of the window that passes the threshold and the
// name-language rule, reading the coordinates file (and the names file for
// names) afresh; each comune drawn is entered in ui.hits. Unless
// ui.mapView.classic, names are placed clear of each other, of the frame and
// of the obstacles (the marker of the typed point).
void plotMunicipalities(const DataSet& ds, UiContext& ui,
                        const std::vector<PixelBox>& obstacles = {});

// base ** exponent as e^(exponent * ln base); base > 0.
double power(double base, double exponent);

// Half height of a square for a population (units; 0 counts as 200) at the
// cell count and screen height of v.
int16_t squareHalfSize(const MapState& v, uint16_t population);

struct LabelPosition {
  int x, y;
};

// Where a name goes for a symbol at (x, y) with the cell count of v.
LabelPosition nameLabelPosition(const MapState& v, int x, int y);

// The name (trimmed, code page 437) of the comune of the language ui shows
// standing exactly at the offsets, the most populous of several; empty when
// there is none.
std::string comuneNameAt(const DataSet& ds, UiContext& ui, uint16_t latOffset, uint16_t lonOffset);
