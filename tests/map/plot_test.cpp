// Plotting municipalities: the latitude search, the scan and its tests,
// squares, points and names, on small generated record files.
#include "map/plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "commands/language_command.h"
#include "data/records.h"
#include "map/frame.h"
#include "map/map_view.h"
#include "map_fixture.h"

namespace {

// The worked example's window: 45 25 00 .. 45 32 30 N, 9 05 .. 9 20 E.
constexpr uint16_t South = 37500, North = 37950, West = 14700, East = 15600;

class PlotTest : public MapTest {
 protected:
  // Draws the frame, keeps it, plots, and returns the pixels the plot changed.
  std::vector<std::pair<int, int>> plotted() {
    drawMapFrame(ds, ui);
    before = raster();
    plotMunicipalities(ds, ui);
    std::vector<std::pair<int, int>> changed;
    for (int y = 0; y < RasterHeight; ++y)
      for (int x = 0; x < RasterWidth; ++x)
        if (raster().at(x, y) != before.at(x, y)) changed.emplace_back(x, y);
    return changed;
  }
  bool changedAt(const std::vector<std::pair<int, int>>& c, int x, int y) {
    for (auto& p : c)
      if (p.first == x && p.second == y) return true;
    return false;
  }
  void SetUp() override {
    MapTest::SetUp();
    openAt(45, 28, 0, 9, 11, 0);
    ASSERT_EQ(ui.mapView.southLat, South);
    ASSERT_EQ(ui.mapView.westLon, West);
  }
  Raster before;
};

// A town without a name (blanks draw nothing), so only its symbol shows.
Place at(uint16_t lat, uint16_t lon, uint16_t population = 100, uint8_t kind = 2) {
  return {.kind = kind, .population = population, .lat = lat, .lon = lon};
}

TEST_F(PlotTest, FindLatitudeStartGivesTheFirstRecordAtOrNorthOfTheTarget) {
  useTowns({at(100, 0), at(200, 0), at(200, 0), at(200, 0), at(300, 0), at(400, 0)});
  struct Row {
    uint16_t target, expected;
  } rows[] = {{0, 0}, {100, 0}, {101, 1}, {200, 1}, {201, 4}, {300, 4}, {400, 5}, {401, 5}};
  for (const Row& r : rows) {
    int64_t reads = ui.reads.coords;
    EXPECT_EQ(findLatitudeStart(ds.coords, r.target, &ui.reads), r.expected) << r.target;
    EXPECT_LE(ui.reads.coords - reads, 4) << r.target;  // about log2(6) + 1
  }
}

TEST_F(PlotTest, FindLatitudeStartReadsOnlyRecordsOfTheFile) {
  useTowns({});
  EXPECT_EQ(findLatitudeStart(ds.coords, 500, &ui.reads), 0);
  EXPECT_EQ(ui.reads.coords, 0);
  useTowns({at(300, 0)});
  EXPECT_EQ(findLatitudeStart(ds.coords, 300, &ui.reads), 0);
  EXPECT_EQ(findLatitudeStart(ds.coords, 301, &ui.reads), 1);  // past the only record, not read
  EXPECT_EQ(ui.reads.coords, 2);
}

// More than 32768 records: the midpoint must not overflow 16 bits.
TEST_F(PlotTest, FindLatitudeStartInALargeFile) {
  std::vector<Place> towns;
  for (int i = 0; i < 40000; ++i) towns.push_back(at(static_cast<uint16_t>(i + 1000), 0));
  useTowns(towns);
  struct Row {
    uint16_t target, expected;
  } rows[] = {{0, 0}, {1000, 0}, {20000, 19000}, {39000, 38000}, {40999, 39999}, {60000, 39999}};
  for (const Row& r : rows) {
    int64_t reads = ui.reads.coords;
    EXPECT_EQ(findLatitudeStart(ds.coords, r.target, &ui.reads), r.expected) << r.target;
    EXPECT_LE(ui.reads.coords - reads, 17) << r.target;
  }
}

// Point mode shows each drawn record as the 8 pixels round its position.
TEST_F(PlotTest, TheWindowEdgesDecideWhatIsDrawn) {
  struct Row {
    uint16_t lat, lon;
    bool drawn;
    int x, y;
  } rows[] = {
      {South + 225, West, true, 61, 239},          // on the west edge: at frameLeft
      {South + 225, East, false, 579, 239},        // on the east edge: the next window's
      {South, West + 450, true, 320, 424},         // on the south edge
      {North, West + 450, false, 320, 55},         // on the north edge
      {South - 1, West + 450, false, 320, 12221},  // just south: far below
  };
  for (const Row& r : rows) {
    useTowns({at(r.lat, r.lon)});
    ui.mapView.pointMode = true;
    auto c = plotted();
    SCOPED_TRACE(std::to_string(r.lat) + " " + std::to_string(r.lon));
    EXPECT_EQ(mapX(ui.mapView, r.lon), r.x);
    EXPECT_EQ(mapY(ui.mapView, r.lat), r.y);
    EXPECT_EQ(!c.empty(), r.drawn);
    if (r.drawn) {
      EXPECT_EQ(c.size(), r.x == 61 || r.y == 424 ? 5u : 8u);  // 3 on the frame line
      EXPECT_TRUE(changedAt(c, r.x + 1, r.y));
      EXPECT_FALSE(changedAt(c, r.x, r.y));  // the centre is not drawn
    }
  }
}

TEST_F(PlotTest, TheScanReadsTheBandAndStopsAtItsNorthEdge) {
  // Records of the same latitude as the south edge are all drawn.
  useTowns({at(South - 50, West + 100), at(South, West + 100), at(South, West + 250),
            at(South, West + 500), at(South + 100, West + 700), at(North, West + 100),
            at(North + 10, West + 100), at(North + 20, West + 100)});
  ui.mapView.pointMode = true;
  int64_t reads = ui.reads.coords;
  auto c = plotted();
  int searched = 4;  // the search over 8 records
  EXPECT_LE(ui.reads.coords - reads, searched + 5);
  EXPECT_GE(ui.reads.coords - reads, 5);
  EXPECT_EQ(c.size(), 3u * 5u + 8u);  // three of them next to the frame line
  for (int lon : {West + 100, West + 250, West + 500})
    EXPECT_TRUE(changedAt(c, mapX(ui.mapView, static_cast<uint16_t>(lon)) + 1, 424)) << lon;
  EXPECT_TRUE(changedAt(c, mapX(ui.mapView, West + 700) + 1, mapY(ui.mapView, South + 100)));

  // A band without records reads one record after the search.
  useTowns({at(South - 50, West + 100), at(North + 50, West + 100)});
  reads = ui.reads.coords;
  EXPECT_TRUE(plotted().empty());
  EXPECT_EQ(ui.reads.coords - reads, 2);  // one probe, then the scan's one
}

TEST_F(PlotTest, NoRecordOrOneRecordNeverReadsPastTheFile) {
  useTowns({});
  EXPECT_TRUE(plotted().empty());
  EXPECT_EQ(ui.reads.coords, 0);
  useTowns({at(South - 10, West + 450)});  // the only record, south of the window
  EXPECT_TRUE(plotted().empty());
  EXPECT_EQ(ui.reads.coords, 1);
  useTowns({at(South + 10, West + 450)});
  EXPECT_FALSE(plotted().empty());
  EXPECT_EQ(ui.reads.coords, 2);  // the search's probe, then the scan's read
}

// A window north of every record: the search ends on the last record, which
// lies south of the window; it is not drawn (no strokes under the frame).
TEST_F(PlotTest, AWindowNorthOfEveryRecordDrawsNothing) {
  useTowns({at(South - 3000, West + 450), at(South - 2000, West + 450, 800)});
  EXPECT_TRUE(plotted().empty());
}

TEST_F(PlotTest, SquareHalfSizeByPopulationAndCells) {
  const int cells[] = {1, 3, 5, 7, 15};
  struct Row {
    uint16_t population;
    int h[5];
  } rows[] = {
      {1, {6, 2, 1, 1, 0}},       {20, {21, 7, 4, 3, 1}},  {100, {39, 13, 8, 6, 3}},
      {200, {52, 17, 10, 7, 3}},  {0, {52, 17, 10, 7, 3}}, {500, {74, 25, 15, 11, 5}},
      {800, {90, 30, 18, 13, 6}},
  };
  for (const Row& r : rows)
    for (int k = 0; k < 5; ++k) {
      ui.mapView.cellCount = static_cast<uint8_t>(cells[k]);
      EXPECT_EQ(squareHalfSize(ui.mapView, r.population), r.h[k])
          << r.population << " at " << cells[k];
    }
  EXPECT_DOUBLE_EQ(power(32, 0.4), 4);
  EXPECT_DOUBLE_EQ(power(2, 0.5), std::sqrt(2.0));
}

TEST_F(PlotTest, SquaresAreSizedByPopulationAndCutAtTheFrame) {
  // 100 units at 3 cells: h 13 round (320, 239).
  useTowns({at(South + 225, West + 450, 100)});
  auto c = plotted();
  EXPECT_EQ(c.size(), 4u * 26u);
  for (auto [x, y] : {std::pair{307, 226}, {333, 252}, {320, 226}, {307, 239}, {333, 226}})
    EXPECT_TRUE(changedAt(c, x, y)) << x << "," << y;

  // 800 units at 1 cell (h 90) near the north-west corner: the left and top
  // sides lie on the frame line, nothing is drawn outside it.
  openAt(45, 28, 0, 9, 11, 0);
  setCells(1);
  uint16_t lat = static_cast<uint16_t>(ui.mapView.northLat - 10);
  uint16_t lon = static_cast<uint16_t>(ui.mapView.westLon + 20);
  useTowns({at(lat, lon, 800)});
  c = plotted();
  int x = mapX(ui.mapView, lon), y = mapY(ui.mapView, lat);
  ASSERT_LT(x - 90, 60);
  ASSERT_LT(y - 90, 54);
  for (auto [px, py] : c) {
    EXPECT_GE(px, 60);
    EXPECT_GE(py, 54);
  }
  EXPECT_EQ(raster().at(60, y + 90), 15);  // the bottom side meets the frame line
  EXPECT_EQ(raster().at(x + 90, 54), 15);  // the right side meets it at the top
  EXPECT_TRUE(changedAt(c, x + 90, y));    // the uncut right side
  EXPECT_TRUE(changedAt(c, x, y + 90));    // the uncut bottom side
  EXPECT_FALSE(changedAt(c, x + 91, y));

  // 1 unit at 15 cells: h 0, a single pixel at the position.
  openAt(45, 28, 0, 9, 11, 0);
  setCells(15);
  useTowns({at(South + 225, West + 450, 1)});
  c = plotted();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0], std::make_pair(static_cast<int>(mapX(ui.mapView, West + 450)),
                                 static_cast<int>(mapY(ui.mapView, South + 225))));
}

