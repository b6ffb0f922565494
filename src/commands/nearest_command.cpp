// F5: the typed point -> the nearest comune, in the form.
#include "commands/nearest_command.h"

#include <cmath>
#include <cstdio>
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

Text distanceMessage(double km) {
  char text[64];
  if (km > FarFromPointKm) {
    std::snprintf(text, sizeof text, "a %.0f km: fuori dall'Italia?", km);
    return Text(text);
  }
  if (km < 10)
    std::snprintf(text, sizeof text, "Distanza dal punto: %.1f km", km);
  else
    std::snprintf(text, sizeof text, "Distanza dal punto: %.0f km", km);
  Text message(text);
  for (std::size_t i = 0; i < message.size(); ++i)
    if (message.chars[i] == '.') message.chars[i] = ',';  // the Italian decimal comma
  return message;
}

void showNearest(const DataSet& ds, CommandContext& ui, bool classic) {
  // Any point north and east of 0 0: a point abroad is answered with how far
  // the nearest comune is.
  const CoordinateReading reading = readCoordinateFields(ui, classic, CoordinateReach::Earth);
  const std::optional<TypedCoordinates>& typed = reading.value;
  const double lat = typed ? degreesOf(typed->latDeg, typed->latMin, typed->latSec) : 0;
  if (!typed || lat > 90) {  // past the pole: only a classic reading lets it through
    setFieldText(ui, FieldMessage, typed ? messageText(MsgBadCoordinates) : reading.message);
    return;
  }
  const double lon = degreesOf(typed->lonDeg, typed->lonMin, typed->lonSec);
  // The data set's index when it was opened with one; otherwise one is made
  // from the records at each F5 (about 8,000 of them, in file order).
  NearestReads reads;
  const std::vector<Neighbour> nearest =
      ds.nearest.built
          ? findNearest(ds, lat, lon, 1, ui.nameLanguage, &reads)
          : findNearest(ds, readNearestIndex(ds), lat, lon, 1, ui.nameLanguage, &reads);
  ui.reads.names += reads.nameRecords;
  if (nearest.empty()) {  // no record the language shows
    setFieldText(ui, FieldMessage, messageText(MsgNoSuchComune));
    return;
  }
  const Municipality& m = nearest.front().municipality;
  clearFormValues(ui, classic);
  setFieldText(ui, FieldName, Text(std::string_view(m.name.data(), m.name.size())));
  if (m.link != LinkState::Sound)
    setFieldText(ui, FieldMessage, messageText(MsgFileError));
  else if (!classic)
    setFieldText(ui, FieldMessage, distanceMessage(nearest.front().km));
  showMunicipality(ds, ui, m, !classic);
}
