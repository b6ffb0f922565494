// The raster's layer: the texts it records with their boxes and roles, the
// frame and grid lines it records as rules, and the picture without either.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raster/raster_test_util.h"

namespace {

LayerRole roleOf(LayerKind kind, int tag = -1) {
  LayerRole r;
  r.kind = kind;
  r.tag = tag;
  return r;
}

}  // namespace

// Hit-testing and the terminal's text cells rely on this: the box the layer
// gives a text covers its advance and line height, and every pixel it drew
// (strokes reach past the advance and above the cap line).
TEST(RasterLayer, TextBoxHoldsEveryPixelOfTheText) {
  struct Case {
    FontId font;
    int size, multX, divX, multY, divY;
    std::string text;
  } cases[] = {
      {FontId::Bitmap, 1, 1, 1, 1, 1, "Pop.minima=800"},
      {FontId::Bitmap, 4, 1, 1, 1, 1, "TERRIX"},
      {FontId::SmallStroked, 4, 1, 1, 1, 1, "SESTO SAN GIOVANNI"},
      {FontId::SmallStroked, 4, 2, 3, 2, 3, "BRESSANONE/BRIXEN gjpqy"},
      {FontId::SmallStroked, 4, 2, 3, 1, 1,
       "45\xF8"
       "32'"},
      {FontId::SmallStroked, 4, 1, 1, 1, 1, "CANT\x97 M\x81NSTER \x8E\x99\x9A \xE1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = blankRaster();
    rasterSetTextStyle(*r, c.font, c.size);
    rasterSetTextScale(*r, c.multX, c.divX, c.multY, c.divY);
    r->drawColor = 14;
    r->layer.role = roleOf(LayerKind::Name, 7);
    rasterText(*r, 100, 200, c.text);
    ASSERT_EQ(r->layer.texts.size(), 1u);
    const LayerText& t = r->layer.texts[0];
    EXPECT_EQ(t.text, c.text);
    EXPECT_EQ(t.x, 100);
    EXPECT_EQ(t.y, 200);
    EXPECT_EQ(t.colour, 14);
    EXPECT_EQ(t.font, c.font);
    EXPECT_EQ(t.role, roleOf(LayerKind::Name, 7));
    EXPECT_LE(t.box.left, 100);
    EXPECT_LE(t.box.top, 200);
    EXPECT_GE(t.box.right, 100 + rasterTextWidth(*r, c.text) - 1);
    EXPECT_GE(t.box.bottom, 200 + rasterTextHeight(*r) - 1);
    for (const Pixel& p : drawnPixels(*r))
      EXPECT_TRUE(t.box.contains(p.first, p.second)) << p.first << "," << p.second;
    // A name as stored, blank-padded to 35: the blanks draw nothing and add
    // nothing to the box.
    const PixelBox box = t.box;
    rasterText(*r, 100, 200, c.text + std::string(35 - c.text.size(), ' '));
    EXPECT_EQ(r->layer.texts.back().box, box);
  }
}

TEST(RasterLayer, OnlyFrameAndGridLinesAreRules) {
  auto r = blankRaster();
  r->layer.role = roleOf(LayerKind::Picture);
  rasterRectangle(*r, 10, 10, 20, 20);  // a square of the map
  rasterLine(*r, 0, 0, 30, 0);
  EXPECT_TRUE(r->layer.rules.empty());

  r->layer.role = roleOf(LayerKind::Frame);
  rasterRectangle(*r, 60, 54, 580, 425);
  r->layer.role = roleOf(LayerKind::Grid);
  r->lineStyle = LineStyle::Dotted;
  rasterLine(*r, 234, 54, 234, 425);
  const std::vector<LayerRule> expected = {
      {60, 54, 580, 54, 15, LineStyle::Solid, LayerKind::Frame},
      {60, 425, 580, 425, 15, LineStyle::Solid, LayerKind::Frame},
      {60, 54, 60, 425, 15, LineStyle::Solid, LayerKind::Frame},
      {580, 54, 580, 425, 15, LineStyle::Solid, LayerKind::Frame},
      {234, 54, 234, 425, 15, LineStyle::Dotted, LayerKind::Grid},
  };
  EXPECT_EQ(r->layer.rules, expected);
}

// The coast's lines, at any slope, are outlines cut to the box they are
// drawn in: in the pixels, not in the shapes; lines of any other role are
// not outlines.
TEST(RasterLayer, CoastLinesAreOutlinesCutToTheirBox) {
  auto r = blankRaster();
  r->layer.role = roleOf(LayerKind::Picture);
  rasterLineInBox(*r, 0, 0, 50, 50, 0, 0, 639, 479);
  EXPECT_TRUE(r->layer.outlines.empty());
  r->layer.role = roleOf(LayerKind::Coast);
  r->drawColor = 10;
  rasterLineInBox(*r, 40, 100, 140, 150, 60, 54, 580, 425);   // enters at x 60
  rasterLineInBox(*r, 100, 40, 100, 500, 60, 54, 580, 425);   // through top and bottom
  rasterLineInBox(*r, 10, 10, 50, 40, 60, 54, 580, 425);      // misses the box
  rasterLineInBox(*r, 300, 300, 300, 300, 60, 54, 580, 425);  // a dot
  const std::vector<LayerRule> expected = {
      {60, 110, 140, 150, 10, LineStyle::Solid, LayerKind::Coast},
      {100, 54, 100, 425, 10, LineStyle::Solid, LayerKind::Coast},
      {300, 300, 300, 300, 10, LineStyle::Solid, LayerKind::Coast},
  };
  EXPECT_EQ(r->layer.outlines, expected);
  EXPECT_TRUE(r->layer.rules.empty());
  EXPECT_EQ(r->at(100, 120), 10);
  EXPECT_EQ(r->shapes[120 * RasterWidth + 100], 0);
  rasterClear(*r);
  EXPECT_TRUE(r->layer.outlines.empty());
}

// shapes is the picture less its texts and rules; the pixels keep all.
TEST(RasterLayer, ShapesLeaveOutTextsAndRulesAndClearEmptiesAll) {
  auto full = blankRaster();
  auto only = blankRaster();
  for (Raster* r : {full.get(), only.get()}) {
    r->layer.role = roleOf(LayerKind::Picture);
    rasterRectangle(*r, 100, 100, 140, 140);
    rasterPutPixel(*r, 5, 5, 9);
  }
  full->layer.role = roleOf(LayerKind::Frame);
  rasterRectangle(*full, 60, 54, 580, 425);  // crosses nothing of the square
  full->layer.role = roleOf(LayerKind::Name);
  rasterSetTextStyle(*full, FontId::SmallStroked, 4);
  rasterText(*full, 110, 120, "MILANO");  // inside the square
  EXPECT_EQ(full->shapes, only->pixels);
  EXPECT_NE(full->pixels, only->pixels);
  EXPECT_EQ(full->at(60, 200), 15);  // the frame is in the pixels
  EXPECT_EQ(full->shapes[200 * RasterWidth + 60], 0);

  full->backgroundColor = 1;
  rasterClear(*full);
  EXPECT_TRUE(full->layer.texts.empty());
  EXPECT_TRUE(full->layer.rules.empty());
  for (size_t i = 0; i < full->pixels.size(); ++i) {
    ASSERT_EQ(full->pixels[i], 1);
    ASSERT_EQ(full->shapes[i], 1);
  }
}
