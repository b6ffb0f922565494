// The coordinate fields of the main form.
#include "commands/coordinate_fields.h"

#include <string>

#include "base/whole_number.h"
#include "commands/main_form.h"
#include "commands/messages.h"
#include "data/format.h"
#include "data/records.h"
#include "forms/form.h"

namespace {

// The six fields, in the order they are converted.
constexpr uint8_t CoordinateFields[6] = {FieldLonDegrees, FieldLonMinutes, FieldLonSeconds,
                                         FieldLatDegrees, FieldLatMinutes, FieldLatSeconds};

// The checks of each field, in field order: its name in the message, its
// range (both ends inside) within the record files' reach and on the Earth,
// and whether a blank text is 0. The degrees of the files' reach are those
// their offsets reach from 35 N and 5 E.
struct FieldRule {
  const char* name;
  int recordsFirst, recordsLast;
  int earthFirst, earthLast;
  bool blankIsZero;
};

// clang-format off
constexpr FieldRule FieldRules[6] = {
    // name                    records   Earth     blank is 0
    {"Gradi di longitudine",    5, 23,    0, 180,  false},
    {"Primi di longitudine",    0, 59,    0, 59,   true},
    {"Secondi di longitudine",  0, 59,    0, 59,   true},
    {"Gradi di latitudine",     35, 53,   0, 90,   false},
    {"Primi di latitudine",     0, 59,    0, 59,   true},
    {"Secondi di latitudine",   0, 59,    0, 59,   true},
};
// clang-format on

// Where the offsets end within the last degree: 65535 seconds past the
// origin is 18 degrees 12'15''; the Earth's reach ends at 180 and 90 degrees
// whole. Code page 437: 0xF8 is the degree sign.
constexpr const char* LongitudeTooFar =
    "Longitudine oltre 23\xF8"
    "12'15\"";
constexpr const char* LatitudeTooFar =
    "Latitudine oltre 53\xF8"
    "12'15\"";
constexpr int32_t LastOffset = 65535;
constexpr int32_t EarthLongitudeEnd = 180 * 3600, EarthLatitudeEnd = 90 * 3600;

// "Primi di latitudine: 0-59"
Text rangeMessage(const FieldRule& rule, CoordinateReach reach) {
  const bool earth = reach == CoordinateReach::Earth;
  Text message(rule.name);
  message += ": ";
  message += std::to_string(earth ? rule.earthFirst : rule.recordsFirst);
  message += "-";
  message += std::to_string(earth ? rule.earthLast : rule.recordsLast);
  return message;
}

int32_t secondsOf(uint8_t degrees, uint8_t minutes, uint8_t seconds) {
  return degrees * 3600 + minutes * 60 + seconds;
}

std::string decimal(uint32_t n) {
  return std::to_string(n);
}

}  // namespace

void showCoordinates(CommandContext& ui, char latSign, uint8_t latDeg, uint8_t latMin,
                     uint8_t latSec, char lonSign, uint8_t lonDeg, uint8_t lonMin, uint8_t lonSec) {
  std::string lonDegrees = decimal(lonDeg);
  if (lonDegrees.size() < 3) lonDegrees.insert(0, 3 - lonDegrees.size(), ' ');
  std::string latDegrees = decimal(latDeg);
  if (latDegrees.size() == 1) latDegrees.insert(latDegrees.begin(), ' ');

  setFieldText(ui, FieldLonDegrees, Text(lonDegrees));
  setFieldText(ui, FieldLonMinutes, twoDigits(lonMin));
  setFieldText(ui, FieldLonSeconds, twoDigits(lonSec));
  setFieldText(ui, FieldLonDirection, messageText(lonSign == '+' ? MsgEast : MsgWest));
  setFieldText(ui, FieldLatDegrees, Text(latDegrees));
  setFieldText(ui, FieldLatMinutes, twoDigits(latMin));
  setFieldText(ui, FieldLatSeconds, twoDigits(latSec));
  setFieldText(ui, FieldLatDirection, messageText(latSign == '+' ? MsgNorth : MsgSouth));
}

std::optional<TypedCoordinates> readTypedCoordinates(const CommandContext& ui) {
  uint8_t value[6];
  for (int i = 0; i < 6; ++i) {
    Text text = fieldText(ui, CoordinateFields[i]);  // the whole blank-padded text
    std::optional<int32_t> n = parsePaddedDecimalNumber(text.view());  // "9  " is 9
    if (!n) return std::nullopt;                                       // the rest are not read
    value[i] = static_cast<uint8_t>(*n);                               // low 8 bits, no range check
  }
  return TypedCoordinates{value[0], value[1], value[2], value[3], value[4], value[5]};
}

CoordinateTexts typedCoordinateTexts(const CommandContext& ui) {
  CoordinateTexts texts;
  for (int i = 0; i < 6; ++i) texts[i] = fieldText(ui, CoordinateFields[i]);
  return texts;
}

CoordinateReading checkCoordinateTexts(const CoordinateTexts& texts, CoordinateReach reach) {
  const bool earth = reach == CoordinateReach::Earth;
  uint8_t value[6];
  for (int i = 0; i < 6; ++i) {
    const FieldRule& rule = FieldRules[i];
    std::optional<int32_t> n = parsePaddedDecimalNumber(texts[i].view());
    if (!n && rule.blankIsZero && trimBlanks(texts[i]).empty()) n = 0;
    const int first = earth ? rule.earthFirst : rule.recordsFirst;
    const int last = earth ? rule.earthLast : rule.recordsLast;
    if (!n || *n < first || *n > last) return {std::nullopt, rangeMessage(rule, reach)};
    value[i] = static_cast<uint8_t>(*n);  // within 0..180
  }
  const int32_t lon = secondsOf(value[0], value[1], value[2]);
  const int32_t lat = secondsOf(value[3], value[4], value[5]);
  if (earth) {  // 180 or 90 degrees and any minutes or seconds more
    if (lon > EarthLongitudeEnd) return {std::nullopt, Text("Longitudine oltre 180\xF8")};
    if (lat > EarthLatitudeEnd) return {std::nullopt, Text("Latitudine oltre 90\xF8")};
  } else {
    if (lon - LongitudeOriginSeconds > LastOffset) return {std::nullopt, Text(LongitudeTooFar)};
    if (lat - LatitudeOriginSeconds > LastOffset) return {std::nullopt, Text(LatitudeTooFar)};
  }
  return {TypedCoordinates{value[0], value[1], value[2], value[3], value[4], value[5]}, {}};
}

CoordinateReading readCoordinateFields(const CommandContext& ui, bool classic,
                                       CoordinateReach reach) {
  if (!classic) return checkCoordinateTexts(typedCoordinateTexts(ui), reach);
  std::optional<TypedCoordinates> typed = readTypedCoordinates(ui);
  if (!typed) return {std::nullopt, messageText(MsgBadCoordinates)};
  return {typed, {}};
}
