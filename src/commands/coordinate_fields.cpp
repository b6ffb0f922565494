// The coordinate fields of the main form.
#include "commands/coordinate_fields.h"

#include <string>

#include "commands/main_form.h"
#include "commands/messages.h"
#include "data/format.h"

namespace {

std::string decimal(uint32_t n) {
  return std::to_string(n);
}

}  // namespace

void showCoordinates(char latSign, uint8_t latDeg, uint8_t latMin, uint8_t latSec, char lonSign,
                     uint8_t lonDeg, uint8_t lonMin, uint8_t lonSec) {
  std::string lonDegrees = decimal(lonDeg);
  if (lonDegrees.size() < 3) lonDegrees.insert(0, 3 - lonDegrees.size(), ' ');
  std::string latDegrees = decimal(latDeg);
  if (latDegrees.size() == 1) latDegrees.insert(latDegrees.begin(), ' ');

  setFieldText(FieldLonDegrees, Text(lonDegrees));
  setFieldText(FieldLonMinutes, twoDigits(lonMin));
  setFieldText(FieldLonSeconds, twoDigits(lonSec));
  setFieldText(FieldLonDirection, messageText(lonSign == '+' ? MsgEast : MsgWest));
  setFieldText(FieldLatDegrees, Text(latDegrees));
  setFieldText(FieldLatMinutes, twoDigits(latMin));
  setFieldText(FieldLatSeconds, twoDigits(latSec));
  setFieldText(FieldLatDirection, messageText(latSign == '+' ? MsgNorth : MsgSouth));
}
