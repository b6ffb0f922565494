// The small face: where it replaces the stroked font, its widths, the rows
// of its glyphs, its accents, and that it draws what the stroked font draws.
#include "raster/small_face.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "raster/raster_test_util.h"

namespace {

struct Style {
  const char* name;
  int size, multX, divX, multY, divY;
};

void applyStyle(Raster& r, const Style& s) {
  rasterSetTextStyle(r, FontId::SmallStroked, s.size);
  rasterSetTextScale(r, s.multX, s.divX, s.multY, s.divY);
}

const Style MapNames{"map names from 7 cells on", 4, 2, 3, 2, 3};

// The pixels of text drawn at (x0, y0), relative to that point.
PixelSet drawnRelative(const std::string& text, const Style& s, int x0 = 200, int y0 = 100) {
  auto r = blankRaster();
  applyStyle(*r, s);
  rasterText(*r, x0, y0, text);
  PixelSet rel;
  for (auto [x, y] : drawnPixels(*r)) rel.insert({x - x0, y - y0});
  return rel;
}

std::string byteText(int b) {
  return std::string(1, static_cast<char>(b));
}

// The stroked font keeps its strokes at its normal height and above; below
// it, whatever the width, the small face (6-row capitals) is drawn.
TEST(SmallFace, TakesOverBelowTheStrokedFontsNormalHeight) {
  struct Case {
    Style style;
    bool small;
    int capRows;  // rows of "H"
  };
  const std::vector<Case> cases = {
      {{"normal size", 4, 1, 1, 1, 1}, false, 7},
      {{"coordinate labels, 2/3 wide", 4, 2, 3, 1, 1}, false, 7},
      {{"twice the size", 8, 1, 1, 1, 1}, false, 13},
      {MapNames, true, SmallFaceCapRows},
      {{"5/6 tall", 4, 1, 1, 5, 6}, true, SmallFaceCapRows},
      {{"size 3", 3, 1, 1, 1, 1}, true, SmallFaceCapRows},
      {{"size 1, 1/3 tall", 1, 1, 1, 1, 3}, true, SmallFaceCapRows},
  };
  const Style normal{"normal", 4, 1, 1, 1, 1};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style.name);
    PixelSet h = drawnRelative("H", c.style);
    EXPECT_EQ(boxOf(h).height(), c.capRows);
    EXPECT_EQ(boxOf(h).top, 0);  // the cap line at the text's y
    EXPECT_EQ(h == drawnRelative("H", MapNames), c.small);
    if (c.small) {
      EXPECT_NE(h, drawnRelative("H", normal));
    }
  }
}

// Every glyph advances by its width and one blank column, so a text's
// width is the sum of its glyphs' and its last column is a gap.
TEST(SmallFace, WidthIsTheSumOfTheAdvances) {
  struct Case {
    std::string text;
    int width;
  };
  const std::vector<Case> cases = {
      {"H", 5},
      {"MILANO", 6 + 4 + 5 + 5 + 5 + 5},
      {"I", 4},
      {" ", 3},
      {"CANT\x97", 5 + 5 + 5 + 6 + 5},
      {"SANT'ANGELO", 5 + 5 + 5 + 6 + 2 + 5 + 5 + 5 + 5 + 5 + 5},
      {"", 0},
      {"\xB0\xDB", 6},  // bytes without a glyph take a blank's room
  };
  auto r = blankRaster();
  applyStyle(*r, MapNames);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rasterTextWidth(*r, c.text), c.width);
    PixelSet drawn = drawnRelative(c.text, MapNames);
    if (!drawn.empty()) {
      EXPECT_EQ(boxOf(drawn).right, c.width - 1 - SmallFaceGap);
    }
  }
  // a 35-character record name: the trailing blanks only add width
  std::string padded = "MILANO" + std::string(29, ' ');
  EXPECT_EQ(rasterTextWidth(*r, padded), rasterTextWidth(*r, "MILANO") + 29 * 3);
  EXPECT_EQ(drawnRelative(padded, MapNames), drawnRelative("MILANO", MapNames));
}

