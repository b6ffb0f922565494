// The map keys: which codes the map accepts and what each does to the map
// view (UiContext::mapView).
#pragma once

#include <cstdint>
#include <optional>

#include "base/keys.h"
#include "map/hits.h"
#include "query/dataset.h"

struct UiContext;  // map/ui_context.h

// Reads console codes, upper-cased (a..z only), until one the map accepts;
// the others are dropped without a redraw.
uint8_t readMapKey(const DataSet& ds, UiContext& ui);

// Changes ui.mapView for key; for the 0 of an extended key reads the second
// code itself. Sets ui.picked to the comune a click on it picked, which ends
// the map; clears it for every other key.
void applyMapKey(UiContext& ui, uint8_t key);
