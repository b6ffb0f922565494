// The map (placeholder until the map lands).
#include "map/map_view.h"

void showMap() {}
