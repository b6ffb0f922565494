// The Graphics operations, forwarded to the active platform and its raster.
#include "map/graphics.h"

#include <cassert>

Graphics* ActiveGraphics = nullptr;

bool isSupportedGraphicsMode(int driver, int mode) {
  return driver == VgaDriver && mode == VgaHiMode;
}

std::string graphicsFailureText(int code) {
  switch (code) {
    case GraphicsOk:
      return "Nessun errore";
    case GraphicsTerminalTooSmall:
      return "Terminale troppo piccolo per la mappa (servono almeno 80x25 caratteri)";
    case GraphicsInvalidMode:
      return "Modo grafico non valido";
    default:
      return "Errore della grafica (" + std::to_string(code) + ")";
  }
}

static Raster& ras() {
  assert(ActiveGraphics != nullptr);
  return ActiveGraphics->raster;
}

void openGraphics(int driver, int mode, std::string_view directory) {
  ActiveGraphics->openGraphics(driver, mode, directory);
}
int graphicsResult() {
  return ActiveGraphics->graphicsResult();
}
std::string graphicsErrorText(int code) {
  return ActiveGraphics->graphicsErrorText(code);
}
int graphicsMaxX() {
  return RasterWidth - 1;
}
int graphicsMaxY() {
  return RasterHeight - 1;
}
void closeGraphics() {
  ActiveGraphics->closeGraphics();
}
void setDrawColor(uint8_t colour) {
  ras().drawColor = colour & 15;
}
void setBackgroundColor(uint8_t colour) {
  ras().backgroundColor = colour & 15;
}
void clearGraphics() {
  rasterClear(ras());
}
void drawLine(int x1, int y1, int x2, int y2) {
  rasterLine(ras(), x1, y1, x2, y2);
}
void drawRectangle(int x1, int y1, int x2, int y2) {
  rasterRectangle(ras(), x1, y1, x2, y2);
}
void drawLineInBox(int x1, int y1, int x2, int y2, int left, int top, int right, int bottom) {
  rasterLineInBox(ras(), x1, y1, x2, y2, left, top, right, bottom);
}
void setLineStyle(LineStyle style) {
  ras().lineStyle = style;
}
void setTextStyle(FontId font, int size) {
  rasterSetTextStyle(ras(), font, size);
}
void setTextScale(int multX, int divX, int multY, int divY) {
  rasterSetTextScale(ras(), multX, divX, multY, divY);
}
int textWidth(std::string_view cp437) {
  return rasterTextWidth(ras(), cp437);
}
PixelBox textBounds(int x, int y, std::string_view cp437) {
  return rasterTextBounds(ras(), x, y, cp437);
}
void drawText(int x, int y, std::string_view cp437) {
  rasterText(ras(), x, y, cp437);
}
void setLayerRole(const LayerRole& role) {
  ras().layer.role = role;
}
PixelBox lastTextBox() {
  const std::vector<LayerText>& texts = ras().layer.texts;
  return texts.empty() ? PixelBox{} : texts.back().box;
}
