// The coast layer on the map: the real coast file against the source
// polylines at known places, clipping to the map area, the C key and the
// help line, and damaged or shrinking files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "commands/language_command.h"
#include "commands/messages.h"
#include "data/coast_builder.h"
#include "data/coast_file.h"
#include "data/format.h"
#include "data/records.h"
#include "map/coast_layer.h"
#include "map/frame.h"
#include "map/map_view.h"
#include "map/position_text.h"
#include "map_fixture.h"
#include "support/record_files.h"

namespace {

constexpr uint8_t Blue = 1;

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::vector<CoastPolyline>& sourcePolylines() {
  static const std::vector<CoastPolyline> lines = [] {
    std::vector<CoastPolyline> parsed;
    std::string error;
    EXPECT_TRUE(parseCoastText(readWhole(std::string(TERRIX_SOURCE_DIR) + "/data/coast/coast.txt"),
                               parsed, error))
        << error;
    return parsed;
  }();
  return lines;
}

bool insideMapArea(const MapState& v, int x, int y) {
  return x >= v.frameLeft && x <= v.frameLeft + v.frameWidth && y >= v.frameTop &&
         y <= v.frameTop + v.frameHeight;
}

class CoastTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    ui.coastShown = true;
    ASSERT_TRUE(builtDataFilesPresent());
    ds = openRecordFiles(builtDataDir());
    ASSERT_TRUE(openCoastInto(ds, builtDataDir() + "/" + CoastFileName));
    // The layer over the classic picture: no marker, no status line, so
    // that the layer is all that differs from the map without it.
    graphics.raster.classicGlyphs = true;
  }

  // The map at offsets lat/lon after keys, as terrix-data map draws it;
  // returns the number of frames drawn.
  int render(uint16_t lat, uint16_t lon, const std::string& keys) {
    LatLonDms d = offsetsToDms(lat, lon);
    std::string latText =
        std::to_string(d.latDeg) + ":" + std::to_string(d.latMin) + ":" + std::to_string(d.latSec);
    std::string lonText =
        std::to_string(d.lonDeg) + ":" + std::to_string(d.lonMin) + ":" + std::to_string(d.lonSec);
    writeCoordinateFields(ui, *parseCoordinateText(latText, 2), *parseCoordinateText(lonText, 3));
    ui.nameLanguage = LanguageItalian;
    console.keys.clear();
    console.redraws = 0;
    console.pushKeys(*mapKeyScript(keys));
    console.pushKey(27);
    showMap(ds, ui);
    return console.redraws;
  }
  Raster renderWithout(uint16_t lat, uint16_t lon, const std::string& keys) {
    ui.coastShown = false;
    render(lat, lon, keys);
    ui.coastShown = true;
    return raster();
  }
};

// Known places on the real source polylines: the vertex of the right kind
// nearest the place lies within a kilometre of it, and in the map around it
// every vertex of the window not covered by something else is a pixel of
// its kind's colour (or of a kind drawn after it) at mapX, mapY.
TEST_F(CoastTest, SourceVerticesAreDrawnWhereTheMapPutsThem) {
  struct Place {
    const char* name;
    uint8_t kind;
    double lat, lon;
    const char* keys;
  } places[] = {
      {"Lago di Como at Bellagio", CoastLake, 45.9866, 9.2613, "+++++"},
      {"Lago di Garda at Sirmione", CoastLake, 45.5005, 10.6068, "+++++"},
      {"Capo Peloro", CoastSea, 38.2655, 15.6530, "+++++"},
      {"Punta Campanella", CoastSea, 40.5697, 14.3247, "+++++"},
      {"the border at the Brenner pass", CoastBorder, 47.0056, 11.5075, "+++++"},
      {"Punta Campanella, 1 cell", CoastSea, 40.5697, 14.3247, "z+++++"},
      {"the lagoon of Venezia, 15 cells", CoastSea, 45.4340, 12.3380, "xxxxxx+++++p"},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    const double lat = p.lat * 3600 - 126000, lon = p.lon * 3600 - 18000;
    const double kmPerSecondLon = std::cos(p.lat / 180 * std::numbers::pi) * 40000 / 360 / 3600;
    const double kmPerSecondLat = 40000.0 / 360 / 3600;
    double best = 1e9;
    CoastPoint nearest;
    for (const CoastPolyline& line : sourcePolylines()) {
      if (line.kind != p.kind) continue;
      for (const CoastPoint& q : line.points) {
        double km = std::hypot((q.lon - lon) * kmPerSecondLon, (q.lat - lat) * kmPerSecondLat);
        if (km < best) {
          best = km;
          nearest = q;
        }
      }
    }
    EXPECT_LT(best, 1.0);

    Raster without = renderWithout(nearest.lat, nearest.lon, p.keys);
    render(nearest.lat, nearest.lon, p.keys);
    EXPECT_EQ(raster().at(mapX(ui.mapView, nearest.lon), mapY(ui.mapView, nearest.lat)),
              coastColour(p.kind));
    EXPECT_EQ(mapX(ui.mapView, nearest.lon),
              projectX(ui.mapView, nearest.lon - ui.mapView.westLon));
    int checked = 0, wrong = 0;
    for (const CoastPolyline& line : sourcePolylines())
      for (const CoastPoint& q : line.points) {
        const int x = projectX(ui.mapView, q.lon - ui.mapView.westLon),
                  y = projectY(ui.mapView, q.lat - ui.mapView.southLat);
        if (!insideMapArea(ui.mapView, x, y) || without.at(x, y) != Blue)
          continue;  // off, or covered
        ++checked;
        uint8_t c = raster().at(x, y);
        bool later = false;
        for (uint8_t k = line.kind; k <= CoastBorder; ++k) later = later || c == coastColour(k);
        if (!later && wrong++ < 3)
          ADD_FAILURE() << "vertex " << q.lon << " " << q.lat << " at (" << x << ", " << y
                        << ") has colour " << int{c};
      }
    EXPECT_GE(checked, 3);
    EXPECT_EQ(wrong, 0);
  }
}

