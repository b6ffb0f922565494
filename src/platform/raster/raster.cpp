// Software drawing (placeholder).
#include "platform/raster/raster.h"

// Clearing fills the whole pixel array with the raster's background colour; the other drawing
// calls leave the raster untouched, and text measures 0 wide.
void rasterClear(Raster& r) { r.pixels.fill(r.backgroundColor); }
void rasterPutPixel(Raster&, int, int, uint8_t) {}
void rasterLine(Raster&, int, int, int, int) {}
void rasterRectangle(Raster&, int, int, int, int) {}
void rasterSetTextStyle(Raster&, FontId, int) {}
void rasterSetTextScale(Raster&, int, int, int, int) {}
int rasterTextWidth(const Raster&, std::string_view) { return 0; }
void rasterText(Raster&, int, int, std::string_view) {}
