// The golden font sheet: every glyph of the bitmap, text-mode and stroked
// fonts and of the small face in rows, compared pixel for pixel with
// golden/font_sheet.png.
//
// After a deliberate change to a font, regenerate the sheet with
//   TERRIX_UPDATE_GOLDEN=1 test_raster --gtest_filter='FontSheet.*'
// and look at it before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "raster/fonts.h"
#include "raster/png_writer.h"
#include "raster/raster_test_util.h"

namespace {

const std::string GoldenPath =
    std::string(TERRIX_SOURCE_DIR) + "/tests/raster/golden/font_sheet.png";

std::string bytesFrom(int first, int last) {
  std::string s;
  for (int b = first; b <= last; ++b) s.push_back(static_cast<char>(b));
  return s;
}

// The bytes beyond ASCII that the stroked font draws.
const std::string StrokedExtras =
    "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\x90\x93\x94\x95\x96\x97"
    "\x98\x99\x9A\xA0\xA1\xA2\xA3\xA4\xA5\xA8\xAD\xE1\xF8";

void drawTextModeGlyph(Raster& r, int x, int y, uint8_t byte) {
  const uint8_t* rows = textModeGlyph(byte);
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 8; ++col)
      if (rows[row] & (0x80 >> col)) rasterPutPixel(r, x + col, y + row, r.drawColor);
}

void drawStrokedRows(Raster& r, int y, int size, int multX, int divX, int rowStep, int multY = 1,
                     int divY = 1) {
  rasterSetTextStyle(r, FontId::SmallStroked, size);
  rasterSetTextScale(r, multX, divX, multY, divY);
  rasterText(r, 8, y, bytesFrom(0x20, 0x4F));
  rasterText(r, 8, y + rowStep, bytesFrom(0x50, 0x7E));
  rasterText(r, 8, y + 2 * rowStep, StrokedExtras);
}

void drawFontSheet(Raster& r) {
  r.backgroundColor = 1;
  r.drawColor = 15;
  rasterClear(r);
  // the 8x8 bitmap font at size 1, then the 8x16 text-mode glyphs: 64 a row
  rasterSetTextStyle(r, FontId::Bitmap, 1);
  for (int row = 0; row < 4; ++row)
    rasterText(r, 64, 4 + row * 10, bytesFrom(row * 64, row * 64 + 63));
  for (int b = 0; b < 256; ++b) drawTextModeGlyph(r, 64 + (b % 64) * 8, 48 + (b / 64) * 18, b);
  // the bitmap font scaled
  rasterSetTextStyle(r, FontId::Bitmap, 2);
  rasterText(r, 8, 124,
             "Size 2: \x85\x8A\x82\x8D\x95\x97 \x8E\x99\x9A\xE1 09\xF8"
             "05'");
  rasterSetTextStyle(r, FontId::Bitmap, 4);
  rasterText(r, 8, 144, "TERRIX");
  // the stroked font: size 4 at 1/1 and 2/3 wide, then size 8
  drawStrokedRows(r, 184, 4, 1, 1, 12);
  drawStrokedRows(r, 224, 4, 2, 3, 12);
  drawStrokedRows(r, 264, 8, 1, 1, 22);
  // the map's labels and names as the map sets them
  rasterSetTextStyle(r, FontId::SmallStroked, 4);
  rasterSetTextScale(r, 2, 3, 1, 1);
  rasterText(r, 8, 340,
             "09\xF8"
             "05'");
  rasterText(r, 48, 340, "45\xF8");
  rasterText(r, 48, 348, "25'");
  rasterText(r, 48, 356, "00''");
  rasterSetTextStyle(r, FontId::SmallStroked, 4);
  rasterText(r, 80, 340,
             "Forl\x8D  Citt\x85 di Castello  Br\x81gge  \x8E\x99\x9A \x84\x94\x81\xE1");
  rasterSetTextScale(r, 2, 3, 2, 3);
  rasterText(r, 80, 356,
             "Forl\x8D  Citt\x85 di Castello  Br\x81gge  \x8E\x99\x9A \x84\x94\x81\xE1");
  // the small face, which the stroked font becomes below its normal height,
  // and names as the records hold them, in the map's style from 7 cells on
  drawStrokedRows(r, 384, 4, 2, 3, 14, 2, 3);
  rasterText(r, 8, 432,
             "SESTO SAN GIOVANNI  CANT\x97  FORL\x8D  CITT\x85 DI CASTELLO  BASCAP\x8A  "
             "CH\x83TILLON  H\x93NE  PR\x82-SAINT-DIDIER");
  rasterText(r, 8, 446,
             "JOVEN\x87"
             "AN  RH\x88MES-NOTRE-DAME  V\x94LS AM SCHLERN  VILLN\x94\xE1  "
             "M\x81HLBACH  U.L.FRAU IM WALDE-ST. FELIX");
}

TEST(FontSheet, MatchesTheGoldenImage) {
  auto sheet = blankRaster();
  drawFontSheet(*sheet);
  std::string error;
  if (std::getenv("TERRIX_UPDATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(writePng(*sheet, GoldenPath, &error)) << error;
  }
  auto golden = blankRaster();
  ASSERT_TRUE(readPng(GoldenPath, *golden, &error)) << error;
  int differing = 0;
  Box where;
  for (int y = 0; y < RasterHeight; ++y)
    for (int x = 0; x < RasterWidth; ++x)
      if (sheet->at(x, y) != golden->at(x, y)) {
        ++differing;
        where = boxOf({{std::min(where.left, x), std::min(where.top, y)},
                       {std::max(where.right, x), std::max(where.bottom, y)}});
      }
  EXPECT_EQ(differing, 0) << "pixels differ within x " << where.left << ".." << where.right
                          << ", y " << where.top << ".." << where.bottom;
}

}  // namespace
