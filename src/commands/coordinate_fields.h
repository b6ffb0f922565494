// The coordinate fields of the main form (24..40): written from D/M/S
// values, and read back as the six typed numbers (F5 and F10).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/text.h"
#include "commands/command_context.h"

// Numbers are padded on the left only, so that they read back as the same
// numbers when the map takes its centre from those fields.
void showCoordinates(CommandContext& ui, char latSign, uint8_t latDeg, uint8_t latMin,
                     uint8_t latSec, char lonSign, uint8_t lonDeg, uint8_t lonMin, uint8_t lonSec);

// The six values as the map reads them: each the low 8 bits of the field's
// whole number (300 becomes 44, -1 becomes 255).
struct TypedCoordinates {
  uint8_t lonDeg = 0, lonMin = 0, lonSec = 0;
  uint8_t latDeg = 0, latMin = 0, latSec = 0;
};

// Converts fields 24, 26, 28, 34, 36, 38 in that order, stopping at the first
// invalid text (blank, a blank inside the number, any stray character): no
// value then. Blanks before and after the number are allowed.
std::optional<TypedCoordinates> readTypedCoordinates(const CommandContext& ui);

// The six texts of fields 24, 26, 28, 34, 36, 38, in that order.
using CoordinateTexts = std::array<Text, 6>;
CoordinateTexts typedCoordinateTexts(const CommandContext& ui);

// The six values, or the message field 41 shows instead.
struct CoordinateReading {
  std::optional<TypedCoordinates> value;
  Text message;  // when there is no value
};

// How far a typed point may lie: within what the record files' offsets
// reach (the map, F10: 35 N to 53 12'15'' N, 5 E to 23 12'15'' E), or
// anywhere north and east of 0 0 (the nearest comune, F5: a point abroad is
// answered with how far it is).
enum class CoordinateReach : uint8_t { Records, Earth };

// The checked reading that F5 and F10 share. Each text is a whole number,
// blanks around it allowed; a blank minutes or seconds field is 0; minutes
// and seconds lie within 0-59; degrees, and the whole point, within reach.
// The first field that fails, in field order, is named with its range
// ("Primi di latitudine: 0-59"); every message fits field 41.
CoordinateReading checkCoordinateTexts(const CoordinateTexts& texts,
                                       CoordinateReach reach = CoordinateReach::Records);

// The form's reading: checkCoordinateTexts of the fields, or with classic
// readTypedCoordinates and its one message, "Coordinate mancanti o errate".
CoordinateReading readCoordinateFields(const CommandContext& ui, bool classic,
                                       CoordinateReach reach = CoordinateReach::Records);
