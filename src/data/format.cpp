// Coordinate and population formatting: arc-seconds -> D/M/S and
// populations with dots between thousands.
//
// Numbers written into the coordinate fields are padded on the left only, so
// that they read back as the same numbers when the map takes its centre from
// those fields.
#include "data/format.h"

#include <cassert>
#include <cstdio>
#include <string>

#include "data/records.h"

namespace {

std::string decimal(uint32_t n) {
  return std::to_string(n);
}

}  // namespace

Dms toDms(int32_t seconds) {
  Dms d;
  int64_t s = seconds;  // 64 bits: the absolute value of INT32_MIN still fits
  if (s < 0) {
    d.sign = '-';
    s = -s;
  }
  d.degrees = static_cast<uint8_t>(s / 3600);  // below 256 for every caller
  int64_t r = s % 3600;
  d.minutes = static_cast<uint8_t>(r / 60);
  d.seconds = static_cast<uint8_t>(r % 60);
  return d;
}

LatLonDms offsetsToDms(uint16_t latOffset, uint16_t lonOffset) {
  Dms lon = toDms(int32_t{lonOffset} + LongitudeOriginSeconds);
  Dms lat = toDms(int32_t{latOffset} + LatitudeOriginSeconds);
  return {lat.degrees, lat.minutes, lat.seconds, lon.degrees, lon.minutes, lon.seconds};
}

Text twoDigits(uint8_t n) {
  std::string s = decimal(n);
  if (s.size() == 1) s.insert(s.begin(), '0');
  return Text(s);
}

Text formatPopulation(uint16_t units) {
  return formatInhabitants(uint32_t{units} * 50);  // at most 3,276,750: seven digits
}

Text formatInhabitants(uint32_t inhabitants) {
  assert(inhabitants <= MaxExactInhabitants);
  std::string s = decimal(inhabitants);
  if (s.size() > 3) s.insert(s.size() - 3, 1, '.');
  if (s.size() > 7) s.insert(s.size() - 7, 1, '.');
  if (s.size() < 9) s.insert(0, 9 - s.size(), ' ');
  return Text(s);
}
