// The font tables generated at build time by tools/embed_fonts.py.
//
// Private to raster: the rest of the program reaches the fonts
// through raster.h (drawing) and fonts.h (the text-mode glyphs).
#pragma once

#include <cstdint>

// 8x16 glyph of every code-page-437 byte: 16 rows, top first, bit 7 leftmost.
extern const uint8_t TextModeGlyphs[256][16];
// The same glyphs with each small accented letter (à ... ÿ) as its capital
// (À ... Ÿ), for texts drawn in capitals; TextModeGlyphs elsewhere.
extern const uint8_t TextModeCapitals[256][16];

// The 8x8 bitmap font: the 8x16 glyphs with each pair of rows merged.
extern const uint8_t BitmapGlyphs[256][8];
extern const uint8_t BitmapCapitals[256][8];  // likewise, of TextModeCapitals

// Small stroked font, in font units: x around the glyph's centre, y growing
// downwards with the capitals from StrokeCapTop to StrokeBaseline (21 units)
// and descenders to StrokeDescent. A glyph is a run of points; consecutive
// points are joined, StrokePenUp lifts the pen, a lone point is one dot.
constexpr int StrokeCapTop = -12;
constexpr int StrokeBaseline = 9;
constexpr int StrokeDescent = 16;
constexpr int8_t StrokePenUp = -128;

struct StrokePoint {
  int8_t x, y;  // x == StrokePenUp: pen up before the next point
};

struct StrokedGlyph {
  int8_t left, right;     // bearings: the glyph advances right - left units
  uint16_t first, count;  // its points in StrokePoints
  bool present;           // false: the byte has no glyph in this font
};

extern const StrokePoint StrokePoints[];
extern const StrokedGlyph StrokedGlyphs[256];
// StrokedGlyphs with each small accented letter as its capital: the capital
// with the accent strokes above its cap line (the cedilla below).
extern const StrokedGlyph StrokedCapitals[256];
