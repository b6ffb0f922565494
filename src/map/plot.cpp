// Plotting the municipalities of the window.
//
// The coordinates file is sorted by latOffset, so the window's latitude band
// is found by a binary search (findLatitudeStart) and read record by record
// until a record at or north of northLat. Nothing is cached between redraws.
// Reads never leave records 0..coordCount-1 of the coordinates file or
// 0..nameCount-1 of the names file, whatever the files hold. Every comune
// drawn is also entered in ui.hits (hits.h), and its name drawn in the layer
// role of a name.
#include "map/plot.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string_view>

#include "base/rounding.h"
#include "data/records.h"
#include "map/graphics.h"
#include "map/hits.h"
#include "map/map_view.h"
#include "map/ui_context.h"
#include "query/language.h"

namespace {

constexpr uint8_t White = 15;
constexpr uint16_t UnknownPopulationSize = 200;  // units drawn for population 0

void setNameStyle(UiContext& ui) {
  setTextStyle(*ui.graphics, FontId::SmallStroked, 4);  // the font's normal size
  if (ui.mapView.cellCount > 5) setTextScale(*ui.graphics, 2, 3, 2, 3);
}

// A record of the band is drawn when it lies in the window, reaches the
// threshold and has a name of the current language. The south test only
// matters when no record reaches southLat and the search ends on a record
// south of the window: that one is not drawn.
bool isDrawn(const UiContext& ui, const CoordRecord& r) {
  const MapState& v = ui.mapView;
  return r.latOffset >= v.southLat && r.latOffset < v.northLat && r.lonOffset >= v.westLon &&
         r.lonOffset < v.eastLon && r.population >= v.minPopulation &&
         isNameShownIn(ui.nameLanguage, r.kind);
}

PixelBox drawSquare(UiContext& ui, int x, int y, uint16_t population) {
  const MapState& v = ui.mapView;
  int h = squareHalfSize(ui.mapView, population);
  int hx = static_cast<int>(roundHalfAway(h * v.pixelAspect));
  int left = x - hx, top = y - h, right = x + hx, bottom = y + h;
  // Cut at the frame line, one pixel outside the map area.
  if (left < v.frameLeft - 1) left = v.frameLeft - 1;
  if (top < v.frameTop - 1) top = v.frameTop - 1;
  if (right > v.frameLeft + v.frameWidth + 1) right = v.frameLeft + v.frameWidth + 1;
  if (bottom > v.frameTop + v.frameHeight + 1) bottom = v.frameTop + v.frameHeight + 1;
  drawRectangle(*ui.graphics, left, top, right, bottom);
  return PixelBox{std::min(left, right), std::min(top, bottom), std::max(left, right),
                  std::max(top, bottom)};
}

// The record's name, all 35 characters (blanks draw nothing), labelling the
// symbol at (x, y) as entry `tag` of MapHits. Returns the box of its
// letters. A nameIndex outside the names file gets no name rather than a
// read past its end.
PixelBox drawName(const DataSet& ds, UiContext& ui, int x, int y, const CoordRecord& r, int tag) {
  if (r.nameIndex >= ds.nameCount) return PixelBox{};
  const NameRecord record = readNameRecord(ds.names, r.nameIndex, &ui.reads);
  const std::string_view name(record.name.data(), RecordNameLength);
  LabelPosition at = nameLabelPosition(ui.mapView, x, y);
  LayerRole role;
  role.kind = LayerKind::Name;
  role.rank = r.population == 0 ? UnknownPopulationSize : r.population;
  role.tag = tag;
  role.anchored = true;
  role.anchorX = x;
  role.anchorY = y;
  setLayerRole(*ui.graphics, role);
  drawText(*ui.graphics, at.x, at.y, name);
  return lastTextBox(*ui.graphics);
}

void drawRecord(const DataSet& ds, UiContext& ui, const CoordRecord& r, uint16_t coordIndex) {
  int x = mapX(ui.mapView, r.lonOffset);
  int y = mapY(ui.mapView, r.latOffset);
  MapHit hit;
  hit.coordIndex = coordIndex;
  hit.coord = r;
  if (ui.mapView.pointMode) {
    drawRectangle(*ui.graphics, x - 1, y - 1, x + 1, y + 1);
    hit.symbol = PixelBox{x - 1, y - 1, x + 1, y + 1};
  } else {
    hit.symbol = drawSquare(ui, x, y, r.population);
  }
  const int tag = static_cast<int>(ui.hits.size());
  hit.name = drawName(ds, ui, x, y, r, tag);
  ui.hits.push_back(hit);
}

}  // namespace

double power(double base, double exponent) {
  assert(base > 0);
  return std::exp(exponent * std::log(base));
}

int16_t squareHalfSize(const MapState& v, uint16_t population) {
  double p = population == 0 ? UnknownPopulationSize : population;
  double h = power(p, 0.4) * 6.2 / v.cellCount * v.screenHeight / 480;  // left to right
  return static_cast<int16_t>(roundHalfAway(h));
}

LabelPosition nameLabelPosition(const MapState& v, int x, int y) {
  bool small = v.cellCount >= 7;
  LabelPosition at{x, y};
  if (x > 450) at.x -= small ? 15 : 40;
  if (y < 240)
    at.y += 3;
  else
    at.y -= small ? 9 : 14;
  return at;
}

void plotMunicipalities(const DataSet& ds, UiContext& ui) {
  ui.hits.clear();
  setNameStyle(ui);
  setDrawColor(*ui.graphics, White);
  const MapState& v = ui.mapView;
  int32_t k = findLatitudeStart(ds.coords, v.southLat, &ui.reads);
  if (k >= ds.coordCount) return;  // empty file, or one record south of the window
  for (;;) {
    const CoordRecord r = readCoordRecord(ds.coords, k, &ui.reads);
    ++k;  // the number of the next record
    if (isDrawn(ui, r)) drawRecord(ds, ui, r, static_cast<uint16_t>(k - 1));
    if (r.latOffset >= v.northLat || k == ds.coordCount) break;
  }
  setLayerRole(*ui.graphics, LayerRole{});
}
