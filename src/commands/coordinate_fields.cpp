// The coordinate fields of the main form.
#include "commands/coordinate_fields.h"

#include <string>

#include "base/whole_number.h"
#include "commands/main_form.h"
#include "commands/messages.h"
#include "data/format.h"
#include "forms/form.h"

namespace {

// The six fields, in the order they are converted.
constexpr uint8_t CoordinateFields[6] = {FieldLonDegrees, FieldLonMinutes, FieldLonSeconds,
                                         FieldLatDegrees, FieldLatMinutes, FieldLatSeconds};

std::string decimal(uint32_t n) {
  return std::to_string(n);
}

}  // namespace

void showCoordinates(CommandContext& ui, char latSign, uint8_t latDeg, uint8_t latMin, uint8_t latSec, char lonSign,
                     uint8_t lonDeg, uint8_t lonMin, uint8_t lonSec) {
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
