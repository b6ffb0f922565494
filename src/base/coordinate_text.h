// A latitude or longitude written as text, read the one way every program
// reads it: the command lines (map, near), the batch's points and the
// scripted map positions.
//
// What is read, blanks (spaces, tabs) allowed around every number and letter:
//   decimal degrees          45.4667   -9.19   +9.19
//   degrees:minutes          45:28     45:28.5
//   degrees:minutes:seconds  45:28:00  45:28:00.5
// with a sign in front, or a hemisphere letter before or after (N S for a
// latitude, E W for a longitude, either case; S and W are negative), not
// both. Only the last part may have a fraction (with commaDecimal a comma
// is its point). Minutes and seconds run from 0 to 59: 60 and more is
// refused, never carried. A latitude is within 90, a longitude within 180.
#pragma once

#include <string_view>

enum class CoordinateAxis { Latitude, Longitude };

enum class CoordinateTextError {
  None,
  Malformed,   // not one of the forms above
  MinuteOf60,  // minutes or seconds of 60 or more
  OutOfRange,  // beyond 90 (latitude) or 180 (longitude)
};

struct CoordinateText {
  CoordinateTextError error = CoordinateTextError::None;
  // Decimal degrees, north and east positive: the value read when error is
  // None or OutOfRange (for a caller with limits of its own), else 0.
  double degrees = 0;
  bool ok() const { return error == CoordinateTextError::None; }
};

// Reads text as a coordinate of axis. Pure: no state, no allocation.
CoordinateText parseCoordinate(std::string_view text, CoordinateAxis axis,
                               bool commaDecimal = false);

// What every program says of the error, after the text it quotes:
// "minutes and seconds run from 0 to 59" for MinuteOf60 ... "" for None.
const char* coordinateErrorText(CoordinateTextError error);
