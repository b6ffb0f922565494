// Italy's box: the whole degrees of latitude and longitude that hold every
// comune's centre (35.50 N at Lampedusa to 47.04 N at Predoi, 6.70 E at
// Bardonecchia to 18.49 E), for the checks of typed points.
//
// A point outside it is no comune's neighbourhood: the form refuses its
// degrees, and `near` asks whether latitude and longitude were swapped.
#pragma once

struct DegreeRange {
  int first, last;  // whole degrees, both inside
};

constexpr DegreeRange ItalyLatitudes = {35, 47};
constexpr DegreeRange ItalyLongitudes = {6, 18};

// Whether a point in decimal degrees lies in the box: its degrees, taken
// whole, within both ranges (47.99 N is inside, 48.0 N is not).
constexpr bool insideItaly(double lat, double lon) {
  return lat >= ItalyLatitudes.first && lat < ItalyLatitudes.last + 1 &&
         lon >= ItalyLongitudes.first && lon < ItalyLongitudes.last + 1;
}
