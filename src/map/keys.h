// The map keys: which codes the map accepts and what each does to MapView.
#pragma once

#include <cstdint>
#include <optional>

#include "base/keys.h"
#include "map/hits.h"

// Reads console codes, upper-cased (a..z only), until one the map accepts;
// the others are dropped without a redraw.
uint8_t readMapKey();

// Changes MapView for key; for the 0 of an extended key reads the second code itself.
void applyMapKey(uint8_t key);

// The comune the key given to the last applyMapKey picked (a click on it),
// which ends the map; none after every other key.
std::optional<MapHit> pickedComune();
