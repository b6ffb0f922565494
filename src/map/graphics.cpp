// The Graphics operations, forwarded to the platform and its raster.
#include "map/graphics.h"

// Splits the map's screen calls in two: opening, closing, result and error text go to the virtual
// methods of the Graphics given, so each platform can answer differently, while drawing goes
// straight to its raster member. Colours, line style and layer role are plain raster state that
// stays set until the next call replaces it, so callers set them before drawing and restore them
// afterwards.
bool isSupportedGraphicsMode(int driver, int mode) {
  return driver == VgaDriver && mode == VgaHiMode;
}

// Codes without a case still give a readable line: -5 becomes "Errore della grafica (-5)".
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

// Returns nothing; the outcome has to be fetched with graphicsResult afterwards.
void openGraphics(Graphics& g, int driver, int mode, std::string_view directory) {
  g.openGraphics(driver, mode, directory);
}
int graphicsResult(Graphics& g) {
  return g.graphicsResult();
}
// Virtual, so a platform may supply its own wording; the default falls back to
// graphicsFailureText.
std::string graphicsErrorText(Graphics& g, int code) {
  return g.graphicsErrorText(code);
}
// Largest valid column, not the width: 639 for the 640-pixel screen.
int graphicsMaxX(const Graphics& /*g*/) {
  return RasterWidth - 1;
}
int graphicsMaxY(const Graphics& /*g*/) {
  return RasterHeight - 1;
}
void closeGraphics(Graphics& g) {
  g.closeGraphics();
}
// The mask keeps the low four bits, so 15 stays 15 but 16 wraps to 0.
void setDrawColor(Graphics& g, uint8_t colour) {
  g.raster.drawColor = colour & 15;
}
void setBackgroundColor(Graphics& g, uint8_t colour) {
  g.raster.backgroundColor = colour & 15;
}
void clearGraphics(Graphics& g) {
  rasterClear(g.raster);
}
void drawLine(Graphics& g, int x1, int y1, int x2, int y2) {
  rasterLine(g.raster, x1, y1, x2, y2);
}
void drawRectangle(Graphics& g, int x1, int y1, int x2, int y2) {
  rasterRectangle(g.raster, x1, y1, x2, y2);
}
void drawLineInBox(Graphics& g, int x1, int y1, int x2, int y2, int left, int top, int right,
                   int bottom) {
  rasterLineInBox(g.raster, x1, y1, x2, y2, left, top, right, bottom);
}
void setLineStyle(Graphics& g, LineStyle style) {
  g.raster.lineStyle = style;
}
void setTextStyle(Graphics& g, FontId font, int size) {
  rasterSetTextStyle(g.raster, font, size);
}
void setTextScale(Graphics& g, int multX, int divX, int multY, int divY) {
  rasterSetTextScale(g.raster, multX, divX, multY, divY);
}
void setTextCapitals(Graphics& g, bool capitals) {
  rasterSetCapitals(g.raster, capitals);
}
int textWidth(const Graphics& g, std::string_view cp437) {
  return rasterTextWidth(g.raster, cp437);
}
void fillSpan(Graphics& g, int y, int x0, int x1, uint8_t colour) {
  rasterFillSpan(g.raster, y, x0, x1, colour);
}
PixelBox textBounds(const Graphics& g, int x, int y, std::string_view cp437) {
  return rasterTextBounds(g.raster, x, y, cp437);
}
void drawText(Graphics& g, int x, int y, std::string_view cp437) {
  rasterText(g.raster, x, y, cp437);
}
void setLayerRole(Graphics& g, const LayerRole& role) {
  g.raster.layer.role = role;
}
// The emptiness test must come first, since back() on an empty vector is undefined.
PixelBox lastTextBox(const Graphics& g) {
  const std::vector<LayerText>& texts = g.raster.layer.texts;
  return texts.empty() ? PixelBox{} : texts.back().box;
}
