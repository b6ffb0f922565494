// The text-mode glyphs, served from the tables generated at build time.
#include "platform/raster/fonts.h"

#include "platform/raster/font_data.h"

const uint8_t* textModeGlyph(uint8_t cp437) {
  return TextModeGlyphs[cp437];
}
