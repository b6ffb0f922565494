// Display forms of coordinates and populations.
#pragma once

#include <cstdint>

#include "base/text.h"

struct Dms {
  char sign = '+';
  uint8_t degrees = 0, minutes = 0, seconds = 0;
};

struct LatLonDms {
  uint8_t latDeg, latMin, latSec, lonDeg, lonMin, lonSec;
};

Dms toDms(int32_t seconds);
LatLonDms offsetsToDms(uint16_t latOffset, uint16_t lonOffset);
Text twoDigits(uint8_t n);
Text formatPopulation(uint16_t units);  // exactly 9 characters
// An exact count of inhabitants as formatPopulation writes it: exactly 9
// characters. Expects inhabitants <= MaxExactInhabitants (seven digits).
constexpr uint32_t MaxExactInhabitants = 9'999'999;
Text formatInhabitants(uint32_t inhabitants);
