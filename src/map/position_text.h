// Typed positions for the map outside the form: a latitude or longitude as
// text (degrees-minutes-seconds "45:28:00" or decimal degrees "45.4667"),
// turned into the three coordinate fields the form would hold; and map key
// scripts ("Zx+<" ...) turned into console codes. Used by terrix-data map
// and by the tests.
#pragma once

struct FormContext;  // forms/form_context.h

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The texts of one coordinate's three fields, exactly as showCoordinates
// writes them (degrees right-aligned in the field, minutes and seconds of
// one digit with a leading 0).
struct CoordinateFieldTexts {
  std::string degrees, minutes, seconds;
};

// "D:M:S", "D:M", "D" or decimal degrees "[-]D.ddd". A sign is allowed on
// the degrees only; minutes and seconds are at most two digits (above 59 is
// accepted and carried by the map). degreesWidth is the field's width (3 for
// longitude, 2 for latitude). No value when the text is malformed or does
// not fit the fields (for instance a negative value of less than a degree).
std::optional<CoordinateFieldTexts> parseCoordinateText(std::string_view text, int degreesWidth);

// The position the three texts stand for, in arc-seconds (negative south or
// west of 0; minutes and seconds above 59 carried).
int64_t coordinateSeconds(const CoordinateFieldTexts& texts);

// Writes fields 24, 26, 28 (longitude) and 34, 36, 38 (latitude).
void writeCoordinateFields(FormContext& ui, const CoordinateFieldTexts& lat,
                           const CoordinateFieldTexts& lon);

// Z X + - P D L C (any case) as themselves, < > ^ v as the Left, Right, Up and
// Down arrows (0 then the scan code). No value for any other character.
std::optional<std::string> mapKeyScript(std::string_view keys);