// Lines run out of the window on every side, and past the tiles at the
// box's edges: whatever the layer draws lies inside the map area. A window
// wrapped round the offsets draws no coast, as it draws no comune.
TEST_F(CoastTest, TheLayerNeverDrawsOutsideTheMapArea) {
  struct Window {
    const char* name;
    double lat, lon;
    const char* keys;
    bool drawsCoast;
  } windows[] = {
      {"Venezia, 15 cells", 45.4333, 12.3333, "xxxxxx", true},
      {"Messina, 1 cell", 38.1938, 15.5540, "z", true},
      {"Trieste, 5 cells", 45.6500, 13.7667, "x", true},
      {"Capo Passero, 3 cells, points", 36.6890, 15.1480, "p", true},
      {"the box's east edge", 41.3, 19.9, "xxxxxx", true},
      {"the box's north edge", 47.8, 12.9, "xxxxxx", true},
      {"the box's west edge", 43.7, 7.3, "xxxxxx", true},
      {"panned west past 5 E", 43.7, 5.3, "xxxxxx", false},
      {"panned south past 35 N", 35.2, 12.6, "xxxxxx", false},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.name);
    auto lat = static_cast<uint16_t>(std::lround(w.lat * 3600 - 126000));
    auto lon = static_cast<uint16_t>(std::lround(w.lon * 3600 - 18000));
    Raster without = renderWithout(lat, lon, w.keys);
    render(lat, lon, w.keys);
    int inside = 0, outside = 0;
    for (int y = 0; y < RasterHeight; ++y)
      for (int x = 0; x < RasterWidth; ++x)
        if (raster().at(x, y) != without.at(x, y))
          ++(insideMapArea(ui.mapView, x, y) ? inside : outside);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(inside > 0, w.drawsCoast) << inside << " pixels drawn";
  }
}

TEST_F(CoastTest, KeyCSwitchesTheLayerForTheRestOfTheProgram) {
  const uint16_t lat = 37725, lon = 26400;  // Venezia
  Raster without = renderWithout(lat, lon, "");
  render(lat, lon, "");
  const Raster with = raster();
  ASSERT_NE(with.pixels, without.pixels);

  EXPECT_EQ(render(lat, lon, "c"), 2);  // C redraws
  EXPECT_FALSE(ui.coastShown);
  EXPECT_EQ(raster().pixels, without.pixels);
  EXPECT_EQ(render(lat, lon, ""), 1);  // the next opening keeps it off
  EXPECT_EQ(raster().pixels, without.pixels);
  EXPECT_EQ(render(lat, lon, "Cx"), 3);
  EXPECT_TRUE(ui.coastShown);
  EXPECT_EQ(ui.mapView.cellCount, 5);
}

