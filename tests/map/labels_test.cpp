// Placed names: the placement itself on small cases, then whole maps of the
// real data at every zoom, where no two names may overlap, none may cross
// the frame, the comune looked up always has its name and a click follows
// the names as drawn; the marker and the labelled scale.
#include "map/labels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/language_command.h"
#include "data/coast_file.h"
#include "map/frame.h"
#include "map/hits.h"
#include "map/map_view.h"
#include "map/marker.h"
#include "map/position_text.h"
#include "map_fixture.h"

namespace {

// A name 20 x 8 pixels drawn from (0, 0).
LabelCandidate candidate(int x, int y, int32_t rank, bool first = false) {
  LabelCandidate c;
  c.x = x;
  c.y = y;
  c.reach = 2;
  c.extent = PixelBox{0, 0, 19, 7};
  c.rank = rank;
  c.first = first;
  return c;
}

TEST(PlaceLabels, TakesTheFirstFreePlaceInOrderOfRankAndLeavesOutTheRest) {
  const PixelBox area{0, 0, 199, 99};
  // Right of the symbol when free: the box starts reach + 1 past the centre,
  // vertically centred on it.
  auto one = placeLabels({candidate(50, 50, 1)}, area, {});
  ASSERT_TRUE(one[0]);
  EXPECT_EQ(one[0]->box, (PixelBox{53, 47, 72, 54}));
  EXPECT_EQ(one[0]->x, 53);

  // Near the east edge: left of it; near the north-east corner and with the
  // west blocked: below.
  auto edge = placeLabels({candidate(190, 50, 1)}, area, {});
  ASSERT_TRUE(edge[0]);
  EXPECT_EQ(edge[0]->box.right, 187);

  // Two symbols side by side: the larger keeps the right, though listed
  // second; the smaller goes elsewhere.
  auto two = placeLabels({candidate(50, 50, 1), candidate(60, 50, 9)}, area, {});
  ASSERT_TRUE(two[0] && two[1]);
  EXPECT_EQ(two[1]->box.left, 63);
  EXPECT_FALSE(two[0]->box.intersects(two[1]->box));

  // The one marked first wins over any rank.
  auto marked = placeLabels({candidate(60, 50, 9), candidate(50, 50, 1, true)}, area, {});
  ASSERT_TRUE(marked[1]);
  EXPECT_EQ(marked[1]->box.left, 53);

  // An obstacle on every place: left out.
  auto blocked = placeLabels({candidate(50, 50, 1)}, area, {PixelBox{20, 30, 80, 70}});
  EXPECT_FALSE(blocked[0]);
  // No room in a small area; an empty name is never placed.
  EXPECT_FALSE(placeLabels({candidate(5, 5, 1)}, PixelBox{0, 0, 15, 15}, {})[0]);
  LabelCandidate blank = candidate(50, 50, 1);
  blank.extent = PixelBox{};
  EXPECT_FALSE(placeLabels({blank}, area, {})[0]);
}

TEST(PlaceLabels, ManyNamesNeverOverlap) {
  std::vector<LabelCandidate> many;
  for (int i = 0; i < 400; ++i) many.push_back(candidate(i * 37 % 300, i * 53 % 200, i % 17));
  const PixelBox area{0, 0, 299, 199};
  auto placed = placeLabels(many, area, {});
  int shown = 0;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    if (!placed[i]) continue;
    ++shown;
    const PixelBox& b = placed[i]->box;
    EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= 299 && b.bottom <= 199);
    for (std::size_t j = 0; j < i; ++j)
      if (placed[j]) {
        const PixelBox& o = placed[j]->box;
        EXPECT_FALSE((PixelBox{b.left - 1, b.top - 1, b.right + 1, b.bottom + 1}.intersects(o)));
      }
  }
  EXPECT_GT(shown, 40);
}

TEST(ChooseScale, TheBarIsARoundLengthOf40PixelsOrMore) {
  struct Case {
    int cells, km, pixels;
  } cases[] = {{1, 1, 80}, {3, 2, 53},   {5, 5, 80},   {7, 5, 57},
               {9, 5, 44}, {11, 10, 73}, {13, 10, 62}, {15, 10, 53}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cells);
    ScaleChoice s = chooseScale(80.0 / c.cells * 1.0003);  // about the real pixels of a km
    EXPECT_EQ(s.kilometres, c.km);
    EXPECT_NEAR(s.pixels, c.pixels, 1);
    EXPECT_LE(s.pixels, 120);
  }
}

// Whole maps of the real data, as terrix-data map draws them.
class PlacedNamesTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    ASSERT_TRUE(builtDataFilesPresent());
    ds = openRecordFiles(builtDataDir());
    openCoastInto(ds, builtDataDir() + "/" + CoastFileName);
    console.marking = false;
  }
  void TearDown() override {
    ds.coast = CoastFile{};
    ds.hasCoast = false;
    MapTest::TearDown();
  }
  void render(const std::string& lat, const std::string& lon, const std::string& keys) {
    writeCoordinateFields(ui, *parseCoordinateText(lat, 2), *parseCoordinateText(lon, 3));
    ui.nameLanguage = LanguageItalian;
    console.keys.clear();
    console.pushKeys(*mapKeyScript(keys));
    console.pushKey(27);
    showMap(ds, ui);
  }
};

