// The map (F10): MapView, its opening, projection and loop.
#pragma once

void showMap();
