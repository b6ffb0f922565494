// Built-in fonts (placeholder).
#include "platform/raster/fonts.h"

const uint8_t* textModeGlyph(uint8_t) {
  static const uint8_t blank[16] = {};
  return blank;
}
