// The map frame: the map area's outline, titles, threshold, scale bar, the
// dotted lattice grid and the degree/minute/second labels of its lines.
//
// Every position is recomputed from ui.mapView at each redraw; nothing drawn
// survives from one redraw to the next. Each text and line is drawn in its
// layer role (layer.h), so a screen that shows texts as characters knows
// what each one is.
//
// Beyond the classic picture (ui.mapView.classic off) the frame also carries
// the typed point's line, a scale bar of a round length labelled with it,
// the zoom level and the coast switch, and help lines naming every key.
#include "map/frame.h"

#include <cassert>
#include <string>

#include "base/rounding.h"
#include "commands/messages.h"
#include "data/format.h"
#include "map/coast_layer.h"
#include "map/graphics.h"
#include "map/map_view.h"
#include "map/marker.h"
#include "map/ui_context.h"

namespace {

constexpr uint8_t White = 15;
constexpr uint8_t Blue = 1;
constexpr char DegreeSign = '\xF8';  // code page 437

constexpr const char* VersionText = "ORBINA v1.3";
constexpr const char* CreditText = "scritto da Zorvendal";

void role(UiContext& ui, LayerKind kind, int group = 0) {
  LayerRole r;
  r.kind = kind;
  r.group = group;
  setLayerRole(*ui.graphics, r);
}

void drawOutline(UiContext& ui) {
  const MapState& v = ui.mapView;
  role(ui, LayerKind::Frame);
  drawRectangle(*ui.graphics, v.frameLeft - 1, v.frameTop - 1, v.frameLeft + v.frameWidth + 1,
                v.frameTop + v.frameHeight + 1);
  role(ui, LayerKind::Picture);
}

void drawTitles(const DataSet& ds, UiContext& ui) {
  const MapState& v = ui.mapView;
  setTextStyle(*ui.graphics, FontId::Bitmap, 4);
  role(ui, LayerKind::Title);
  drawText(*ui.graphics, (v.screenWidth - textWidth(*ui.graphics, "TERRIX")) / 2, 10, "TERRIX");
  setTextStyle(*ui.graphics, FontId::Bitmap, 1);
  if (v.classic) {
    Text help = messageText(coastLayerAvailable(ds) ? MsgMapHelpCoast : MsgMapHelp);
    role(ui, LayerKind::Help);
    drawText(*ui.graphics, (v.screenWidth - textWidth(*ui.graphics, help.view())) / 2, 450,
             help.view());
    role(ui, LayerKind::Note);
    drawText(*ui.graphics, v.frameLeft, v.frameTop - 11, VersionText);
    drawText(*ui.graphics, 216, 42, CreditText);
    return;
  }
  // Every key on the help line; the notes in the top corner, leaving the
  // line above the frame to the typed point.
  Text keys = messageText(coastLayerAvailable(ds) ? MsgMapKeysCoast : MsgMapKeys);
  role(ui, LayerKind::Help);
  drawText(*ui.graphics, (v.screenWidth - textWidth(*ui.graphics, keys.view())) / 2, 450,
           keys.view());
  role(ui, LayerKind::Note);
  drawText(*ui.graphics, 4, 1, std::string(VersionText) + "  " + CreditText);
}

// The typed point's name and coordinates on the line above the frame, left
// of the threshold, and the hint when it lies near the frame's edge.
void drawPlace(UiContext& ui, int thresholdLeft) {
  const MapState& v = ui.mapView;
  std::string place = placeLine(v, thresholdLeft - v.frameLeft - 16);
  if (!place.empty()) {
    role(ui, LayerKind::Threshold);
    setDrawColor(*ui.graphics, MarkerColour);
    setTextCapitals(*ui.graphics, true);  // the name as on the map
    drawText(*ui.graphics, v.frameLeft, v.frameTop - 11, place);
    setTextCapitals(*ui.graphics, false);
    setDrawColor(*ui.graphics, White);
  }
  if (markNearEdge(v)) {
    role(ui, LayerKind::Note);
    Text hint = messageText(MsgMapMarkAtEdge);
    setDrawColor(*ui.graphics, MarkerColour);
    drawText(*ui.graphics, 8, 468, hint.view());
    setDrawColor(*ui.graphics, White);
  }
}

// "Pop.minima=" and the threshold in inhabitants, right-aligned on the
// frame's east edge. Returns where the text starts.
int drawThreshold(UiContext& ui) {
  const MapState& v = ui.mapView;
  auto inhabitants = static_cast<uint16_t>(v.minPopulation * 50);
  std::string text = "Pop.minima=" + std::to_string(inhabitants);
  role(ui, LayerKind::Threshold);
  const int left = v.frameLeft + v.frameWidth - textWidth(*ui.graphics, text);
  drawText(*ui.graphics, left, v.frameTop - 11, text);
  return left;
}

void drawBar(UiContext& ui, int length) {
  role(ui, LayerKind::Picture);  // the bar itself is part of the picture
  drawLine(*ui.graphics, 320, 466, 320, 476);
  drawLine(*ui.graphics, 320, 471, 320 + length, 471);
  drawLine(*ui.graphics, 320 + length, 466, 320 + length, 476);
}

void drawScaleBar(const DataSet& ds, UiContext& ui) {
  const MapState& v = ui.mapView;
  if (v.classic) {
    role(ui, LayerKind::Scale);
    drawText(*ui.graphics, 280, 468, "Km: ");
    drawBar(ui, scaleBarLength(ui.mapView));
    return;
  }
  const ScaleChoice scale = chooseScale(kilometrePixels(v));
  const std::string text = std::to_string(scale.kilometres) + " km";
  role(ui, LayerKind::Scale);
  drawText(*ui.graphics, 316 - textWidth(*ui.graphics, text), 468, text);
  drawBar(ui, scale.pixels);
  // The zoom level and the coast switch, right-aligned on the frame's east edge.
  std::string status = std::to_string(v.cellCount) + std::string(messageText(MsgMapCells).view());
  if (coastLayerAvailable(ds))
    status +=
        "  " + std::string(messageText(ui.coastShown ? MsgMapCoastOn : MsgMapCoastOff).view());
  role(ui, LayerKind::Threshold);
  drawText(*ui.graphics, v.frameLeft + v.frameWidth - textWidth(*ui.graphics, status), 468, status);
}

// Dotted lattice lines inside the frame; none with 1 cell or 11 and more.
void drawGrid(UiContext& ui) {
  const MapState& v = ui.mapView;
  int n = v.cellCount;
  if (n <= 1 || n >= 11) return;
  setLineStyle(*ui.graphics, LineStyle::Dotted);
  setDrawColor(*ui.graphics, White);
  role(ui, LayerKind::Grid);
  auto stepX = static_cast<int>(roundHalfAway(static_cast<double>(v.frameWidth) / n));
  auto stepY = static_cast<int>(roundHalfAway(static_cast<double>(v.frameHeight) / n));
  for (int i = 1; i < n; ++i) {
    int x = v.frameLeft + i * stepX;
    drawLine(*ui.graphics, x, v.frameTop - 1, x, v.frameTop + v.frameHeight + 1);
    int y = v.frameTop + i * stepY;  // counted from the top
    drawLine(*ui.graphics, v.frameLeft - 1, y, v.frameLeft + v.frameWidth + 1, y);
  }
  setLineStyle(*ui.graphics, LineStyle::Solid);
  role(ui, LayerKind::Picture);
}

// With up to 5 cells, or 7, every lattice line is labelled; otherwise the
// two edges only.
bool isLabelled(int i, int n) {
  return i == 0 || i == n || n <= 5 || n == 7;
}

void drawLabel(UiContext& ui, int i) {
  const MapState& v = ui.mapView;
  int n = v.cellCount;
  LatLonDms dms = offsetsToDms(static_cast<uint16_t>(v.southLat + CellLat * i),
                               static_cast<uint16_t>(v.westLon + CellLon * i));

  Text lon = twoDigits(dms.lonDeg) + std::string_view(&DegreeSign, 1) + twoDigits(dms.lonMin);
  lon += '\'';
  int lonX = v.frameLeft +
             static_cast<int>(roundHalfAway(static_cast<double>(v.frameWidth) / n * i)) - 5 -
             14 * static_cast<int>(roundHalfAway(static_cast<double>(i) / n));
  role(ui, LayerKind::Label);
  drawText(*ui.graphics, lonX, v.frameTop + v.frameHeight + 2, lon.view());

  int latX = v.frameLeft + v.frameWidth + 3;
  int yBase = v.screenHeight -
              (v.frameTop +
               static_cast<int>(roundHalfAway(static_cast<double>(v.frameHeight) / n * i)) + 16);
  Text deg = twoDigits(dms.latDeg);
  deg += DegreeSign;
  Text min = twoDigits(dms.latMin);
  min += '\'';
  Text sec = twoDigits(dms.latSec) + std::string_view("''");
  role(ui, LayerKind::Label, i + 1);  // three lines of one label
  drawText(*ui.graphics, latX, yBase, deg.view());
  drawText(*ui.graphics, latX, yBase + 8, min.view());
  drawText(*ui.graphics, latX, yBase + 16, sec.view());
}

void drawLabels(UiContext& ui) {
  setTextStyle(*ui.graphics, FontId::SmallStroked, 4);
  setTextScale(*ui.graphics, 2, 3, 1, 1);
  int n = ui.mapView.cellCount;
  for (int i = 0; i <= n; ++i)
    if (isLabelled(i, n)) drawLabel(ui, i);
  role(ui, LayerKind::Picture);
}

}  // namespace

