// F5: the comune nearest to the longitude and latitude that stand in the
// form, shown as F1 shows a comune, with how far it is.
#pragma once

#include "base/text.h"
#include "commands/command_context.h"
#include "query/dataset.h"

// Comuni farther than this from the typed point are no answer to trust.
constexpr double FarFromPointKm = 25;

// Reads fields 24..38 with the check F10 uses (readCoordinateFields), but
// with the Earth's reach for the degrees (Paris, 48 51' N 2 21' E, gives
// the nearest comune 487 km away and says so); a refused reading puts its
// message in field 41 and changes nothing else.
// Otherwise the nearest comune whose name the current language shows is
// displayed: field 15 gets its stored name, the other fields what
// showMunicipality writes (the coordinates become the comune's own), field
// 41 how far it is (distanceMessage), or message 9 for a name record that
// does not point back. classic: the one message 31 for any refused reading
// (and a latitude past 90 degrees), and no distance.
void showNearest(const DataSet& ds, CommandContext& ui, bool classic = false);

// Field 41's distance text: "Distanza dal punto: 3,2 km" (whole km from
// 10 km on), and past FarFromPointKm "a 487 km: fuori dall'Italia?".
Text distanceMessage(double km);
