// The map keys: the accepted codes and what each does to ui.mapView.
//
// Two tables: the keys by their (upper-cased) first code, and the extended
// keys by their second code. A key in neither table is dropped by
// readMapKey without a redraw; an extended key without an entry redraws
// without a change. Window arithmetic wraps modulo 65536 (uint16_t). A
// click (the extended key ScanGraphicsClick) on a comune picks it, which
// ends the map; a click beside every comune redraws without a change.
#include "map/keys.h"

#include <iterator>

#include "forms/console.h"
#include "map/coast_layer.h"
#include "map/graphics.h"
#include "map/map_view.h"
#include "map/ui_context.h"

namespace {

constexpr uint8_t MaxCells = 15;
constexpr uint16_t MaxThreshold = 800;   // population units
constexpr uint16_t FirstThreshold = 50;  // the step from 0

void shiftLon(UiContext& ui, int delta) {
  ui.mapView.westLon = static_cast<uint16_t>(ui.mapView.westLon + delta);
  ui.mapView.eastLon = static_cast<uint16_t>(ui.mapView.eastLon + delta);
}
void shiftLat(UiContext& ui, int delta) {
  ui.mapView.southLat = static_cast<uint16_t>(ui.mapView.southLat + delta);
  ui.mapView.northLat = static_cast<uint16_t>(ui.mapView.northLat + delta);
}
// One cell more (grow 1) or fewer (grow -1) on each side, same centre.
void resize(UiContext& ui, int grow) {
  ui.mapView.westLon = static_cast<uint16_t>(ui.mapView.westLon - grow * CellLon);
  ui.mapView.eastLon = static_cast<uint16_t>(ui.mapView.eastLon + grow * CellLon);
  ui.mapView.southLat = static_cast<uint16_t>(ui.mapView.southLat - grow * CellLat);
  ui.mapView.northLat = static_cast<uint16_t>(ui.mapView.northLat + grow * CellLat);
}

void zoomIn(UiContext& ui) {
  if (ui.mapView.cellCount > 1) resize(ui, -1);
}
void zoomOut(UiContext& ui) {
  if (ui.mapView.cellCount < MaxCells) resize(ui, 1);
}
void raiseThreshold(UiContext& ui) {
  uint16_t& m = ui.mapView.minPopulation;
  if (m == 0)
    m = FirstThreshold;
  else if (m < MaxThreshold)
    m = static_cast<uint16_t>(m * 2);
}
void lowerThreshold(UiContext& ui) {
  uint16_t& m = ui.mapView.minPopulation;
  m = (m == FirstThreshold) ? 0 : static_cast<uint16_t>(m / 2);
}
void toggleSymbols(UiContext& ui) {
  ui.mapView.pointMode = !ui.mapView.pointMode;
}
void nothing(UiContext& /*ui*/) {}
void panWest(UiContext& ui) {
  shiftLon(ui, -ui.mapView.cellCount * CellLon);
}
void panEast(UiContext& ui) {
  shiftLon(ui, ui.mapView.cellCount * CellLon);
}
void panNorth(UiContext& ui) {
  shiftLat(ui, ui.mapView.cellCount * CellLat);
}
void panSouth(UiContext& ui) {
  shiftLat(ui, -ui.mapView.cellCount * CellLat);
}
void applyExtendedKey(UiContext& ui);

void pickAtClick(UiContext& ui) {
  GraphicsClick click;
  if (ui.graphics->takeGraphicsClick(click)) ui.picked = comuneAt(ui.hits, click);
}

struct KeyEntry {
  uint8_t code;
  void (*apply)(UiContext& ui);
};

// MapKeys: the first codes the map accepts, after upper-casing.
constexpr KeyEntry MapKeys[] = {
    {0, applyExtendedKey},    // an extended key: its scan code follows
    {CharEsc, nothing},       // the loop ends the map
    {'C', toggleCoastLayer},  // only while the coast layer can be drawn
    {'+', raiseThreshold},   {'-', lowerThreshold}, {'D', toggleSymbols}, {'L', nothing},
    {'P', toggleSymbols},    {'X', zoomOut},        {'Z', zoomIn},
};

// Second codes of the extended keys that move the window.
constexpr KeyEntry ExtendedKeys[] = {
    {ScanLeft, panWest},
    {ScanRight, panEast},
    {ScanUp, panNorth},
    {ScanDown, panSouth},
    {ScanGraphicsClick, pickAtClick},
};

void applyExtendedKey(UiContext& ui) {
  uint8_t second = readKey(*ui.console);  // not upper-cased
  const KeyEntry* e = findKeyEntry(ExtendedKeys, second);
  if (e != nullptr) e->apply(ui);  // other extended keys change nothing
}

uint8_t upperAscii(uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c;
}

}  // namespace

uint8_t readMapKey(const DataSet& ds, UiContext& ui) {
  for (;;) {
    uint8_t code = upperAscii(readKey(*ui.console));
    if (code == 'C' && !coastLayerAvailable(ds)) continue;  // no coast file: not a key
    if (findKeyEntry(MapKeys, code) != nullptr) return code;
  }
}

void applyMapKey(UiContext& ui, uint8_t key) {
  ui.picked.reset();
  const KeyEntry* e = findKeyEntry(MapKeys, key);
  if (e != nullptr) e->apply(ui);
}
