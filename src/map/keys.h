// The map keys: which codes the map accepts and what each does to MapView.
#pragma once

#include <cstdint>

#include "base/keys.h"

// Reads console codes, upper-cased (a..z only), until one the map accepts;
// the others are dropped without a redraw.
uint8_t readMapKey();

// Changes MapView for key; for the 0 of an extended key reads the second code itself.
void applyMapKey(uint8_t key);
