// The small face: a bitmap face for the sizes at which the stroked font's
// strokes run together.
//
// Private to raster: text reaches it through rasterText when the stroked font
// is set below its normal height. Rows count from the cap line (the y a text
// is drawn at): capitals 0..5, small letters 2..5 with ascenders from 0,
// descenders 6..7, accents of small letters -1..0 and of capitals -3..-2.
// A glyph advances by its width and one blank column.
#pragma once

#include <array>
#include <cstdint>

constexpr int SmallFaceTop = -3;    // highest row a glyph may use
constexpr int SmallFaceBottom = 7;  // lowest
constexpr int SmallFaceCapRows = 6;
constexpr int SmallFaceMaxWidth = 5;
constexpr int SmallFaceGap = 1;  // blank columns after each glyph

struct SmallGlyph {
  int8_t top = 0;                 // cap-line row of rows[0]
  uint8_t width = 0, height = 0;  // columns and rows of the drawing
  std::array<uint8_t, SmallFaceBottom - SmallFaceTop + 1> rows{};  // bit 7 leftmost
  bool present = false;  // false: the face has no glyph for the byte

  int advance() const { return width + SmallFaceGap; }
};

// The glyph of every code-page-437 byte, present for those the face draws.
extern const std::array<SmallGlyph, 256> SmallFace;
// SmallFace with each small accented letter (à ... ÿ) as its capital, its
// accent on rows -3..-2 like É's: the face of a text drawn in capitals.
extern const std::array<SmallGlyph, 256> SmallCapitals;
