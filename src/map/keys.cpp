// The map keys: the accepted codes and what each does to MapView.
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

namespace {

constexpr uint8_t MaxCells = 15;
constexpr uint16_t MaxThreshold = 800;   // population units
constexpr uint16_t FirstThreshold = 50;  // the step from 0

void shiftLon(int delta) {
  MapView.westLon = static_cast<uint16_t>(MapView.westLon + delta);
  MapView.eastLon = static_cast<uint16_t>(MapView.eastLon + delta);
}
void shiftLat(int delta) {
  MapView.southLat = static_cast<uint16_t>(MapView.southLat + delta);
  MapView.northLat = static_cast<uint16_t>(MapView.northLat + delta);
}
// One cell more (grow 1) or fewer (grow -1) on each side, same centre.
void resize(int grow) {
  MapView.westLon = static_cast<uint16_t>(MapView.westLon - grow * CellLon);
  MapView.eastLon = static_cast<uint16_t>(MapView.eastLon + grow * CellLon);
  MapView.southLat = static_cast<uint16_t>(MapView.southLat - grow * CellLat);
  MapView.northLat = static_cast<uint16_t>(MapView.northLat + grow * CellLat);
}

void zoomIn() {
  if (MapView.cellCount > 1) resize(-1);
}
void zoomOut() {
  if (MapView.cellCount < MaxCells) resize(1);
}
void raiseThreshold() {
  uint16_t& m = MapView.minPopulation;
  if (m == 0)
    m = FirstThreshold;
  else if (m < MaxThreshold)
    m = static_cast<uint16_t>(m * 2);
}
void lowerThreshold() {
  uint16_t& m = MapView.minPopulation;
  m = (m == FirstThreshold) ? 0 : static_cast<uint16_t>(m / 2);
}
void toggleSymbols() {
  MapView.pointMode = !MapView.pointMode;
}
void nothing() {}
void panWest() {
  shiftLon(-MapView.cellCount * CellLon);
}
void panEast() {
  shiftLon(MapView.cellCount * CellLon);
}
void panNorth() {
  shiftLat(MapView.cellCount * CellLat);
}
void panSouth() {
  shiftLat(-MapView.cellCount * CellLat);
}
void applyExtendedKey();

std::optional<MapHit> Picked;  // the comune the last click chose

void pickAtClick() {
  GraphicsClick click;
  if (ActiveGraphics->takeGraphicsClick(click)) Picked = comuneAt(click);
}

struct KeyEntry {
  uint8_t code;
  void (*apply)();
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

void applyExtendedKey() {
  uint8_t second = readKey();  // not upper-cased
  const KeyEntry* e = findKeyEntry(ExtendedKeys, second);
  if (e != nullptr) e->apply();  // other extended keys change nothing
}

uint8_t upperAscii(uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c;
}

}  // namespace

uint8_t readMapKey() {
  for (;;) {
    uint8_t code = upperAscii(readKey());
    if (code == 'C' && !coastLayerAvailable()) continue;  // no coast file: not a key
    if (findKeyEntry(MapKeys, code) != nullptr) return code;
  }
}

void applyMapKey(uint8_t key) {
  Picked.reset();
  const KeyEntry* e = findKeyEntry(MapKeys, key);
  if (e != nullptr) e->apply();
}

std::optional<MapHit> pickedComune() {
  return Picked;
}
