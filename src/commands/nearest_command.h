// F5: the comune nearest to the longitude and latitude that stand in the
// form, shown as F1 shows a comune.
#pragma once

#include "commands/command_context.h"
#include "query/dataset.h"

// Reads fields 24..38 as F10 reads them; invalid texts (or a latitude past
// 90 degrees) give F10's message 31 in field 41 and change nothing else.
// Otherwise the nearest comune whose name the current language shows is
// displayed: field 15 gets its stored name, the other fields what
// showMunicipality writes (the coordinates become the comune's own), and
// a name record that does not point back gives message 9 besides.
void showNearest(const DataSet& ds, CommandContext& ui);
