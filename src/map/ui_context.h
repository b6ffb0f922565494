// UiContext: the whole interactive state of one running program.
//
// Its parts live with the layer that uses them:
//   FormContext     (forms/form_context.h)    form, action code, replace-on-typing,
//                                             console, options
//   CommandContext  (commands/command_context.h)  name language
//   UiContext       (here)                    map view, coast switch, graphics,
//                                             the comuni drawn and the one picked
// An operation takes the smallest part it needs (`FormContext& ui` in the
// forms layer, `CommandContext& ui` in the commands, `UiContext& ui` in the
// map and the shell); a UiContext passes as any of them. The data it shows
// come beside it as `const DataSet& ds` (query/dataset.h), first parameter
// where both are taken. terrix, terrix-window, terrix-data screen and map and
// every test make their own; there is no program-wide one.
#pragma once

#include <optional>

#include "commands/command_context.h"
#include "map/hits.h"
#include "map/map_view.h"

class Graphics;

struct UiContext : CommandContext {
  MapState mapView;              // the open map (map_view.h); rebuilt at every opening
  bool coastShown = true;        // C on the map switches it; holds until the program ends
  Graphics* graphics = nullptr;  // the graphics screen; set by the program's platform
  MapHits hits;                  // the comuni of the last redraw (hits.h)
  std::optional<MapHit> picked;  // the comune the last map key picked (keys.h)
};