TEST_F(PlotTest, ThresholdAndLanguageChooseTheRecords) {
  // Three populations and the three kinds, each at its own longitude.
  useTowns({at(South + 100, West + 100, 49), at(South + 110, West + 200, 0),
            at(South + 120, West + 300, 50), at(South + 130, West + 400, 100, 1),
            at(South + 140, West + 500, 100, 3)});
  ui.mapView.pointMode = true;
  auto drawn = [&](uint16_t lon, uint16_t lat) {
    return raster().at(mapX(ui.mapView, lon) + 1, mapY(ui.mapView, lat)) == 15;
  };
  struct Row {
    uint16_t minPopulation;
    uint8_t language;
    bool shown[5];
  } rows[] = {
      {0, LanguageItalian, {true, true, true, true, false}},
      {50, LanguageItalian, {false, false, true, true, false}},
      {0, LanguageGerman, {true, true, true, false, true}},
      {200, LanguageGerman, {false, false, false, false, false}},
  };
  for (const Row& r : rows) {
    ui.mapView.minPopulation = r.minPopulation;
    ui.nameLanguage = r.language;
    drawMapFrame(ds, ui);
    plotMunicipalities(ds, ui);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(drawn(static_cast<uint16_t>(West + 100 * (i + 1)),
                      static_cast<uint16_t>(South + 100 + 10 * i)),
                r.shown[i])
          << "record " << i << " threshold " << r.minPopulation << " language " << int(r.language);
  }
  // Population 0 shown at the size of 200 units: h 17 at 3 cells.
  ui.mapView.pointMode = false;
  ui.mapView.minPopulation = 0;
  ui.nameLanguage = LanguageItalian;
  useTowns({at(South + 225, West + 450, 0)});
  auto c = plotted();
  EXPECT_TRUE(changedAt(c, 320 - 17, 239 - 17));
  EXPECT_TRUE(changedAt(c, 320 + 17, 239 + 17));
}

