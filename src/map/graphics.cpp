// The Graphics operations, forwarded to the active platform and its raster.
#include "map/graphics.h"

#include <cassert>

Graphics* ActiveGraphics = nullptr;

static Raster& ras() {
  assert(ActiveGraphics != nullptr);
  return ActiveGraphics->raster;
}

void openGraphics(int driver, int mode, std::string_view directory) {
  ActiveGraphics->openGraphics(driver, mode, directory);
}
int graphicsResult() { return ActiveGraphics->graphicsResult(); }
std::string graphicsErrorText(int code) { return ActiveGraphics->graphicsErrorText(code); }
int graphicsMaxX() { return RasterWidth - 1; }
int graphicsMaxY() { return RasterHeight - 1; }
void closeGraphics() { ActiveGraphics->closeGraphics(); }
void setDrawColor(uint8_t colour) { ras().drawColor = colour & 15; }
void setBackgroundColor(uint8_t colour) { ras().backgroundColor = colour & 15; }
void clearGraphics() { rasterClear(ras()); }
void drawLine(int x1, int y1, int x2, int y2) { rasterLine(ras(), x1, y1, x2, y2); }
void drawRectangle(int x1, int y1, int x2, int y2) { rasterRectangle(ras(), x1, y1, x2, y2); }
void setLineStyle(LineStyle style) { ras().lineStyle = style; }
void setTextStyle(FontId font, int size) { rasterSetTextStyle(ras(), font, size); }
void setTextScale(int multX, int divX, int multY, int divY) {
  rasterSetTextScale(ras(), multX, divX, multY, divY);
}
int textWidth(std::string_view cp437) { return rasterTextWidth(ras(), cp437); }
void drawText(int x, int y, std::string_view cp437) { rasterText(ras(), x, y, cp437); }
void setLayerRole(const LayerRole& role) { ras().layer.role = role; }
PixelBox lastTextBox() {
  const std::vector<LayerText>& texts = ras().layer.texts;
  return texts.empty() ? PixelBox{} : texts.back().box;
}

void dropClickKeys(std::deque<uint8_t>& keys) {
  std::deque<uint8_t> kept;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const bool pair = keys[i] == 0 && i + 1 < keys.size();
    if (pair && keys[i + 1] == ScanGraphicsClick) {
      ++i;  // the click's scan code goes with it
      continue;
    }
    kept.push_back(keys[i]);
    if (pair) kept.push_back(keys[++i]);  // a scan code is never read as a character
  }
  keys = std::move(kept);
}
