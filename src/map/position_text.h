// Typed positions for the map outside the form: a latitude or longitude as
// text (degrees:minutes:seconds "45:28:00" or decimal degrees "45.4667"),
// turned into the three coordinate fields the form would hold; and map key
// scripts ("Zx+<" ...) turned into console codes. Used by terrix-data map
// and by the tests.
#pragma once

struct FormContext;  // forms/form_context.h

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/coordinate_text.h"

// The texts of one coordinate's three fields, exactly as showCoordinates
// writes them (degrees right-aligned in the field, minutes and seconds of
// one digit with a leading 0).
struct CoordinateFieldTexts {
  std::string degrees, minutes, seconds;
};

// A coordinate as parseCoordinate reads it (base/coordinate_text.h), to the
// nearest arc-second; beyond 90 or 180 degrees too, when it fits the
// fields (the map refuses what its data cannot hold). degreesWidth is the
// field's width: 2 for a latitude, 3 for a longitude. No value when the
// text is not a coordinate (*error then says why, when error is given) or
// does not fit the fields (for instance a negative value of less than a
// degree, whose sign would be lost).
std::optional<CoordinateFieldTexts> parseCoordinateText(std::string_view text, int degreesWidth,
                                                        CoordinateTextError* error = nullptr);

// The position the three texts stand for, in arc-seconds (negative south or
// west of 0; minutes and seconds above 59 carried).
int64_t coordinateSeconds(const CoordinateFieldTexts& texts);

// Writes fields 24, 26, 28 (longitude) and 34, 36, 38 (latitude).
void writeCoordinateFields(FormContext& ui, const CoordinateFieldTexts& lat,
                           const CoordinateFieldTexts& lon);

// Z X + - P D L C (any case) as themselves, < > ^ v and the key names
// {Left} {Right} {Up} {Down} (base/key_names.h) as the arrows (0 then the
// scan code). No value for any other character or key.
std::optional<std::string> mapKeyScript(std::string_view keys);