TEST_F(PlotTest, NameLabelPositions) {
  struct Row {
    int cells, x, y, labelX, labelY;
  } rows[] = {
      {3, 451, 300, 411, 286},  {9, 451, 300, 436, 291}, {1, 200, 100, 200, 103},
      {15, 200, 100, 200, 103}, {5, 450, 240, 450, 226}, {7, 450, 239, 450, 242},
      {3, 460, -5, 420, -2},
  };
  for (const Row& r : rows) {
    ui.mapView.cellCount = static_cast<uint8_t>(r.cells);
    LabelPosition p = nameLabelPosition(ui.mapView, r.x, r.y);
    EXPECT_EQ(p.x, r.labelX) << r.cells << " cells at " << r.x << "," << r.y;
    EXPECT_EQ(p.y, r.labelY) << r.cells << " cells at " << r.x << "," << r.y;
  }
}

// Names are drawn in the normal stroked font up to 5 cells and at two
// thirds (which the small face draws) from 7 cells on, all 35 characters
// of the record.
TEST_F(PlotTest, NamesAreDrawnBesideTheirSymbols) {
  for (int cells : {3, 9}) {
    openAt(45, 28, 0, 9, 11, 0);
    setCells(cells);
    uint16_t lat = static_cast<uint16_t>(ui.mapView.southLat + 40 * cells);
    uint16_t lon = static_cast<uint16_t>(ui.mapView.westLon + 230 * cells);
    useTowns({{.name = "CASCINA ANNONI", .lat = lat, .lon = lon}});
    ui.mapView.pointMode = true;
    drawMapFrame(ds, ui);
    plotMunicipalities(ds, ui);
    int x = mapX(ui.mapView, lon), y = mapY(ui.mapView, lat);
    ASSERT_GT(x, 450);
    ASSERT_GE(y, 240);
    LabelPosition p = nameLabelPosition(ui.mapView, x, y);
    std::string name = "CASCINA ANNONI" + std::string(35 - 14, ' ');
    EXPECT_TRUE(textDrawnAt(raster(), p.x, p.y, name, cells > 5 ? SmallNameStyle : NameStyle))
        << cells;
  }
}

