// Lookup by name (F1) and the display of one municipality in the form.
#pragma once

#include "data/records.h"

void lookupByName();
void showMunicipality(const NameRecord& name, const CoordRecord& coord);
