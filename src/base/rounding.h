// roundHalfAway: the one rounding rule of the program.
//
// Every real value that is rounded (map projection, square sizes, scale bar,
// population units in the data builder) goes through this helper, so that
// halves always move away from zero: 2.5 -> 3, -2.5 -> -3.
#pragma once

#include <cmath>
#include <cstdint>

inline int64_t roundHalfAway(double v) {
  return static_cast<int64_t>(std::round(v));  // std::round: halves away from zero
}

// Trunc: drops the fraction (towards zero).
inline int64_t truncToward0(double v) { return static_cast<int64_t>(std::trunc(v)); }
