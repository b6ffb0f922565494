// The map's shared test fixture.
#include "map_fixture.h"

#include "commands/main_form.h"
#include "forms/form.h"
#include "map/coordinates.h"

// Gives the map tests a form, a screen and record files in memory, with pixel checks on the
// result. SetUp links the console to the screen the map draws on, so each key read can tell
// whether a frame came before it. A test then opens a window with openAt, may resize it with
// setCells, and inspects the raster with whiteCount or textDrawnAt.
uint8_t RedrawCountingConsole::readKey() {
  if (marking && graphics != nullptr) {
    Raster& r = graphics->raster;
    // Any value but Marker means something was drawn since the previous key, so several draws
    // between two keys count once.
    if (r.at(0, 0) != Marker) ++redraws;
    r.pixels[0] = Marker;
  }
  return MemoryConsole::readKey();
}

// Needs graphics to be set, and marking on for the last key.
bool RedrawCountingConsole::redrawnSinceLastKey() const {
  return graphics->raster.at(0, 0) != Marker;
}

uint16_t latOffsetOf(int deg, int min, int sec) {
  // Seconds north of 35 degrees: 45 25 00 gives 163500 - 126000 = 37500. Points further south wrap
  // modulo 65536.
  return static_cast<uint16_t>(deg * 3600 + min * 60 + sec - 126000);
}
uint16_t lonOffsetOf(int deg, int min, int sec) {
  return static_cast<uint16_t>(deg * 3600 + min * 60 + sec - 18000);
}

void MapTest::SetUp() {
  ProgramTestWith::SetUp();
  console.graphics = &graphics;
  // Empty record files, so a test that needs no towns still has ds open.
  useTowns({});
}

void MapTest::useTowns(const std::vector<Place>& towns, const RecordDamage& damage) {
  openPlaces(towns, RecordOrder::AsBuilt, damage);
}

void MapTest::typeCoordinates(const char* lonDeg, const char* lonMin, const char* lonSec,
                              const char* latDeg, const char* latMin, const char* latSec) {
  setFieldText(ui, FieldLonDegrees, lonDeg);
  setFieldText(ui, FieldLonMinutes, lonMin);
  setFieldText(ui, FieldLonSeconds, lonSec);
  setFieldText(ui, FieldLatDegrees, latDeg);
  setFieldText(ui, FieldLatMinutes, latMin);
  setFieldText(ui, FieldLatSeconds, latSec);
}

void MapTest::openAt(int latDeg, int latMin, int latSec, int lonDeg, int lonMin, int lonSec) {
  TypedCoordinates t;
  t.latDeg = static_cast<uint8_t>(latDeg);
  t.latMin = static_cast<uint8_t>(latMin);
  t.latSec = static_cast<uint8_t>(latSec);
  t.lonDeg = static_cast<uint8_t>(lonDeg);
  t.lonMin = static_cast<uint8_t>(lonMin);
  t.lonSec = static_cast<uint8_t>(lonSec);
  openMapView(ui.mapView, snapToLattice(t), 640, 480);
}

void MapTest::setCells(int cells) {
  // Assumes the 3-cell window openAt leaves, so call openAt before each setCells. 15 cells give
  // grow 6, 1 cell gives -1, which shrinks the window.
  int grow = (cells - 3) / 2;  // cells more on each side than the opening's
  // A cell is 300 seconds of longitude by 150 of latitude; 15 cells span 900 + 2 * 1800 = 4500
  // seconds.
  ui.mapView.westLon = static_cast<uint16_t>(ui.mapView.westLon - grow * 300);
  ui.mapView.eastLon = static_cast<uint16_t>(ui.mapView.eastLon + grow * 300);
  ui.mapView.southLat = static_cast<uint16_t>(ui.mapView.southLat - grow * 150);
  ui.mapView.northLat = static_cast<uint16_t>(ui.mapView.northLat + grow * 150);
  ui.mapView.cellCount = static_cast<uint8_t>(cells);
}

int MapTest::whiteCount(int x1, int y1, int x2, int y2) const {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += raster().at(x, y) == 15;
  return n;
}

namespace {

void applyStyle(Raster& r, TextStyle s) {
  rasterSetTextStyle(r, s.font, s.size);
  if (s.multX != 1 || s.divX != 1 || s.multY != 1 || s.divY != 1)
    rasterSetTextScale(r, s.multX, s.divX, s.multY, s.divY);
}

}  // namespace

int textWidthIn(std::string_view cp437, TextStyle style) {
  Raster r;
  applyStyle(r, style);
  return rasterTextWidth(r, cp437);
}

::testing::AssertionResult textDrawnAt(const Raster& r, int x, int y, std::string_view cp437,
                                       TextStyle style) {
  static Raster expected;  // large: kept out of the stack
  // The static raster keeps the previous call's text, so it is reset first.
  expected = Raster{};
  expected.backgroundColor = 0;
  rasterClear(expected);
  expected.drawColor = 15;
  applyStyle(expected, style);
  rasterText(expected, x, y, cp437);
  int drawn = 0;
  for (int py = 0; py < RasterHeight; ++py)
    for (int px = 0; px < RasterWidth; ++px) {
      // Only the text's own pixels are compared; extra white in r does not fail.
      if (expected.at(px, py) != 15) continue;
      ++drawn;
      if (r.at(px, py) != 15)
        return ::testing::AssertionFailure() << "text '" << cp437 << "' at (" << x << ", " << y
                                             << "): pixel (" << px << ", " << py << ") not drawn";
    }
  // Without this, blank or wholly clipped text would pass with nothing compared.
  if (drawn == 0) return ::testing::AssertionFailure() << "text '" << cp437 << "' draws nothing";
  return ::testing::AssertionSuccess();
}
