// Coordinate and population formatting (placeholder).
#include "data/format.h"

Dms toDms(int32_t) { return {}; }
LatLonDms offsetsToDms(uint16_t, uint16_t) { return {}; }
Text twoDigits(uint8_t) { return "00"; }
void showCoordinates(char, uint8_t, uint8_t, uint8_t, char, uint8_t, uint8_t, uint8_t) {}
Text formatPopulation(uint16_t) { return "         "; }
