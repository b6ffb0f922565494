// The text-mode glyphs, served from the tables generated at build time.
#include "raster/fonts.h"

#include "raster/font_data.h"

const uint8_t* textModeGlyph(uint8_t cp437) {
  return TextModeGlyphs[cp437];
}

const uint8_t* textModeCapital(uint8_t cp437) {
  return TextModeCapitals[cp437];
}
