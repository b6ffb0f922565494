// Lookup by name (placeholder until the lookup lands).
#include "data/lookup.h"

void lookupByName() {}
void showMunicipality(const NameRecord&, const CoordRecord&) {}
