// The map's shared test fixture.
#include "map_fixture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/fatal.h"
#include "commands/language_command.h"
#include "commands/main_form.h"
#include "data/records.h"
#include "forms/form.h"
#include "map/coordinates.h"

uint8_t RedrawCountingConsole::readKey() {
  if (marking && ActiveGraphics != nullptr) {
    Raster& r = ActiveGraphics->raster;
    if (r.at(0, 0) != Marker) ++redraws;
    r.pixels[0] = Marker;
  }
  return MemoryConsole::readKey();
}

bool RedrawCountingConsole::redrawnSinceLastKey() const {
  return ActiveGraphics->raster.at(0, 0) != Marker;
}

uint16_t latOffsetOf(int deg, int min, int sec) {
  return static_cast<uint16_t>(deg * 3600 + min * 60 + sec - 126000);
}
uint16_t lonOffsetOf(int deg, int min, int sec) {
  return static_cast<uint16_t>(deg * 3600 + min * 60 + sec - 18000);
}

void MapTest::SetUp() {
  setFatalIoErrorThrows(true);
  ActiveConsole = &console;
  ActiveGraphics = &graphics;
  prepareMainForm();
  NameLanguage = LanguageItalian;
  MapView = MapState{};
  useTowns({});
}

void MapTest::TearDown() {
  closeDataFiles();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  ActiveConsole = nullptr;
  ActiveGraphics = nullptr;
}

void MapTest::useTowns(std::vector<Town> towns) {
  if (!dir.empty()) {
    closeDataFiles();
    std::filesystem::remove_all(dir);
  }
  char pattern[] = "/tmp/terrix-map-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir = pattern;
  std::stable_sort(towns.begin(), towns.end(),
                   [](const Town& a, const Town& b) { return a.lat < b.lat; });
  std::ofstream coo(dir + "/terrix.coo", std::ios::binary);
  std::ofstream nom(dir + "/terrix.nom", std::ios::binary);
  for (std::size_t i = 0; i < towns.size(); ++i) {
    const Town& t = towns[i];
    CoordRecord c;
    c.latOffset = t.lat;
    c.lonOffset = t.lon;
    c.nameIndex = static_cast<uint16_t>(t.nameIndex < 0 ? static_cast<int>(i) : t.nameIndex);
    c.kind = t.kind;
    c.population = t.population;
    uint8_t cb[CoordRecordSize];
    encodeCoordRecord(c, cb);
    coo.write(reinterpret_cast<const char*>(cb), CoordRecordSize);
    NameRecord n;
    n.region = 3;
    n.province = 15;
    n.coordIndex = static_cast<uint16_t>(i);
    n.kind = t.kind;
    n.name.fill(' ');
    std::copy_n(t.name.begin(), std::min<std::size_t>(t.name.size(), RecordNameLength),
                n.name.begin());
    uint8_t nb[NameRecordSize];
    encodeNameRecord(n, nb);
    nom.write(reinterpret_cast<const char*>(nb), NameRecordSize);
  }
  coo.close();
  nom.close();
  openNamesFile(dir + "/terrix.nom");
  openCoordsFile(dir + "/terrix.coo");
}

void MapTest::typeCoordinates(const char* lonDeg, const char* lonMin, const char* lonSec,
                              const char* latDeg, const char* latMin, const char* latSec) {
  setFieldText(FieldLonDegrees, lonDeg);
  setFieldText(FieldLonMinutes, lonMin);
  setFieldText(FieldLonSeconds, lonSec);
  setFieldText(FieldLatDegrees, latDeg);
  setFieldText(FieldLatMinutes, latMin);
  setFieldText(FieldLatSeconds, latSec);
}

void MapTest::openAt(int latDeg, int latMin, int latSec, int lonDeg, int lonMin, int lonSec) {
  TypedCoordinates t;
  t.latDeg = static_cast<uint8_t>(latDeg);
  t.latMin = static_cast<uint8_t>(latMin);
  t.latSec = static_cast<uint8_t>(latSec);
  t.lonDeg = static_cast<uint8_t>(lonDeg);
  t.lonMin = static_cast<uint8_t>(lonMin);
  t.lonSec = static_cast<uint8_t>(lonSec);
  openMapView(snapToLattice(t), 640, 480);
}

void MapTest::setCells(int cells) {
  int grow = (cells - 3) / 2;  // cells more on each side than the opening's
  MapView.westLon = static_cast<uint16_t>(MapView.westLon - grow * 300);
  MapView.eastLon = static_cast<uint16_t>(MapView.eastLon + grow * 300);
  MapView.southLat = static_cast<uint16_t>(MapView.southLat - grow * 150);
  MapView.northLat = static_cast<uint16_t>(MapView.northLat + grow * 150);
  MapView.cellCount = static_cast<uint8_t>(cells);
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
  expected = Raster{};
  expected.backgroundColor = 0;
  rasterClear(expected);
  expected.drawColor = 15;
  applyStyle(expected, style);
  rasterText(expected, x, y, cp437);
  int drawn = 0;
  for (int py = 0; py < RasterHeight; ++py)
    for (int px = 0; px < RasterWidth; ++px) {
      if (expected.at(px, py) != 15) continue;
      ++drawn;
      if (r.at(px, py) != 15)
        return ::testing::AssertionFailure() << "text '" << cp437 << "' at (" << x << ", " << y
                                             << "): pixel (" << px << ", " << py << ") not drawn";
    }
  if (drawn == 0) return ::testing::AssertionFailure() << "text '" << cp437 << "' draws nothing";
  return ::testing::AssertionSuccess();
}