// A nameIndex outside the names file: the symbol without a name, and the
// names file is not read.
TEST_F(PlotTest, ARecordPointingPastTheNamesFileHasNoName) {
  useTowns({{.name = "MILANO", .lat = South + 225, .lon = West + 450}},
           [](auto&, auto& coords) { coords[0].nameIndex = 7; });
  ui.mapView.pointMode = true;
  int64_t reads = ui.reads.names;
  EXPECT_EQ(plotted().size(), 8u);
  EXPECT_EQ(ui.reads.names, reads);
}

}  // namespace

// The records keep an accented letter small (CANTù): the names are drawn in
// capitals (CANTÙ, its grave above the cap line), except in the classic
// picture, which draws the bytes as they are.
TEST_F(PlotTest, AccentedNamesAreDrawnInCapitalsExceptInTheClassicPicture) {
  for (bool classic : {true, false})
    for (int cells : {3, 9}) {
      SCOPED_TRACE(std::to_string(cells) + (classic ? " cells, classic" : " cells"));
      openAt(45, 28, 0, 9, 11, 0);
      setCells(cells);
      ui.mapView.classic = classic;
      graphics.raster.classicGlyphs = classic;
      useTowns({{.name = "CANT\x97", .lat = South + 225, .lon = West + 450}});
      drawMapFrame(ds, ui);
      plotMunicipalities(ds, ui);
      const LayerText* name = nullptr;
      for (const LayerText& t : raster().layer.texts)
        if (t.role.kind == LayerKind::Name) name = &t;
      ASSERT_NE(name, nullptr);
      EXPECT_EQ(name->capitals, !classic);
      EXPECT_EQ(name->ink.top < name->y - 1, !classic) << name->ink.top << " " << name->y;
    }
}
