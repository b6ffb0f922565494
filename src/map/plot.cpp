// Plotting the municipalities of the window.
//
// CoordsFile is sorted by latOffset, so the window's latitude band is found
// by a binary search (findLatitudeStart) and read record by record until a
// record at or north of northLat. Nothing is cached between redraws. Reads
// never leave records 0..CoordCount-1 of CoordsFile or 0..NameCount-1 of
// NamesFile, whatever the files hold. Every comune drawn is also entered in
// MapHits (hits.h), and its name drawn in the layer role of a name.
//
// The classic picture draws each name beside its symbol as it is read. The
// placed names wait until every symbol is drawn: then placeLabels chooses
// which names stand where, and they are drawn over the symbols.
#include "map/plot.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/rounding.h"
#include "data/records.h"
#include "map/graphics.h"
#include "map/hits.h"
#include "map/labels.h"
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
// Reads the record's name into name (35 characters); false when its
// nameIndex lies outside the names file: it then gets no name rather than a
// read past the file's end.
bool readName(const CoordRecord& r, std::string& name) {
  if (r.nameIndex >= NameCount) return false;
  seekNameRecord(r.nameIndex);
  readNameRecord();
  name.assign(CurrentNameRecord.name.data(), RecordNameLength);
  return true;
}

void setNameRole(const CoordRecord& r, int tag, int x, int y) {
  LayerRole role;
  role.kind = LayerKind::Name;
  role.rank = r.population == 0 ? UnknownPopulationSize : r.population;
  role.tag = tag;
  role.anchored = true;
  role.anchorX = x;
  role.anchorY = y;
  setLayerRole(role);
}

// The record's name, all 35 characters (blanks draw nothing), labelling the
// symbol at (x, y) as entry `tag` of MapHits, where the classic picture puts
// it. Returns the box of its letters.
PixelBox drawName(int x, int y, const CoordRecord& r, int tag) {
  std::string name;
  if (!readName(r, name)) return PixelBox{};
  LabelPosition at = nameLabelPosition(x, y);
  setNameRole(r, tag, x, y);
  drawText(at.x, at.y, name);
  return lastTextBox();
}

// A symbol drawn whose name waits for the placement.
struct PendingName {
  int hit;   // its entry in MapHits
  int x, y;  // the symbol's centre
  std::string name;
  CoordRecord coord;
};

PixelBox drawSymbol(const CoordRecord& r, int x, int y) {
  if (MapView.pointMode) {
    drawRectangle(x - 1, y - 1, x + 1, y + 1);
    return PixelBox{x - 1, y - 1, x + 1, y + 1};
  }
  return drawSquare(x, y, r.population);
}

void drawRecord(const CoordRecord& r, uint16_t coordIndex) {
  int x = mapX(r.lonOffset);
  int y = mapY(r.latOffset);
  MapHit hit;
  hit.coordIndex = coordIndex;
  hit.coord = r;
  hit.symbol = drawSymbol(r, x, y);
  const int tag = static_cast<int>(mapHits().size());
  hit.name = drawName(x, y, r, tag);
  addMapHit(hit);
}

// The symbol now; its name is placed when every symbol is drawn.
void drawRecordPlaced(const CoordRecord& r, uint16_t coordIndex, std::vector<PendingName>& names) {
  int x = mapX(r.lonOffset);
  int y = mapY(r.latOffset);
  MapHit hit;
  hit.coordIndex = coordIndex;
  hit.coord = r;
  hit.symbol = drawSymbol(r, x, y);
  const int index = addMapHit(hit);
  PendingName pending{index, x, y, {}, r};
  if (readName(r, pending.name)) names.push_back(std::move(pending));
}

// Pixels from a symbol's centre to where its name may start: just past a
// point or a small square; inside a large square, near its centre.
constexpr int MaxNameReach = 8;

int nameReach(const CoordRecord& r) {
  if (MapView.pointMode) return 2;
  const int hx =
      static_cast<int>(roundHalfAway(squareHalfSize(r.population) * MapView.pixelAspect));
  return std::min(hx + 1, MaxNameReach);
}

bool isMarkedRecord(const CoordRecord& r) {
  const MapState& v = MapView;
  return v.marked && r.latOffset == v.markLat && r.lonOffset == v.markLon;
}

// Places the names of the symbols drawn, clear of each other, of the
// obstacles and of every symbol's centre, and inside the map area, and draws those that found a
// place; each name's box goes into its MapHits entry.
void drawPlacedNames(const std::vector<PendingName>& names, std::vector<PixelBox> obstacles) {
  const MapState& v = MapView;
  for (const PendingName& n : names)  // a name covers no other comune's centre
    obstacles.push_back(PixelBox{n.x - 1, n.y - 1, n.x + 1, n.y + 1});
  std::vector<LabelCandidate> candidates;
  candidates.reserve(names.size());
  for (const PendingName& n : names) {
    LabelCandidate c;
    c.x = n.x;
    c.y = n.y;
    c.reach = nameReach(n.coord);
    c.extent = textBounds(0, 0, n.name);
    c.rank = n.coord.population == 0 ? UnknownPopulationSize : n.coord.population;
    c.first = isMarkedRecord(n.coord);
    candidates.push_back(c);
  }
  const PixelBox area{v.frameLeft, v.frameTop, v.frameLeft + v.frameWidth - 1,
                      v.frameTop + v.frameHeight - 1};
  const std::vector<std::optional<LabelOrigin>> placed = placeLabels(candidates, area, obstacles);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!placed[i]) continue;  // no room: the symbol alone
    const PendingName& n = names[i];
    setNameRole(n.coord, n.hit, n.x, n.y);
    drawText(placed[i]->x, placed[i]->y, n.name);
    setMapHitName(n.hit, lastTextBox());
  }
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

std::string comuneNameAt(uint16_t latOffset, uint16_t lonOffset) {
  std::string best;
  int32_t bestPopulation = -1;
  for (int32_t k = findLatitudeStart(latOffset); k < CoordCount; ++k) {
    seekCoordRecord(static_cast<uint16_t>(k));
    readCoordRecord();
    const CoordRecord r = CurrentCoordRecord;
    if (r.latOffset != latOffset) break;  // past the point's latitude
    std::string name;
    if (r.lonOffset != lonOffset || !isNameShown(r.kind) || r.population <= bestPopulation ||
        !readName(r, name))
      continue;
    best = name.substr(0, name.find_last_not_of(' ') + 1);
    bestPopulation = r.population;
  }
  return best;
}

void plotMunicipalities(const std::vector<PixelBox>& obstacles) {
  clearMapHits();
  setNameStyle();
  setDrawColor(White);
  const MapState& v = MapView;
  std::vector<PendingName> names;
  int32_t k = findLatitudeStart(v.southLat);
  if (k >= CoordCount) return;  // empty file, or one record south of the window
  seekCoordRecord(static_cast<uint16_t>(k));
  for (;;) {
    readCoordRecord();
    ++k;                                 // the number of the next record
    CoordRecord r = CurrentCoordRecord;  // drawName reads the names file only
    if (isDrawn(r)) {
      if (v.classic)
        drawRecord(r, static_cast<uint16_t>(k - 1));
      else
        drawRecordPlaced(r, static_cast<uint16_t>(k - 1), names);
    }
    if (r.latOffset >= v.northLat || k == CoordCount) break;
  }
  if (!v.classic) drawPlacedNames(names, obstacles);
  setLayerRole(LayerRole{});
}
