// Text in the two fonts: widths, glyph boxes, the stroked font's metrics
// and scale, and the text-mode glyphs.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "raster/fonts.h"
#include "raster/raster_test_util.h"

namespace {

// The 8x8 glyph of byte b: the 8x16 text-mode glyph with its row pairs merged.
std::array<uint8_t, 8> merged8x8(uint8_t b) {
  // The pointer gives 16 rows, one byte each. A merged row is the OR of its pair, so a pixel set
  // in either half survives: text-mode rows 6 and 7 both feed row 3.
  const uint8_t* rows = textModeGlyph(b);
  std::array<uint8_t, 8> m{};
  for (int i = 0; i < 8; ++i) m[i] = rows[2 * i] | rows[2 * i + 1];
  return m;
}

TEST(BitmapText, WidthIsEightTimesSizePerCharacter) {
  struct Case {
    std::string text;
    int size, expected;
  };
  // Each byte counts as one character, control and high bytes included: 6 bytes * 8 * 4 = 192, and
  // 3 bytes * 8 * 2 = 48. Empty text is 0 wide.
  const std::vector<Case> cases = {
      {"TERRIX", 4, 192},
      {"Z:Zoom-in X:Zoom-out P:punti/quadrati +/-:Popolazione Esc:fine", 1, 496},
      {"", 3, 0},
      {"\x01\xDB\xFF", 2, 48},
  };
  auto r = blankRaster();
  for (const auto& c : cases) {
    // The style goes first because setting it can put the scale back to 1/1, and the 2/3 scale has
    // to be in force when the width is taken.
    rasterSetTextStyle(*r, FontId::Bitmap, c.size);
    rasterSetTextScale(*r, 2, 3, 2, 3);  // the bitmap font ignores the scale
    EXPECT_EQ(rasterTextWidth(*r, c.text), c.expected) << c.text;
  }
}

TEST(BitmapText, EachGlyphPixelIsAnNByNBlockOfItsCell) {
  for (int size : {1, 2, 4}) {
    SCOPED_TRACE(size);
    auto r = blankRaster();
    r->backgroundColor = 3;
    rasterClear(*r);
    rasterSetTextStyle(*r, FontId::Bitmap, size);
    const int x0 = 100, y0 = 50, cell = 8 * size;
    rasterText(*r, x0, y0, "A\x82");  // A and e-acute side by side
    PixelSet expected;
    for (int ch = 0; ch < 2; ++ch) {
      auto rows = merged8x8(ch == 0 ? 'A' : 0x82);
      // Bit 7 is the leftmost column. At size 4, row 2, column 3 of the second character becomes x
      // = 100 + 32 + 12 = 144 to 147 and y = 50 + 8 = 58 to 61.
      for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
          if (rows[row] & (0x80 >> col))
            for (int dy = 0; dy < size; ++dy)
              for (int dx = 0; dx < size; ++dx)
                expected.insert({x0 + ch * cell + col * size + dx, y0 + row * size + dy});
    }
    // With no expected pixels, text that drew nothing would pass the comparison below.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(drawnPixels(*r), expected);  // the background stays (transparent)
    // The box edges are the outermost drawn pixels themselves, so right and bottom must stay
    // strictly below the end of the two cells.
    Box box = drawnBox(*r);
    EXPECT_GE(box.left, x0);
    EXPECT_LT(box.right, x0 + 2 * cell);
    EXPECT_GE(box.top, y0);
    EXPECT_LT(box.bottom, y0 + cell);
    // Nothing here sets a drawing colour, so 15 is the one a blank raster starts with.
    for (auto [x, y] : expected) EXPECT_EQ(r->at(x, y), 15);
  }
}

TEST(BitmapText, IsClippedAtEveryEdge) {
  auto whole = blankRaster(), cut = blankRaster();
  rasterSetTextStyle(*whole, FontId::Bitmap, 4);
  rasterSetTextStyle(*cut, FontId::Bitmap, 4);
  rasterText(*whole, 300, 200, "WM");
  rasterText(*cut, -16, -16, "WM");  // half a glyph off the top-left corner
  // Moving the origin from (300, 200) to (-16, -16) shifts each pixel by (-316, -216). Pixels that
  // land on a negative coordinate must vanish, not wrap round or move to the edge.
  PixelSet expected;
  for (auto [x, y] : drawnPixels(*whole))
    if (x - 316 >= 0 && y - 216 >= 0) expected.insert({x - 316, y - 216});
  EXPECT_EQ(drawnPixels(*cut), expected);
  auto far = blankRaster();
  rasterSetTextStyle(*far, FontId::Bitmap, 4);
  rasterText(*far, -40000, 40000, "TERRIX");
  rasterText(*far, 630, 470, "TERRIX");
  Box b = drawnBox(*far);  // only the corner glyph shows
  EXPECT_FALSE(b.empty());
  // Any trace of the text at (-40000, 40000) to the left of or above the corner would pull these
  // edges below 630 or 470.
  EXPECT_GE(b.left, 630);
  EXPECT_GE(b.top, 470);
}

TEST(TextModeGlyphs, EveryByteButTheBlanksHasItsOwnGlyph) {
  std::map<std::vector<uint8_t>, int> seen;
  for (int b = 0; b < 256; ++b) {
    const uint8_t* rows = textModeGlyph(static_cast<uint8_t>(b));
    std::vector<uint8_t> glyph(rows, rows + 16);
    bool blank = std::all_of(glyph.begin(), glyph.end(), [](uint8_t v) { return v == 0; });
    bool blankByte = b == 0x00 || b == 0x20 || b == 0xFF;
    EXPECT_EQ(blank, blankByte) << "byte " << b;
    if (!blank) {
      // The key is the glyph's 16 rows, the value the first byte that had them. A duplicate is not
      // inserted and the iterator points at the earlier entry, so the message can name both bytes.
      auto [it, fresh] = seen.emplace(glyph, b);
      EXPECT_TRUE(fresh) << "bytes " << it->second << " and " << b << " share a glyph";
    }
  }
}

// --- the stroked font ---------------------------------------------------------------

Box strokedBox(const std::string& text, int size = 4, int multX = 1, int divX = 1, int multY = 1,
               int divY = 1) {
  // Each call draws on a raster of its own, so the box holds this text alone and the caller's
  // raster keeps its style and scale.
  auto r = blankRaster();
  rasterSetTextStyle(*r, FontId::SmallStroked, size);
  rasterSetTextScale(*r, multX, divX, multY, divY);
  rasterText(*r, 200, 100, text);
  Box b = drawnBox(*r);
  // Edges become offsets from the text's origin, which lies well inside the raster so that marks
  // above or left of it are not cut off. They show as negative offsets.
  b.left -= 200, b.right -= 200, b.top -= 100, b.bottom -= 100;
  return b;
}

// Rows relative to the text's y: capitals 0..6 at size 4, descenders to 8.
TEST(StrokedText, CapitalsSevenRowsDescendersTwoMore) {
  struct Case {
    std::string text;
    int top, bottom;
  };
  const std::vector<Case> cases = {
      {"H", 0, 6}, {"TERRIX", 0, 6}, {"E", 0, 6}, {"09", 0, 6},
      {"g", 2, 8}, {"p", 2, 8},      {"y", 2, 8}, {"Hg", 0, 8},
  };
  for (const auto& c : cases) {
    Box b = strokedBox(c.text);
    EXPECT_EQ(b.top, c.top) << c.text;
    EXPECT_EQ(b.bottom, c.bottom) << c.text;
  }
}

TEST(StrokedText, SizeAndScaleStretchTheGlyphs) {
  struct Case {
    const char* name;
    int size, multX, divX, multY, divY;
    int capRows;  // rows of "H"
  };
  // Seven rows are six steps from first to last. Doubling the size doubles the steps, not the
  // rows: 12 steps make 13 rows.
  const std::vector<Case> cases = {
      {"normal", 4, 1, 1, 1, 1, 7},
      {"map labels, 2/3 wide", 4, 2, 3, 1, 1, 7},
      {"twice the size", 8, 1, 1, 1, 1, 13},
  };
  // "09°05'" is 110 font units wide; each glyph's advance is rounded alone
  const int labelUnits = 110, glyphs = 6;
  auto r = blankRaster();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(strokedBox("H", c.size, c.multX, c.divX, c.multY, c.divY).height(), c.capRows);
    rasterSetTextStyle(*r, FontId::SmallStroked, c.size);
    rasterSetTextScale(*r, c.multX, c.divX, c.multY, c.divY);
    // The three cases give about 31.4, 21.0 and 62.9. Rounding each of the six advances can be off
    // by half a pixel, hence the tolerance of 3.
    double expected = labelUnits * c.size * c.multX / (14.0 * c.divX);
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the
    // 05 would become part of the \xF8 escape.
    EXPECT_NEAR(rasterTextWidth(*r,
                                "09\xF8"
                                "05'"),
                expected, glyphs * 0.5);
    Box drawn = strokedBox(
        "09\xF8"
        "05'",
        c.size, c.multX, c.divX, c.multY, c.divY);
    EXPECT_GE(drawn.left, 0);
    // The width comes from r, which still has this case's style and scale.
    EXPECT_LT(drawn.right, rasterTextWidth(*r,
                                           "09\xF8"
                                           "05'"));
  }
}

