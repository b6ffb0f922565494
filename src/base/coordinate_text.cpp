// Coordinates as text: sign or hemisphere, one to three parts, limits.
#include "base/coordinate_text.h"

#include <cassert>
#include <charconv>
#include <cmath>

namespace {

// Longer digit runs are refused as Malformed, not rounded; this bound also sizes the buffer in
// partValue.
constexpr std::size_t MaxDigits = 16;  // of each part's whole number and fraction

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Refusing the empty string is what rejects ".5", "45." and "45::10", and since signs are not
// digits, "45:-10" fails here too.
bool allDigits(std::string_view s) {
  if (s.empty() || s.size() > MaxDigits) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The hemisphere letter c stands for on axis: +1, -1, or 0 when it is none.
int hemisphereSign(char c, CoordinateAxis axis) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  if (axis == CoordinateAxis::Latitude) return c == 'N' ? 1 : c == 'S' ? -1 : 0;
  return c == 'E' ? 1 : c == 'W' ? -1 : 0;
}

// One part: digits, and when fractionAllowed a point and digits. Its value
// in *value; false for anything else.
bool partValue(std::string_view part, bool fractionAllowed, bool commaDecimal, double* value) {
  part = trimmed(part);
  // With commaDecimal a point still works as well. Without any separator, point is npos and whole
  // becomes the entire part.
  const std::size_t point = part.find_first_of(commaDecimal ? ".," : ".");
  const std::string_view whole = part.substr(0, point);
  if (!allDigits(whole)) return false;
  // Holds two full digit runs and the point, 33 characters at most. No terminator is written, as
  // from_chars takes an end pointer.
  char text[2 * MaxDigits + 2];
  std::size_t length = whole.copy(text, whole.size());
  if (point != std::string_view::npos) {
    const std::string_view fraction = part.substr(point + 1);
    if (!fractionAllowed || !allDigits(fraction)) return false;
    // A comma becomes a point here, because from_chars accepts only '.' whatever the locale.
    text[length++] = '.';
    length += fraction.copy(text + length, fraction.size());
  }
  const auto [end, status] = std::from_chars(text, text + length, *value);
  return status == std::errc() && end == text + length;
}

}  // namespace

CoordinateText parseCoordinate(std::string_view text, CoordinateAxis axis, bool commaDecimal) {
  CoordinateText result;
  auto fail = [&result](CoordinateTextError e) {
    result.error = e;
    result.degrees = 0;
    return result;
  };
  text = trimmed(text);
  if (text.empty()) return fail(CoordinateTextError::Malformed);

  // The sign: a hemisphere letter at one end, or '+' / '-' in front.
  double sign = 1;
  bool signed_ = false;
  // The last letter is tried first and only one is removed, so "N45N" keeps its leading N and
  // fails in partValue. A lone "N" leaves empty text, which fails there too.
  if (const int h = hemisphereSign(text.back(), axis); h != 0) {
    sign = h;
    signed_ = true;
    text = trimmed(text.substr(0, text.size() - 1));
  } else if (const int f = hemisphereSign(text.front(), axis); f != 0) {
    sign = f;
    signed_ = true;
    text = trimmed(text.substr(1));
  }
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    if (signed_) return fail(CoordinateTextError::Malformed);  // "-45S": one or the other
    sign = text.front() == '-' ? -1 : 1;
    text = trimmed(text.substr(1));
  }

  double parts[3] = {0, 0, 0};
  int count = 0;
  for (;;) {
    const std::size_t colon = text.find(':');
    // Tested before partValue writes to parts[count], so a fourth part as in "1:2:3:4" never lands
    // outside the array.
    if (count == 3) return fail(CoordinateTextError::Malformed);
    const bool last = colon == std::string_view::npos;
    if (!partValue(text.substr(0, colon), last, commaDecimal, &parts[count]))
      return fail(CoordinateTextError::Malformed);
    ++count;
    if (last) break;
    text.remove_prefix(colon + 1);
  }
  // Parts not given are still 0 and pass.
  if (parts[1] >= 60 || parts[2] >= 60) return fail(CoordinateTextError::MinuteOf60);
  // The sign multiplies the whole sum, so minutes count away from zero: "-9:30" gives -9.5, and
  // "-0:30" gives -0.5 although its degrees are zero.
  result.degrees = sign * (parts[0] + parts[1] / 60 + parts[2] / 3600);
  const double limit = axis == CoordinateAxis::Latitude ? 90 : 180;
  assert(std::isfinite(result.degrees));
  // The limit itself is allowed: "90:00:00" passes as a latitude, "90:00:01" does not. Unlike
  // fail, this leaves degrees set.
  if (std::fabs(result.degrees) > limit) result.error = CoordinateTextError::OutOfRange;
  return result;
}

const char* coordinateErrorText(CoordinateTextError error) {
  switch (error) {
    case CoordinateTextError::None:
      return "";
    case CoordinateTextError::Malformed:
      return "degrees:minutes:seconds such as 45:28:00, or decimal degrees such as 45.4667";
    case CoordinateTextError::MinuteOf60:
      return "minutes and seconds run from 0 to 59";
    case CoordinateTextError::OutOfRange:
      return "a latitude is within 90 degrees, a longitude within 180";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}
