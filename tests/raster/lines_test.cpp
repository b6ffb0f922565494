// Lines, clipping, rectangles and the dotted line style, pixel by pixel.
#include <gtest/gtest.h>

#include <vector>

#include "raster/raster_test_util.h"

namespace {

// The tests draw on a fresh raster from blankRaster, gather the pixels that differ from the
// background with drawnPixels, and compare that set with an expected one. A set has no order and
// no duplicates, so it fixes which pixels are lit, not how often or in what order they were
// written. Expected sets are literals, loops over the geometry, or the same line drawn elsewhere
// and moved back. Colour and line style are fields of the raster, so they must be set before the
// drawing call they affect.
struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  PixelSet expected;
};

TEST(RasterLine, DrawsExactlyTheBresenhamPixelsWithBothEnds) {
  // Ties depend on the direction of drawing. From (0,0) to (4,2) the exact y at x 1 is 0.5 and
  // becomes 1, and at x 3 it is 1.5 and becomes 2. The steep case has no ties: x is 1/3 at y 1 and
  // 2/3 at y 2, giving 0 and 1.
  const std::vector<LineCase> cases = {
      {"horizontal", 10, 5, 14, 5, {{10, 5}, {11, 5}, {12, 5}, {13, 5}, {14, 5}}},
      {"horizontal leftwards", 14, 5, 10, 5, {{10, 5}, {11, 5}, {12, 5}, {13, 5}, {14, 5}}},
      {"vertical upwards", 3, 7, 3, 4, {{3, 4}, {3, 5}, {3, 6}, {3, 7}}},
      {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"diagonal up-left", 5, 5, 2, 2, {{2, 2}, {3, 3}, {4, 4}, {5, 5}}},
      {"anti-diagonal", 2, 6, 5, 3, {{2, 6}, {3, 5}, {4, 4}, {5, 3}}},
      {"shallow, halves away from the start", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"steep", 0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {"one point", 7, 7, 7, 7, {{7, 7}}},
      {"bottom-right corner", 639, 479, 637, 479, {{637, 479}, {638, 479}, {639, 479}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = blankRaster();
    r->drawColor = 9;
    rasterLine(*r, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(drawnPixels(*r), c.expected);
    // The set only shows that these pixels are not background; this checks that they hold the draw
    // colour.
    for (auto [x, y] : c.expected) EXPECT_EQ(r->at(x, y), 9);
  }
}

// Clipping only skips pixels: a line crossing the edge has the pixels of the
// same line drawn wholly on screen (shifted), less those off the screen.
TEST(RasterLine, ClippingKeepsThePixelsOfTheUnclippedLine) {
  struct Case {
    int x1, y1, x2, y2, shiftX, shiftY;
  };
  // Each shift moves both ends onto the screen, so the shifted line needs no clipping:
  // (-30,10)-(50,40) becomes (70,110)-(150,140). Shifts are whole pixels, which leaves slope and
  // rounding as they were.
  const std::vector<Case> cases = {
      {-30, 10, 50, 40, 100, 100}, {60, -7, 20, 90, 0, 50},     {630, 470, 660, 500, -100, -100},
      {-5, 300, 3, 200, 20, 0},    {700, 10, 600, 11, -200, 0}, {5, 475, 30, 490, 0, -100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    auto clipped = blankRaster(), shifted = blankRaster();
    rasterLine(*clipped, c.x1, c.y1, c.x2, c.y2);
    rasterLine(*shifted, c.x1 + c.shiftX, c.y1 + c.shiftY, c.x2 + c.shiftX, c.y2 + c.shiftY);
    PixelSet expected;
    for (auto [x, y] : drawnPixels(*shifted)) {
      int ox = x - c.shiftX, oy = y - c.shiftY;
      if (ox >= 0 && ox < RasterWidth && oy >= 0 && oy < RasterHeight) expected.insert({ox, oy});
    }
    // Two empty sets would compare equal, so a case that misses the screen would prove nothing.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(drawnPixels(*clipped), expected);
  }
}

TEST(RasterLine, FarOffLinesDrawOnlyTheirVisiblePart) {
  PixelSet row, diagonal;
  for (int x = 0; x < RasterWidth; ++x) row.insert({x, 240});
  // The screen is wider than it is high, so the diagonal leaves through the bottom edge at
  // (479,479).
  for (int i = 0; i < RasterHeight; ++i) diagonal.insert({i, i});
  // The off-screen cases stop just short of the screen, at x -1 and at y 480. In the last case x2
  // - x1 is 4294967294, more than a 32-bit int holds, so the clipping arithmetic must not
  // overflow.
  const std::vector<LineCase> cases = {
      {"across the screen", -40000, 240, 40000, 240, row},
      {"across, backwards", 40000, 240, -40000, 240, row},
      {"diagonal through the corner", -40000, -40000, 40000, 40000, diagonal},
      {"wholly left of the screen", -100, -100, -1, 500, {}},
      {"wholly below", -40000, 480, 40000, 40000, {}},
      {"extreme coordinates", -2147483647, 240, 2147483647, 240, row},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = blankRaster();
    rasterLine(*r, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(drawnPixels(*r), c.expected);
  }
}

TEST(RasterLine, DottedPatternIsTwoOnTwoOffCountedFromTheStart) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2, dx, dy;  // (dx, dy): one step
  };
  // Every case is 36 steps long, as the loop below assumes. Going left from x 100, pixels 100 and
  // 99 are lit and 98 and 97 are not, so the count runs from the first point given, not from the
  // smaller coordinate.
  const std::vector<Case> cases = {
      {"down from (234,54)", 234, 54, 234, 90, 0, 1},
      {"right from (234,54)", 234, 54, 270, 54, 1, 0},
      {"leftwards", 100, 50, 64, 50, -1, 0},
      {"upwards", 10, 400, 10, 364, 0, -1},
      {"diagonal", 20, 20, 56, 56, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = blankRaster();
    r->lineStyle = LineStyle::Dotted;
    rasterLine(*r, c.x1, c.y1, c.x2, c.y2);
    PixelSet expected;
    for (int i = 0; i <= 36; ++i)
      if (i % 4 < 2) expected.insert({c.x1 + i * c.dx, c.y1 + i * c.dy});
    EXPECT_EQ(drawnPixels(*r), expected);
  }
}

TEST(RasterLine, DottedPatternKeepsCountingAcrossTheLeftEdge) {
  auto r = blankRaster();
  r->lineStyle = LineStyle::Dotted;
  rasterLine(*r, -3, 10, 12, 10);  // steps 0..2 are off screen; step 3 is x 0
  PixelSet expected;
  // Step 3 is an off step, so x 0 stays blank and x 1 and 2 are lit. A count restarted at the edge
  // would light x 0 and 1 instead.
  for (int x = 0; x <= 12; ++x)
    if ((x + 3) % 4 < 2) expected.insert({x, 10});
  EXPECT_EQ(drawnPixels(*r), expected);
}

// Both corners are inclusive and must come as top-left and bottom-right, or the loops insert
// nothing. Corners inserted twice merge in the set, and equal sides give a single row or column.
PixelSet outline(int left, int top, int right, int bottom) {
  PixelSet s;
  for (int x = left; x <= right; ++x) s.insert({x, top}), s.insert({x, bottom});
  for (int y = top; y <= bottom; ++y) s.insert({left, y}), s.insert({right, y});
  return s;
}

TEST(RasterRectangle, DrawsTheOutlineWhateverTheCornerOrder) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    PixelSet expected;
  };
  PixelSet cornerCut;  // of (630,470)-(700,500) only the top and left sides show
  for (int x = 630; x < RasterWidth; ++x) cornerCut.insert({x, 470});
  for (int y = 470; y < RasterHeight; ++y) cornerCut.insert({630, y});
  const std::vector<Case> cases = {
      {"top-left first", 10, 10, 13, 12, outline(10, 10, 13, 12)},
      {"bottom-right first", 13, 12, 10, 10, outline(10, 10, 13, 12)},
      {"top-right first", 13, 10, 10, 12, outline(10, 10, 13, 12)},
      {"bottom-left first", 10, 12, 13, 10, outline(10, 10, 13, 12)},
      {"one pixel", 5, 5, 5, 5, {{5, 5}}},
      {"one row", 9, 5, 5, 5, outline(5, 5, 9, 5)},
      {"one column", 5, 9, 5, 5, outline(5, 5, 5, 9)},
      {"two rows", 5, 5, 7, 6, outline(5, 5, 7, 6)},
      {"the map frame", 60, 54, 580, 425, outline(60, 54, 580, 425)},
      {"clipped at the corner", 630, 470, 700, 500, cornerCut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = blankRaster();
    rasterRectangle(*r, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(drawnPixels(*r), c.expected);
  }
}

TEST(RasterRectangle, DottedSidesFollowThePatternFromTheirTopOrLeftCorner) {
  auto r = blankRaster();
  r->lineStyle = LineStyle::Dotted;
  // The corners are given bottom-right first, yet each side counts from its smaller coordinate. A
  // corner is lit if either of its sides lights it: (10,20) is step 10 of the left side, which is
  // off, but step 0 of the bottom side, which is on.
  rasterRectangle(*r, 30, 20, 10, 10);
  PixelSet expected;
  for (int x = 10; x <= 30; ++x)
    if ((x - 10) % 4 < 2) expected.insert({x, 10}), expected.insert({x, 20});
  for (int y = 10; y <= 20; ++y)
    if ((y - 10) % 4 < 2) expected.insert({10, y}), expected.insert({30, y});
  EXPECT_EQ(drawnPixels(*r), expected);
}

TEST(RasterClear, FillsWithTheBackgroundColour) {
  auto r = blankRaster();
  rasterLine(*r, 0, 0, 639, 479);
  r->backgroundColor = 1;
  rasterClear(*r);
  // drawnPixels compares with the raster's current background, so the stored values are also
  // checked against the literal 1.
  for (int i : {0, 1000, RasterWidth * RasterHeight - 1}) EXPECT_EQ(r->pixels[i], 1);
  EXPECT_TRUE(drawnPixels(*r).empty());
}

}  // namespace