TEST(StrokedText, SetTextStyleResetsTheScaleToOne) {
  auto r = blankRaster();
  rasterSetTextStyle(*r, FontId::SmallStroked, 4);
  const int normal = rasterTextWidth(*r, "Forl\x8D");
  rasterSetTextScale(*r, 2, 3, 3, 2);
  EXPECT_LT(rasterTextWidth(*r, "Forl\x8D"), normal);
  rasterSetTextStyle(*r, FontId::SmallStroked, 4);
  EXPECT_EQ(rasterTextWidth(*r, "Forl\x8D"), normal);
  // Compares the two axes' ratios by cross-multiplying, without division. Had 2/3 and 3/2 stayed
  // in force, this would be 4 against 9.
  EXPECT_EQ(r->scaleMultX * r->scaleDivY, r->scaleDivX * r->scaleMultY);
  // Here x has a zero multiplier and y a negative divisor. The width below depends on the x axis,
  // where a multiplier of 0 taken literally would leave no width.
  rasterSetTextScale(*r, 0, 3, 2, -1);  // nonsense terms leave that axis at 1/1
  EXPECT_EQ(rasterTextWidth(*r, "Forl\x8D"), normal);
}

// Accents, the degree sign and the cedilla: marks above (or below) what the
// base letter covers.
TEST(StrokedText, MarksSitAboveOrBelowTheBaseLetter) {
  struct Case {
    const char* name;
    std::string marked, base;
    bool above;  // false: below
  };
  const std::vector<Case> cases = {
      {"a grave", "\x85", "a", true},      {"e grave", "\x8A", "e", true},
      {"e acute", "\x82", "e", true},      {"i grave", "\x8D", "i", true},
      {"o grave", "\x95", "o", true},      {"u grave", "\x97", "u", true},
      {"a circumflex", "\x83", "a", true}, {"o diaeresis", "\x94", "o", true},
      {"u diaeresis", "\x81", "u", true},  {"A diaeresis", "\x8E", "A", true},
      {"O diaeresis", "\x99", "O", true},  {"U diaeresis", "\x9A", "U", true},
      {"E acute", "\x90", "E", true},      {"A ring", "\x8F", "A", true},
      {"n tilde", "\xA4", "n", true},      {"c cedilla", "\x87", "c", false},
      {"C cedilla", "\x80", "C", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Box marked = strokedBox(c.marked), base = strokedBox(c.base);
    // y grows downwards, so a mark above lowers top and a cedilla raises bottom. The opposite edge
    // must match, which shows that the base letter itself has not moved.
    if (c.above) {
      EXPECT_LT(marked.top, base.top);
      EXPECT_EQ(marked.bottom, base.bottom);
    } else {
      EXPECT_GT(marked.bottom, base.bottom);
      EXPECT_EQ(marked.top, base.top);
    }
  }
  Box degree = strokedBox("\xF8");
  EXPECT_EQ(degree.top, 0);  // at the top of the capitals
  EXPECT_LE(degree.bottom, 2);
  Box sharpS = strokedBox("\xE1");
  EXPECT_EQ(sharpS.top, 0);
  EXPECT_EQ(sharpS.bottom, 6);
}

TEST(StrokedText, EveryCoveredByteDrawsWithinItsAdvance) {
  std::string covered;
  // Starts after the blank 0x20, which draws nothing and would fail the check for an empty box.
  for (int b = 0x21; b <= 0x7E; ++b) covered.push_back(static_cast<char>(b));
  covered +=
      "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\x90\x93\x94\x95"
      "\x96\x97\x98\x99\x9A\xA0\xA1\xA2\xA3\xA4\xA5\xA8\xAD\xE1\xF8";
  auto r = blankRaster();
  rasterSetTextStyle(*r, FontId::SmallStroked, 4);
  for (char ch : covered) {
    std::string one(1, ch);
    Box b = strokedBox(one);
    // Going through unsigned char prints byte 0x82 as 130; where char is signed, a direct cast
    // would give -126.
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(ch)));
    ASSERT_FALSE(b.empty());
    // A glyph may overhang its origin by one column, and its last column may equal the advance,
    // which is the first column of the next glyph. Rows down to -3 leave room for accents over
    // capitals.
    EXPECT_GE(b.left, -1);
    EXPECT_LE(b.right, rasterTextWidth(*r, one));
    EXPECT_GE(b.top, -3);
    EXPECT_LE(b.bottom, 8);
  }
}