// Each glyph stays in its cell: columns 0..width-1 and rows -3..7 from the
// cap line. Capitals and digits fill rows 0..5, small letters 2..5 (their
// ascenders from 0), descenders reach row 7.
TEST(SmallFace, GlyphsKeepToTheirRows) {
  auto r = blankRaster();
  applyStyle(*r, MapNames);
  for (int b = 0x21; b < 256; ++b) {
    PixelSet drawn = drawnRelative(byteText(b), MapNames);
    if (drawn.empty()) continue;
    SCOPED_TRACE(b);
    Box box = boxOf(drawn);
    EXPECT_GE(box.left, 0);
    EXPECT_LE(box.right, rasterTextWidth(*r, byteText(b)) - 1 - SmallFaceGap);
    EXPECT_LE(box.width(), SmallFaceMaxWidth);
    EXPECT_GE(box.top, SmallFaceTop);
    EXPECT_LE(box.bottom, SmallFaceBottom);
  }
  struct Rows {
    std::string bytes;
    int top, bottom;
  };
  const std::vector<Rows> classes = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0, 5},
      {"acemnorsuvwxz", 2, 5},
      {"bdfhkl", 0, 5},
      {"gpqy", 2, 7},
      {"\xE1", 0, 5},  // sharp s
  };
  for (const auto& c : classes)
    for (char ch : c.bytes) {
      SCOPED_TRACE(ch);
      Box box = boxOf(drawnRelative(std::string(1, ch), MapNames));
      EXPECT_EQ(box.top, c.top);
      EXPECT_EQ(box.bottom, c.bottom);
    }
}

// The shape of a glyph's letter body, moved to its own left column.
PixelSet bodyOf(const PixelSet& glyph, int fromRow, int toRow) {
  PixelSet body;
  int left = 99;
  for (auto [x, y] : glyph)
    if (y >= fromRow && y <= toRow) left = std::min(left, x);
  for (auto [x, y] : glyph)
    if (y >= fromRow && y <= toRow) body.insert({x - left, y});
  return body;
}

// An accented letter is its base letter with a mark above it, one blank row
// between (a cedilla below it); the letter itself is not squeezed.
TEST(SmallFace, AccentsSitOverTheUnchangedLetter) {
  struct Case {
    const char* marked;
    char base;
  };
  // small letters as the records hold them, then the capitals code page 437 has
  const std::vector<Case> cases = {
      {"\x85", 'a'}, {"\x83", 'a'}, {"\x84", 'a'}, {"\xA0", 'a'}, {"\x86", 'a'}, {"\x8A", 'e'},
      {"\x82", 'e'}, {"\x88", 'e'}, {"\x89", 'e'}, {"\x8D", 'i'}, {"\xA1", 'i'}, {"\x8C", 'i'},
      {"\x8B", 'i'}, {"\x95", 'o'}, {"\x93", 'o'}, {"\x94", 'o'}, {"\xA2", 'o'}, {"\x97", 'u'},
      {"\x96", 'u'}, {"\x81", 'u'}, {"\xA3", 'u'}, {"\xA4", 'n'}, {"\x98", 'y'}, {"\x87", 'c'},
      {"\x8E", 'A'}, {"\x8F", 'A'}, {"\x90", 'E'}, {"\x99", 'O'}, {"\x9A", 'U'}, {"\xA5", 'N'},
      {"\x80", 'C'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marked);
    PixelSet marked = drawnRelative(c.marked, MapNames);
    PixelSet base = drawnRelative(std::string(1, c.base), MapNames);
    const bool capital = c.base >= 'A' && c.base <= 'Z';
    const int bodyTop = capital ? 0 : 2;
    const bool cedilla = c.base == 'c' || c.base == 'C';
    const int bodyBottom = cedilla ? 5 : 7;
    EXPECT_EQ(bodyOf(marked, bodyTop, bodyBottom), bodyOf(base, bodyTop, bodyBottom));
    Box mark = boxOf(cedilla ? bodyOf(marked, 6, 7) : bodyOf(marked, -3, bodyTop - 2));
    ASSERT_FALSE(mark.empty());
    EXPECT_TRUE(bodyOf(marked, bodyTop - 1, bodyTop - 1).empty()) << "no gap above the letter";
  }
}