TEST_F(PlacedNamesTest, NoNameOverlapsAnotherOrCrossesTheFrameAtAnyZoom) {
  struct Place {
    const char* name;  // the comune standing at the point
    const char* lat;
    const char* lon;
  } places[] = {
      {"COMO", "45:48:36", "9:05:07"},     {"MILANO", "45:28:00", "9:11:25"},
      {"ROMA", "41:53:34", "12:29:01"},    {"TRIESTE", "45:38:58", "13:46:05"},
      {"NAPOLI", "40:50:22", "14:15:03"},  {"MESSINA", "38:11:38", "15:33:21"},
      {"BOLZANO", "46:29:58", "11:21:24"}, {"CAGLIARI", "39:12:55", "9:06:38"},
  };
  const char* zooms[] = {"z", "", "x", "xx", "xxx", "xxxxxx"};
  for (const Place& p : places)
    for (const char* keys : zooms) {
      SCOPED_TRACE(std::string(p.name) + " after \"" + keys + "\"");
      render(p.lat, p.lon, keys);
      const MapState& v = ui.mapView;
      std::vector<PixelBox> names;
      for (const LayerText& t : raster().layer.texts)
        if (t.role.kind == LayerKind::Name) names.push_back(t.box);
      ASSERT_FALSE(names.empty());
      for (std::size_t i = 0; i < names.size(); ++i) {
        const PixelBox& b = names[i];
        EXPECT_TRUE(b.left >= v.frameLeft && b.right < v.frameLeft + v.frameWidth &&
                    b.top >= v.frameTop && b.bottom < v.frameTop + v.frameHeight);
        for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(b.intersects(names[j]));
      }
      // Every hit's name box is a name as drawn, or empty when left out.
      int named = 0;
      for (const MapHit& h : ui.hits) {
        if (h.name.empty()) continue;
        ++named;
        const GraphicsClick click{PixelBox{h.name.left, h.name.top, h.name.left, h.name.top}};
        std::optional<MapHit> got = comuneAt(ui.hits, click);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->coordIndex, h.coordIndex);
      }
      EXPECT_EQ(named, static_cast<int>(names.size()));
      EXPECT_EQ(v.markName, p.name);
      EXPECT_EQ(raster().layer.texts.end() !=
                    std::find_if(raster().layer.texts.begin(), raster().layer.texts.end(),
                                 [&](const LayerText& t) {
                                   return t.role.kind == LayerKind::Name &&
                                          t.text.compare(0, std::string(p.name).size() + 1,
                                                         std::string(p.name) + " ") == 0;
                                 }),
                true);
    }
}

TEST_F(PlacedNamesTest, TheTypedPointIsMarkedAndNamedInTheHeader) {
  render("45:48:36", "9:05:07", "");
  const MapState& v = ui.mapView;
  std::optional<PixelBox> box = markerBox(v);
  ASSERT_TRUE(box);
  const int x = mapX(ui.mapView, v.markLon), y = mapY(ui.mapView, v.markLat);
  EXPECT_EQ(raster().at(x, y), MarkerColour);
  EXPECT_EQ(raster().at(x - MarkerReach, y - MarkerReach), MarkerColour);
  EXPECT_EQ(placeLine(v, 400),
            "COMO  45\xF8"
            "48'36''N 9\xF8"
            "05'07''E");
  auto drawn = std::find_if(raster().layer.texts.begin(), raster().layer.texts.end(),
                            [&](const LayerText& t) { return t.text == placeLine(v, 400); });
  ASSERT_NE(drawn, raster().layer.texts.end());
  EXPECT_EQ(drawn->x, v.frameLeft);
  EXPECT_EQ(drawn->y, v.frameTop - 11);
  EXPECT_EQ(drawn->colour, MarkerColour);  // yellow, as the marker
  EXPECT_FALSE(markNearEdge(v));           // 3 cells: the point is in the middle cell

  // Panned away: no marker; --no-coast's classic picture: none either.
  render("45:48:36", "9:05:07", "<");
  EXPECT_FALSE(markerBox(ui.mapView));
  graphics.raster.classicGlyphs = true;
  render("45:48:36", "9:05:07", "");
  EXPECT_FALSE(markerBox(ui.mapView));
  EXPECT_EQ(placeLine(ui.mapView, 400), "");
}

TEST_F(PlacedNamesTest, APointNearTheEdgeAtOneCellGetsTheHint) {
  // Bari's point lies in the west of its cell at 1 cell.
  render("41:07:00", "16:50:10", "z");
  EXPECT_TRUE(markNearEdge(ui.mapView));
  render("41:07:00", "16:50:10", "zx");
  EXPECT_FALSE(markNearEdge(ui.mapView));
}

}  // namespace