TEST(StrokedText, UncoveredBytesTakeABlanksRoomAndDrawNothing) {
  auto r = blankRaster();
  rasterSetTextStyle(*r, FontId::SmallStroked, 4);
  // Compared with two blanks because each unknown byte must still advance the text, keeping what
  // follows in place.
  EXPECT_EQ(rasterTextWidth(*r, "\xB0\xDB"), rasterTextWidth(*r, "  "));
  EXPECT_TRUE(strokedBox("\xB0\xDB\x01").empty());
}

TEST(StrokedText, StrokesAreSolidWhateverTheLineStyle) {
  auto solid = blankRaster(), dotted = blankRaster();
  dotted->lineStyle = LineStyle::Dotted;
  for (Raster* r : {solid.get(), dotted.get()}) {
    rasterSetTextStyle(*r, FontId::SmallStroked, 8);
    rasterText(*r, 10, 10, "HELLO");
  }
  EXPECT_EQ(drawnPixels(*dotted), drawnPixels(*solid));
  // Drawing must also leave the caller's line style as it was, so code that switches to solid for
  // the strokes has to switch back.
  EXPECT_EQ(dotted->lineStyle, LineStyle::Dotted);
}

TEST(StrokedText, FarOffTextIsClippedAway) {
  auto r = blankRaster();
  rasterSetTextStyle(*r, FontId::SmallStroked, 4);
  rasterText(*r, -40000, 100, "Castello");
  rasterText(*r, 100, 40000, "Castello");
  rasterText(*r, 636, 100, "W");
  Box b = drawnBox(*r);
  // The first far-off text shares row 100 with the W, so a leftover would show here as a left edge
  // below 636. The top edge is the W's first row, at the text's own y.
  EXPECT_GE(b.left, 636);
  EXPECT_EQ(b.top, 100);
}

}  // namespace
