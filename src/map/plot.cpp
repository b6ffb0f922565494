// Plotting the municipalities of the window.
//
// CoordsFile is sorted by latOffset, so the window's latitude band is found
// by a binary search (findLatitudeStart) and read record by record until a
// record at or north of northLat. Nothing is cached between redraws. Reads
// never leave records 0..CoordCount-1 of CoordsFile or 0..NameCount-1 of
// NamesFile, whatever the files hold. Every comune drawn is also entered in
// MapHits (hits.h), and its name drawn in the layer role of a name.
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
#include "query/language.h"

namespace {

constexpr uint8_t White = 15;
constexpr uint16_t UnknownPopulationSize = 200;  // units drawn for population 0

void setNameStyle() {
  setTextStyle(FontId::SmallStroked, 4);  // the font's normal size
  if (MapView.cellCount > 5) setTextScale(2, 3, 2, 3);
}

// A record of the band is drawn when it lies in the window, reaches the
// threshold and has a name of the current language. The south test only
// matters when no record reaches southLat and the search ends on a record
// south of the window: that one is not drawn.
bool isDrawn(const CoordRecord& r) {
  const MapState& v = MapView;
  return r.latOffset >= v.southLat && r.latOffset < v.northLat && r.lonOffset >= v.westLon &&
         r.lonOffset < v.eastLon && r.population >= v.minPopulation && isNameShown(r.kind);
}

PixelBox drawSquare(int x, int y, uint16_t population) {
  const MapState& v = MapView;
  int h = squareHalfSize(population);
  int hx = static_cast<int>(roundHalfAway(h * v.pixelAspect));
  int left = x - hx, top = y - h, right = x + hx, bottom = y + h;
  // Cut at the frame line, one pixel outside the map area.
  if (left < v.frameLeft - 1) left = v.frameLeft - 1;
  if (top < v.frameTop - 1) top = v.frameTop - 1;
  if (right > v.frameLeft + v.frameWidth + 1) right = v.frameLeft + v.frameWidth + 1;
  if (bottom > v.frameTop + v.frameHeight + 1) bottom = v.frameTop + v.frameHeight + 1;
  drawRectangle(left, top, right, bottom);
  return PixelBox{std::min(left, right), std::min(top, bottom), std::max(left, right),
                  std::max(top, bottom)};
}

// The record's name, all 35 characters (blanks draw nothing), labelling the
// symbol at (x, y) as entry `tag` of MapHits. Returns the box of its
// letters. A nameIndex outside the names file gets no name rather than a
// read past its end.
PixelBox drawName(int x, int y, const CoordRecord& r, int tag) {
  if (r.nameIndex >= NameCount) return PixelBox{};
  seekNameRecord(r.nameIndex);
  readNameRecord();
  const std::string_view name(CurrentNameRecord.name.data(), RecordNameLength);
  LabelPosition at = nameLabelPosition(x, y);
  LayerRole role;
  role.kind = LayerKind::Name;
  role.rank = r.population == 0 ? UnknownPopulationSize : r.population;
  role.tag = tag;
  role.anchored = true;
  role.anchorX = x;
  role.anchorY = y;
  setLayerRole(role);
  drawText(at.x, at.y, name);
  return lastTextBox();
}

void drawRecord(const CoordRecord& r, uint16_t coordIndex) {
  int x = mapX(r.lonOffset);
  int y = mapY(r.latOffset);
  MapHit hit;
  hit.coordIndex = coordIndex;
  hit.coord = r;
  if (MapView.pointMode) {
    drawRectangle(x - 1, y - 1, x + 1, y + 1);
    hit.symbol = PixelBox{x - 1, y - 1, x + 1, y + 1};
  } else {
    hit.symbol = drawSquare(x, y, r.population);
  }
  const int tag = static_cast<int>(mapHits().size());
  hit.name = drawName(x, y, r, tag);
  addMapHit(hit);
}

}  // namespace

double power(double base, double exponent) {
  assert(base > 0);
  return std::exp(exponent * std::log(base));
}

int16_t squareHalfSize(uint16_t population) {
  const MapState& v = MapView;
  double p = population == 0 ? UnknownPopulationSize : population;
  double h = power(p, 0.4) * 6.2 / v.cellCount * v.screenHeight / 480;  // left to right
  return static_cast<int16_t>(roundHalfAway(h));
}

LabelPosition nameLabelPosition(int x, int y) {
  bool small = MapView.cellCount >= 7;
  LabelPosition at{x, y};
  if (x > 450) at.x -= small ? 15 : 40;
  if (y < 240)
    at.y += 3;
  else
    at.y -= small ? 9 : 14;
  return at;
}

void plotMunicipalities() {
  clearMapHits();
  setNameStyle();
  setDrawColor(White);
  const MapState& v = MapView;
  int32_t k = findLatitudeStart(v.southLat);
  if (k >= CoordCount) return;  // empty file, or one record south of the window
  seekCoordRecord(static_cast<uint16_t>(k));
  for (;;) {
    readCoordRecord();
    ++k;                                 // the number of the next record
    CoordRecord r = CurrentCoordRecord;  // drawName reads the names file only
    if (isDrawn(r)) drawRecord(r, static_cast<uint16_t>(k - 1));
    if (r.latOffset >= v.northLat || k == CoordCount) break;
  }
  setLayerRole(LayerRole{});
}
