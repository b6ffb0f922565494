// The map frame: outline, titles, threshold, scale bar, grid and labels,
// checked on the framebuffer.
#include "map/frame.h"

#include <gtest/gtest.h>

#include "commands/messages.h"
#include "data/format.h"
#include "map/map_view.h"
#include "map_fixture.h"

namespace {

using FrameTest = MapTest;

constexpr char Deg = '\xF8';

std::string lonLabel(const char* deg, const char* min) {
  return std::string(deg) + Deg + min + "'";
}

// The worked example: 45 28 N 9 11 E, 3 cells, frame 61/55/518x369.
TEST_F(FrameTest, WorkedExampleOutlineGridAndLabels) {
  openAt(45, 28, 0, 9, 11, 0);
  drawMapFrame(ds, ui);
  EXPECT_EQ(ui.mapView.cellCount, 3);
  // Blue background, the frame line one pixel outside the map area.
  EXPECT_EQ(raster().at(5, 300), 1);
  EXPECT_EQ(whiteCount(60, 54, 580, 54), 521);
  EXPECT_EQ(whiteCount(60, 425, 580, 425), 521);
  EXPECT_EQ(whiteCount(60, 54, 60, 425), 372);
  EXPECT_EQ(whiteCount(580, 54, 580, 425), 372);
  EXPECT_EQ(whiteCount(59, 100, 59, 400), 0);
  EXPECT_EQ(whiteCount(581, 100, 581, 400), 0);

  // Dotted grid: columns 234 and 407, rows 178 and 301, nothing else inside.
  for (int x : {234, 407}) {
    int n = whiteCount(x, 55, x, 424);
    EXPECT_GT(n, 370 / 4) << x;
    EXPECT_LT(n, 370 * 3 / 4) << x << " is not dotted";
  }
  for (int y : {178, 301}) {
    int n = whiteCount(61, y, 579, y);
    EXPECT_GT(n, 519 / 4) << y;
    EXPECT_LT(n, 519 * 3 / 4) << y;
  }
  int inside = whiteCount(61, 55, 579, 424);
  int onGrid = whiteCount(234, 55, 234, 424) + whiteCount(407, 55, 407, 424) +
               whiteCount(61, 178, 579, 178) + whiteCount(61, 301, 579, 301);
  EXPECT_LE(inside, onGrid);  // crossings counted twice
  EXPECT_GE(inside, onGrid - 4);

  // Longitude labels under the frame, latitude labels to its right.
  EXPECT_TRUE(textDrawnAt(raster(), 56, 426, lonLabel("09", "05"), LabelStyle));
  EXPECT_TRUE(textDrawnAt(raster(), 229, 426, lonLabel("09", "10"), LabelStyle));
  EXPECT_TRUE(textDrawnAt(raster(), 387, 426, lonLabel("09", "15"), LabelStyle));
  EXPECT_TRUE(textDrawnAt(raster(), 560, 426, lonLabel("09", "20"), LabelStyle));
  struct Lat {
    int yBase;
    const char *min, *sec;
  } lats[] = {
      {409, "25'", "00''"}, {286, "27'", "30''"}, {163, "30'", "00''"}, {40, "32'", "30''"}};
  for (const Lat& l : lats) {
    EXPECT_TRUE(textDrawnAt(raster(), 582, l.yBase, std::string("45") + Deg, LabelStyle));
    EXPECT_TRUE(textDrawnAt(raster(), 582, l.yBase + 8, l.min, LabelStyle));
    EXPECT_TRUE(textDrawnAt(raster(), 582, l.yBase + 16, l.sec, LabelStyle));
  }
}

TEST_F(FrameTest, WorkedExampleTitlesThresholdAndScaleBar) {
  openAt(45, 28, 0, 9, 11, 0);
  drawMapFrame(ds, ui);
  ASSERT_EQ(textWidthIn("TERRIX", TitleStyle), 192);
  EXPECT_TRUE(textDrawnAt(raster(), 224, 10, "TERRIX", TitleStyle));
  EXPECT_TRUE(textDrawnAt(raster(), 72, 450, messageText(MsgMapHelp).view(), SmallBitmapStyle));
  EXPECT_TRUE(textDrawnAt(raster(), 61, 44, "ORBINA v1.3", SmallBitmapStyle));
  EXPECT_TRUE(textDrawnAt(raster(), 216, 42, "scritto da Zorvendal", SmallBitmapStyle));
  EXPECT_TRUE(textDrawnAt(raster(), 579 - 12 * 8, 44, "Pop.minima=0", SmallBitmapStyle));
  EXPECT_TRUE(textDrawnAt(raster(), 280, 468, "Km: ", SmallBitmapStyle));
  // The bar: 27 pixels of row 471 from x 320, an 11-pixel tick at each end.
  EXPECT_EQ(scaleBarLength(ui.mapView), 27);
  EXPECT_EQ(whiteCount(320, 471, 347, 471), 28);
  EXPECT_EQ(whiteCount(348, 466, 360, 476), 0);
  EXPECT_EQ(whiteCount(320, 466, 320, 476), 11);
  EXPECT_EQ(whiteCount(347, 466, 347, 476), 11);
  EXPECT_EQ(whiteCount(321, 466, 346, 470), 0);

  ui.mapView.minPopulation = 800;
  drawMapFrame(ds, ui);
  int width = textWidthIn("Pop.minima=40000", SmallBitmapStyle);
  EXPECT_TRUE(textDrawnAt(raster(), 579 - width, 44, "Pop.minima=40000", SmallBitmapStyle));
}

// The bar depends only on the number of cells, at any latitude.
TEST_F(FrameTest, ScaleBarLengthByCells) {
  const int lengths[] = {80, 27, 16, 11, 9, 7, 6, 5};  // 1, 3, ... 15 cells
  for (int latDeg : {36, 41, 45, 47}) {
    for (int k = 0; k < 8; ++k) {
      int cells = 2 * k + 1;
      openAt(latDeg, 28, 0, 12, 11, 0);
      setCells(cells);
      drawMapFrame(ds, ui);
      SCOPED_TRACE(std::to_string(latDeg) + " N, " + std::to_string(cells) + " cells");
      ASSERT_EQ(ui.mapView.cellCount, cells);
      int end = 320 + lengths[k];
      EXPECT_EQ(whiteCount(320, 471, end, 471), lengths[k] + 1);
      EXPECT_EQ(whiteCount(end + 1, 471, end + 12, 471), 0);
      EXPECT_EQ(whiteCount(end, 466, end, 476), 11);
    }
  }
}

// Which cell counts get a grid and which lines get labels.
TEST_F(FrameTest, GridAndLabelsByCells) {
  struct Row {
    int cells;
    int gridLines;  // in each direction
    bool innerLabels;
  } rows[] = {{1, 0, false}, {3, 2, true},   {5, 4, true},   {7, 6, true},
              {9, 8, false}, {11, 0, false}, {13, 0, false}, {15, 0, false}};
  for (const Row& r : rows) {
    openAt(45, 28, 0, 9, 11, 0);
    setCells(r.cells);
    drawMapFrame(ds, ui);
    SCOPED_TRACE(std::to_string(r.cells) + " cells");
    const MapState& v = ui.mapView;
    int columns = 0, lines = 0;
    for (int x = 61; x <= 579; ++x) columns += whiteCount(x, 100, x, 170) > 10;
    for (int y = 55; y <= 424; ++y) lines += whiteCount(62, y, 116, y) > 10;
    EXPECT_EQ(columns, r.gridLines);
    EXPECT_EQ(lines, r.gridLines);
    // The two edges are always labelled; the east one starts 19 pixels
    // left of the frame's east edge.
    LatLonDms west = offsetsToDms(v.southLat, v.westLon);
    LatLonDms east = offsetsToDms(v.northLat, v.eastLon);
    EXPECT_TRUE(textDrawnAt(
        raster(), 56, 426,
        lonLabel(twoDigits(west.lonDeg).str().c_str(), twoDigits(west.lonMin).str().c_str()),
        LabelStyle));
    EXPECT_TRUE(textDrawnAt(
        raster(), 560, 426,
        lonLabel(twoDigits(east.lonDeg).str().c_str(), twoDigits(east.lonMin).str().c_str()),
        LabelStyle));
    EXPECT_TRUE(textDrawnAt(raster(), 582, 48, twoDigits(east.latMin).str() + "'", LabelStyle));
    // Between the edge labels, under the frame and right of it.
    bool inner = whiteCount(100, 426, 520, 440) > 0;
    EXPECT_EQ(inner, r.innerLabels);
    EXPECT_EQ(whiteCount(582, 80, 600, 380) > 0, r.innerLabels);
  }
}

}  // namespace
