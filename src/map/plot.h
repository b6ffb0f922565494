// The municipalities of the window: binary search of the latitude band,
// the scan, and each record's symbol and name.
#pragma once

#include <cstdint>

#include "query/latitude_search.h"  // findLatitudeStart

// Draws every record of the window that passes the threshold and the
// name-language rule, reading CoordsFile (and NamesFile for names) afresh.
void plotMunicipalities();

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
