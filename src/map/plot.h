// The municipalities of the window: binary search of the latitude band,
// the scan, and each record's symbol and name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "query/latitude_search.h"  // findLatitudeStart
#include "raster/layer.h"

// Draws every record of the window that passes the threshold and the
// name-language rule, reading CoordsFile (and NamesFile for names) afresh.
// Unless MapView.classic, names are placed clear of each other, of the
// frame and of the obstacles (the marker of the typed point).
void plotMunicipalities(const std::vector<PixelBox>& obstacles = {});

// base ** exponent as e^(exponent * ln base); base > 0.
double power(double base, double exponent);

// Half height of a square for a population (units; 0 counts as 200) at the
// current MapView cell count and screen height.
int16_t squareHalfSize(uint16_t population);

struct LabelPosition {
  int x, y;
};

// Where a name goes for a symbol at (x, y) with the current cell count.
LabelPosition nameLabelPosition(int x, int y);

// The name (trimmed, code page 437) of the comune of the current language
// standing exactly at the offsets, the most populous of several; empty when
// there is none.
std::string comuneNameAt(uint16_t latOffset, uint16_t lonOffset);