// Drawn in capitals, in every font, each small accented letter is its base
// capital, unchanged, with the mark above it (the cedilla below), and every
// other byte is drawn as it is without capitals.
TEST(Capitals, EachSmallAccentedLetterBecomesItsCapital) {
  struct Font {
    const char* name;
    FontId font;
    int size, multX, divX, multY, divY;
  };
  const std::vector<Font> fonts = {
      {"small face", FontId::SmallStroked, 4, 2, 3, 2, 3},
      {"strokes", FontId::SmallStroked, 4, 1, 1, 1, 1},
      {"bitmap", FontId::Bitmap, 1, 1, 1, 1, 1},
  };
  const std::map<uint8_t, char> baseOf = {
      {0x85, 'A'}, {0xA0, 'A'}, {0x83, 'A'}, {0x84, 'A'}, {0x86, 'A'}, {0x87, 'C'},
      {0x8A, 'E'}, {0x82, 'E'}, {0x88, 'E'}, {0x89, 'E'}, {0x8D, 'I'}, {0xA1, 'I'},
      {0x8C, 'I'}, {0x8B, 'I'}, {0xA4, 'N'}, {0x95, 'O'}, {0xA2, 'O'}, {0x93, 'O'},
      {0x94, 'O'}, {0x97, 'U'}, {0xA3, 'U'}, {0x96, 'U'}, {0x81, 'U'}, {0x98, 'Y'},
  };
  for (const Font& f : fonts) {
    SCOPED_TRACE(f.name);
    auto draw = [&](const std::string& text, bool capitals) {
      auto r = blankRaster();
      rasterSetTextStyle(*r, f.font, f.size);
      rasterSetTextScale(*r, f.multX, f.divX, f.multY, f.divY);
      rasterSetCapitals(*r, capitals);
      rasterText(*r, 200, 100, text);
      return drawnPixels(*r);
    };
    for (int b = 0; b < 256; ++b) {
      SCOPED_TRACE(b);
      const auto base = baseOf.find(static_cast<uint8_t>(b));
      if (b == 0x91) continue;  // æ: Æ in the bitmap font, the other fonts lack both
      if (base == baseOf.end()) {
        EXPECT_EQ(draw(byteText(b), true), draw(byteText(b), false));
        continue;
      }
      const PixelSet capital = draw(byteText(b), true);
      const PixelSet letter = draw(std::string(1, base->second), false);
      const Box body = boxOf(letter);
      PixelSet within, beyond;
      for (auto p : capital)
        (p.second >= body.top && p.second <= body.bottom ? within : beyond).insert(p);
      EXPECT_EQ(within, letter);
      ASSERT_FALSE(beyond.empty());
      const bool below = base->second == 'C';
      for (auto [x, y] : beyond) EXPECT_EQ(y > body.bottom, below) << x << "," << y;
      EXPECT_NE(capital, draw(byteText(b), false));
    }
  }
}

// The small face draws exactly the bytes the stroked font draws, each with
// a glyph of its own.
TEST(SmallFace, CoversWhatTheStrokedFontCovers) {
  const Style normal{"normal", 4, 1, 1, 1, 1};
  std::map<PixelSet, int> seen;
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    PixelSet small = drawnRelative(byteText(b), MapNames);
    EXPECT_EQ(small.empty(), drawnRelative(byteText(b), normal).empty());
    if (small.empty()) continue;
    auto [it, fresh] = seen.emplace(small, b);
    EXPECT_TRUE(fresh) << "bytes " << it->second << " and " << b << " share a glyph";
  }
}

TEST(SmallFace, IsClippedAtEveryEdge) {
  const std::string text = "MILANO";
  PixelSet whole = drawnRelative(text, MapNames);
  struct Case {
    int x, y;
  };
  for (Case at : std::vector<Case>{{-7, 100}, {630, 100}, {200, -3}, {200, 476}, {-40000, 40000}}) {
    auto r = blankRaster();
    applyStyle(*r, MapNames);
    rasterText(*r, at.x, at.y, text);
    PixelSet expected;
    for (auto [x, y] : whole)
      if (x + at.x >= 0 && x + at.x < RasterWidth && y + at.y >= 0 && y + at.y < RasterHeight)
        expected.insert({x + at.x, y + at.y});
    EXPECT_EQ(drawnPixels(*r), expected) << at.x << "," << at.y;
  }
}

}  // namespace
