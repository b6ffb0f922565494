// F5: the typed point -> the nearest comune, in the form.
#include "commands/nearest_command.h"

#include <string_view>
#include <vector>

#include "commands/coordinate_fields.h"
#include "commands/lookup_command.h"
#include "commands/main_form.h"
#include "commands/messages.h"
#include "forms/form.h"
#include "query/language.h"
#include "query/nearest.h"

namespace {

double degreesOf(uint8_t degrees, uint8_t minutes, uint8_t seconds) {
  return degrees + minutes / 60.0 + seconds / 3600.0;  // carried as F10 carries them
}

}  // namespace

void showNearest(const DataSet& ds, CommandContext& ui) {
  const std::optional<TypedCoordinates> typed = readTypedCoordinates(ui);
  const double lat = typed ? degreesOf(typed->latDeg, typed->latMin, typed->latSec) : 0;
  if (!typed || lat > 90) {
    setFieldText(ui, FieldMessage, messageText(MsgBadCoordinates));
    return;
  }
  const double lon = degreesOf(typed->lonDeg, typed->lonMin, typed->lonSec);
  NearestReads reads;
  const std::vector<Neighbour> nearest = findNearest(ds, lat, lon, 1, ui.nameLanguage, &reads);
  ui.reads.coords += reads.coordRecords;
  ui.reads.names += reads.nameRecords;
  if (nearest.empty()) {  // no record the language shows
    setFieldText(ui, FieldMessage, messageText(MsgNoSuchComune));
    return;
  }
  const Municipality& m = nearest.front().municipality;
  clearFormValues(ui);
  setFieldText(ui, FieldName, Text(std::string_view(m.name.data(), m.name.size())));
  if (m.link != LinkState::Sound) setFieldText(ui, FieldMessage, messageText(MsgFileError));
  showMunicipality(ui, m);
}
