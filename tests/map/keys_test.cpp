// The map keys, through the whole map loop on the memory console: what each
// key does to ui.mapView, and which keys redraw.
#include "map/keys.h"

#include <gtest/gtest.h>

#include <string>

#include "map/frame.h"
#include "map/map_view.h"
#include "map/plot.h"
#include "map_fixture.h"

namespace {

using namespace std::string_literals;

class KeysTest : public MapTest {
 protected:
  // Opens the map on 45 28 N 9 11 E, runs keys (Esc must be among them) and
  // returns how many frames were drawn.
  int run(const std::string& keys) {
    typeCoordinates("  9", "11", "00", "45", "28", "00");
    console.keys.clear();
    console.redraws = 0;
    console.pushKeys(keys);
    showMap(ds, ui);
    return console.redraws;
  }
  static constexpr uint16_t West = 14700, South = 37500;
};

const std::string Esc = "\x1b";
const std::string Left = "\0\x4b"s, Right = "\0\x4d"s, Up = "\0\x48"s, Down = "\0\x50"s;

TEST_F(KeysTest, EachKeyChangesTheViewAndRedraws) {
  struct Row {
    std::string keys;
    int redraws;
    int cells;
    int west, south;  // window edges relative to the opening's
    uint16_t minPopulation;
    bool pointMode;
  } rows[] = {
      {Esc, 1, 3, 0, 0, 0, false},
      {"z" + Esc, 2, 1, 300, 150, 0, false},
      {"zzZ" + Esc, 4, 1, 300, 150, 0, false},  // no zoom in past 1 cell
      {"x" + Esc, 2, 5, -300, -150, 0, false},
      {"xxxxxxX" + Esc, 8, 15, -1800, -900, 0, false},  // not past 15
      {"xz" + Esc, 3, 3, 0, 0, 0, false},
      {"p" + Esc, 2, 3, 0, 0, 0, true},
      {"PdD" + Esc, 4, 3, 0, 0, 0, true},
      {"L" + Esc, 2, 3, 0, 0, 0, false},
      {Left + Esc, 2, 3, -900, 0, 0, false},
      {Left + Right + Esc, 3, 3, 0, 0, 0, false},
      {Up + Esc, 2, 3, 0, 450, 0, false},
      {Down + Esc, 2, 3, 0, -450, 0, false},  // second code 80 is not "P"
      {"x" + Up + Esc, 3, 5, -300, -150 + 750, 0, false},
      {"\0\x3b"s + "\0\x47"s + Esc, 3, 3, 0, 0, 0, false},  // F1, Home
      {"a1 \rqYec" + Esc, 1, 3, 0, 0, 0, false},            // ignored, no redraw (c: no coast file)
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("keys of row with " + std::to_string(r.redraws) + " redraws, cells " +
                 std::to_string(r.cells));
    EXPECT_EQ(run(r.keys), r.redraws);
    EXPECT_TRUE(console.keys.empty());
    EXPECT_EQ(ui.mapView.cellCount, r.cells);
    EXPECT_EQ(ui.mapView.westLon, static_cast<uint16_t>(West + r.west));
    EXPECT_EQ(ui.mapView.eastLon, static_cast<uint16_t>(ui.mapView.westLon + 300 * r.cells));
    EXPECT_EQ(ui.mapView.southLat, static_cast<uint16_t>(South + r.south));
    EXPECT_EQ(ui.mapView.northLat, static_cast<uint16_t>(ui.mapView.southLat + 150 * r.cells));
    EXPECT_EQ(ui.mapView.minPopulation, r.minPopulation);
    EXPECT_EQ(ui.mapView.pointMode, r.pointMode);
  }
}

TEST_F(KeysTest, ThePopulationThresholdDoublesAndHalves) {
  const uint16_t up[] = {0, 50, 100, 200, 400, 800, 800};
  for (int n = 0; n <= 6; ++n) {
    run(std::string(static_cast<std::size_t>(n), '+') + Esc);
    EXPECT_EQ(ui.mapView.minPopulation, up[n]) << n << " times +";
  }
  const uint16_t down[] = {800, 400, 200, 100, 50, 0, 0};
  for (int n = 0; n <= 6; ++n) {
    run("+++++" + std::string(static_cast<std::size_t>(n), '-') + Esc);
    EXPECT_EQ(ui.mapView.minPopulation, down[n]) << n << " times -";
  }
}

// Esc ends the map at once: nothing is drawn after it, later keys stay
// unread, and the graphics screen is closed.
TEST_F(KeysTest, EscEndsTheMapWithoutARedraw) {
  EXPECT_EQ(run("+" + Esc + "z"), 2);
  EXPECT_FALSE(console.redrawnSinceLastKey());
  EXPECT_EQ(console.keys.size(), 1u);
  EXPECT_EQ(graphics.opens, 1);
  EXPECT_FALSE(graphics.open);
}

TEST_F(KeysTest, ReadMapKeyDropsCodesOutsideTheSet) {
  console.pushKeys("a1 \rq+");
  EXPECT_EQ(readMapKey(ds, ui), '+');
  EXPECT_EQ(console.keysRead, 6);
  console.pushKeys("zp");
  EXPECT_EQ(readMapKey(ds, ui), 'Z');
  EXPECT_EQ(readMapKey(ds, ui), 'P');
}

// Panned south past 35 N the window wraps: its south edge lies numerically
// above its north edge and no record passes the latitude tests, not even one
// that the wrapped band covers modulo 65536.
TEST_F(KeysTest, AWindowWrappedFarSouthDrawsNoMunicipality) {
  useTowns(
      {{.population = 800, .lat = 100, .lon = 4000}, {.population = 800, .lat = 300, .lon = 4000}});
  auto open = [&](const std::string& keys) {
    typeCoordinates("  6", "07", "30", "35", "05", "00");  // south 150, north 600
    console.keys.clear();
    console.pushKeys(keys);
    showMap(ds, ui);
    Raster last = raster();
    drawMapFrame(ds, ui);  // the same frame without the municipalities
    int differing = 0;
    for (int i = 1; i < RasterWidth * RasterHeight; ++i)
      differing += last.pixels[i] != raster().pixels[i];
    return differing;
  };
  EXPECT_GT(open(Esc), 0);  // lat 300 drawn
  EXPECT_EQ(open(Down + Esc), 0);
  EXPECT_EQ(ui.mapView.southLat, static_cast<uint16_t>(150 - 450));
  EXPECT_EQ(ui.mapView.northLat, 150);
  EXPECT_EQ(open(Down + Down + Down + Esc), 0);
}

}  // namespace