double kilometrePixels(const MapState& v) {
  double arcSecondsPerKm = 3600 / v.kmPerDegreeLon;
  auto span = static_cast<uint16_t>(v.eastLon - v.westLon);
  return v.frameWidth * (arcSecondsPerKm / span);
}

ScaleChoice chooseScale(double pixelsPerKm) {
  constexpr int Lengths[] = {1, 2, 5, 10, 20, 50, 100};  // kilometres a bar may show
  ScaleChoice c;
  for (int km : Lengths) {
    c.kilometres = km;
    c.pixels = static_cast<int>(roundHalfAway(km * pixelsPerKm));
    if (c.pixels >= MinScalePixels) break;
  }
  return c;
}

int16_t scaleBarLength(const MapState& v) {
  double arcSecondsPerKm = 3600 / v.kmPerDegreeLon;
  auto span = static_cast<uint16_t>(v.eastLon - v.westLon);
  return static_cast<int16_t>(roundHalfAway(v.frameWidth * (arcSecondsPerKm / span)));
}

void drawMapFrame(const DataSet& ds, UiContext& ui) {
  MapState& v = ui.mapView;
  setDrawColor(*ui.graphics, White);
  setBackgroundColor(*ui.graphics, Blue);
  clearGraphics(*ui.graphics);
  drawCoastLayer(ds, ui);  // under everything else; nothing without the coast file
  drawOutline(ui);         // the line style is solid here: the grid restores it
  v.cellCount = static_cast<uint8_t>(static_cast<uint16_t>(v.eastLon - v.westLon) / CellLon);
  assert(v.cellCount % 2 == 1 && v.cellCount <= 15);
  drawTitles(ds, ui);
  const int thresholdLeft = drawThreshold(ui);
  if (!v.classic) drawPlace(ui, thresholdLeft);
  drawScaleBar(ds, ui);
  drawGrid(ui);
  drawLabels(ui);
}