// The help line names C exactly when C is a key: while the coast file is
// open. Without it, c is dropped like any other key and the picture is the
// one without the layer.
TEST_F(CoastTest, TheHelpLineNamesCOnlyWhenTheLayerCanBeDrawn) {
  const Text withC = messageText(MsgMapHelpCoast), withoutC = messageText(MsgMapHelp);
  EXPECT_EQ(std::string(withC.view()),
            "Z:Zoom-in X:Zoom-out P:punti/quadrati +/-:Popolazione C:coste Esc:fine");
  const int x = (640 - textWidthIn(withC.view(), SmallBitmapStyle)) / 2;
  render(37725, 26400, "");
  EXPECT_TRUE(textDrawnAt(raster(), x, 450, withC.view(), SmallBitmapStyle));

  ds.coast = CoastFile{};

  ds.hasCoast = false;
  EXPECT_EQ(render(37725, 26400, "cC"), 1);  // not keys: no redraw
  EXPECT_TRUE(ui.coastShown);
  EXPECT_TRUE(textDrawnAt(raster(), 72, 450, withoutC.view(), SmallBitmapStyle));
  const Raster closed = raster();
  ASSERT_TRUE(openCoastInto(ds, builtDataDir() + "/" + CoastFileName));
  Raster hidden = renderWithout(37725, 26400, "");
  int outsideHelp = 0;
  for (int y = 0; y < RasterHeight; ++y)
    for (int x2 = 0; x2 < RasterWidth; ++x2)
      outsideHelp += (y < 450 || y >= 458) && closed.at(x2, y) != hidden.at(x2, y);
  EXPECT_EQ(outsideHelp, 0);  // hidden or absent: the same map but for the help line
}

// Damaged coast files: cut at every length, bytes turned at random, and a
// file that shrinks while it is open. The layer may lose lines; it never
// draws outside the map area and never reads outside the file (the
// sanitizer build runs this too).
TEST_F(CoastTest, DamagedFilesLoseLinesAndNothingElse) {
  std::vector<CoastPolyline> lines;
  for (int k = 0; k < 3; ++k) {  // zigzags across the Venezia window and beyond
    CoastPolyline line;
    line.kind = static_cast<uint8_t>(CoastSea + k);
    for (int i = 0; i <= 60; ++i)
      line.points.push_back({static_cast<uint16_t>(25200 + 45 * i + 300 * k),
                             static_cast<uint16_t>(37000 + (i % 2) * 900 + 200 * k)});
    lines.push_back(line);
  }
  const std::string good =
      coastFileBytes(lines, 3600, 1800);  // a short index: most bytes are lines
  const std::string path = dir.file(CoastFileName);
  auto writeBytes = [&](const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  };
  openAt(45, 26, 0, 12, 20, 0);
  setCells(5);
  ui.coastShown = false;
  drawMapFrame(ds, ui);
  const Raster hidden = raster();
  ds.coast = CoastFile{};
  ds.hasCoast = false;
  drawMapFrame(ds, ui);
  const Raster absent = raster();
  ui.coastShown = true;

  auto drawAndCheck = [&](const std::string& what) {
    drawMapFrame(ds, ui);
    const Raster& expected = ds.coast.open() ? hidden : absent;
    const MapState& v = ui.mapView;
    bool same = true;  // row by row: all of it above and below the map area, its sides beside
    for (int y = 0; y < RasterHeight; ++y) {
      const uint8_t* a = raster().pixels.data() + y * RasterWidth;
      const uint8_t* b = expected.pixels.data() + y * RasterWidth;
      if (y < v.frameTop || y > v.frameTop + v.frameHeight)
        same = same && std::memcmp(a, b, RasterWidth) == 0;
      else
        same = same && std::memcmp(a, b, v.frameLeft) == 0 &&
               std::memcmp(a + v.frameLeft + v.frameWidth + 1, b + v.frameLeft + v.frameWidth + 1,
                           RasterWidth - v.frameLeft - v.frameWidth - 1) == 0;
    }
    EXPECT_TRUE(same) << what << ": drawn outside the map area";
  };
  writeBytes(good);
  ASSERT_TRUE(openCoastInto(ds, path));
  drawAndCheck("the good file");
  int drawn = 0;
  for (std::size_t i = 0; i < raster().pixels.size(); ++i)
    drawn += raster().pixels[i] != hidden.pixels[i];
  EXPECT_GT(drawn, 500);

  for (std::size_t n = 0; n < good.size(); n += 3) {
    writeBytes(good.substr(0, n));
    openCoastInto(ds, path);
    drawAndCheck("cut at " + std::to_string(n));
  }
  std::mt19937 random(13);
  for (int copy = 0; copy < 100; ++copy) {
    std::string bytes = good;
    const int turned = 1 + copy % 8;
    for (int i = 0; i < turned; ++i)
      bytes[random() % bytes.size()] ^= static_cast<char>(1 + random() % 255);
    writeBytes(bytes);
    openCoastInto(ds, path);
    drawAndCheck("copy " + std::to_string(copy));
  }
  for (std::size_t n : {good.size() - 1, good.size() / 2, std::size_t{40}, std::size_t{0}}) {
    writeBytes(good);
    ASSERT_TRUE(openCoastInto(ds, path));
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(n)), 0);
    drawAndCheck("shrunk to " + std::to_string(n) + " while open");
  }
}

}  // namespace
