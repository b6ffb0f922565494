// Plotting the municipalities of the window.
//
// The coordinates file is sorted by latOffset, so the window's latitude band
// is found by a binary search (findLatitudeStart) and read record by record
// until a record at or north of northLat. Nothing is cached between redraws.
// Reads never leave records 0..coordCount-1 of the coordinates file or
// 0..nameCount-1 of the names file, whatever the files hold. Every comune
// drawn is also entered in ui.hits (hits.h), and its name drawn in the layer
// role of a name.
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
#include "map/ui_context.h"
#include "query/language.h"

namespace {

constexpr uint8_t White = 15;
constexpr uint16_t UnknownPopulationSize = 200;  // units drawn for population 0

// The names are stored in capitals, their accented letters small where code
// page 437 has no capital of them (CANTù): drawn in capitals, except in the
// classic picture.
void setNameStyle(UiContext& ui) {
  setTextStyle(*ui.graphics, FontId::SmallStroked, 4);  // the font's normal size
  if (ui.mapView.cellCount > 5) setTextScale(*ui.graphics, 2, 3, 2, 3);
  setTextCapitals(*ui.graphics, !ui.mapView.classic);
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

// Reads the record's name into name (35 characters); false when its
// nameIndex lies outside the names file: it then gets no name rather than a
// read past the file's end.
bool readName(const DataSet& ds, UiContext& ui, const CoordRecord& r, std::string& name) {
  if (r.nameIndex >= ds.nameCount) return false;
  const NameRecord record = readNameRecord(ds.names, r.nameIndex, &ui.reads);
  name.assign(record.name.data(), RecordNameLength);
  return true;
}

void setNameRole(UiContext& ui, const CoordRecord& r, int tag, int x, int y) {
  LayerRole role;
  role.kind = LayerKind::Name;
  role.rank = r.population == 0 ? UnknownPopulationSize : r.population;
  role.tag = tag;
  role.anchored = true;
  role.anchorX = x;
  role.anchorY = y;
  setLayerRole(*ui.graphics, role);
}

// The record's name, all 35 characters (blanks draw nothing), labelling the
// symbol at (x, y) as entry `tag` of ui.hits, where the classic picture puts
// it. Returns the box of its letters.
PixelBox drawName(const DataSet& ds, UiContext& ui, int x, int y, const CoordRecord& r, int tag) {
  std::string name;
  if (!readName(ds, ui, r, name)) return PixelBox{};
  LabelPosition at = nameLabelPosition(ui.mapView, x, y);
  setNameRole(ui, r, tag, x, y);
  drawText(*ui.graphics, at.x, at.y, name);
  return lastTextBox(*ui.graphics);
}

// A symbol drawn whose name waits for the placement.
struct PendingName {
  int hit;   // its entry in MapHits
  int x, y;  // the symbol's centre
  std::string name;
  CoordRecord coord;
};

PixelBox drawSymbol(UiContext& ui, const CoordRecord& r, int x, int y) {
  if (ui.mapView.pointMode) {
    drawRectangle(*ui.graphics, x - 1, y - 1, x + 1, y + 1);
    return PixelBox{x - 1, y - 1, x + 1, y + 1};
  }
  return drawSquare(ui, x, y, r.population);
}

void drawRecord(const DataSet& ds, UiContext& ui, const CoordRecord& r, uint16_t coordIndex) {
  int x = mapX(ui.mapView, r.lonOffset);
  int y = mapY(ui.mapView, r.latOffset);
  MapHit hit;
  hit.coordIndex = coordIndex;
  hit.coord = r;
  hit.symbol = drawSymbol(ui, r, x, y);
  const int tag = static_cast<int>(ui.hits.size());
  hit.name = drawName(ds, ui, x, y, r, tag);
  ui.hits.push_back(hit);
}

// The symbol now; its name is placed when every symbol is drawn.
void drawRecordPlaced(const DataSet& ds, UiContext& ui, const CoordRecord& r, uint16_t coordIndex,
                      std::vector<PendingName>& names) {
  int x = mapX(ui.mapView, r.lonOffset);
  int y = mapY(ui.mapView, r.latOffset);
  MapHit hit;
  hit.coordIndex = coordIndex;
  hit.coord = r;
  hit.symbol = drawSymbol(ui, r, x, y);
  const int index = static_cast<int>(ui.hits.size());
  ui.hits.push_back(hit);
  PendingName pending{index, x, y, {}, r};
  if (readName(ds, ui, r, pending.name)) names.push_back(std::move(pending));
}

// Pixels from a symbol's centre to where its name may start: just past a
// point or a small square; inside a large square, near its centre.
constexpr int MaxNameReach = 8;

int nameReach(UiContext& ui, const CoordRecord& r) {
  if (ui.mapView.pointMode) return 2;
  const int hx = static_cast<int>(
      roundHalfAway(squareHalfSize(ui.mapView, r.population) * ui.mapView.pixelAspect));
  return std::min(hx + 1, MaxNameReach);
}

bool isMarkedRecord(const UiContext& ui, const CoordRecord& r) {
  const MapState& v = ui.mapView;
  return v.marked && r.latOffset == v.markLat && r.lonOffset == v.markLon;
}

// Places the names of the symbols drawn, clear of each other, of the
// obstacles and of every symbol's centre, and inside the map area, and draws those that found a
// place; each name's box goes into its MapHits entry.
void drawPlacedNames(UiContext& ui, const std::vector<PendingName>& names,
                     std::vector<PixelBox> obstacles) {
  const MapState& v = ui.mapView;
  for (const PendingName& n : names)  // a name covers no other comune's centre
    obstacles.push_back(PixelBox{n.x - 1, n.y - 1, n.x + 1, n.y + 1});
  std::vector<LabelCandidate> candidates;
  candidates.reserve(names.size());
  for (const PendingName& n : names) {
    LabelCandidate c;
    c.x = n.x;
    c.y = n.y;
    c.reach = nameReach(ui, n.coord);
    c.extent = textBounds(*ui.graphics, 0, 0, n.name);
    c.rank = n.coord.population == 0 ? UnknownPopulationSize : n.coord.population;
    c.first = isMarkedRecord(ui, n.coord);
    candidates.push_back(c);
  }
  const PixelBox area{v.frameLeft, v.frameTop, v.frameLeft + v.frameWidth - 1,
                      v.frameTop + v.frameHeight - 1};
  const std::vector<std::optional<LabelOrigin>> placed = placeLabels(candidates, area, obstacles);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!placed[i]) continue;  // no room: the symbol alone
    const PendingName& n = names[i];
    setNameRole(ui, n.coord, n.hit, n.x, n.y);
    drawText(*ui.graphics, placed[i]->x, placed[i]->y, n.name);
    ui.hits[static_cast<std::size_t>(n.hit)].name = lastTextBox(*ui.graphics);
  }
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

std::string comuneNameAt(const DataSet& ds, UiContext& ui, uint16_t latOffset, uint16_t lonOffset) {
  std::string best;
  int32_t bestPopulation = -1;
  for (int32_t k = findLatitudeStart(ds.coords, latOffset, &ui.reads); k < ds.coordCount; ++k) {
    const CoordRecord r = readCoordRecord(ds.coords, k, &ui.reads);
    if (r.latOffset != latOffset) break;  // past the point's latitude
    std::string name;
    if (r.lonOffset != lonOffset || !isNameShownIn(ui.nameLanguage, r.kind) ||
        r.population <= bestPopulation || !readName(ds, ui, r, name))
      continue;
    best = name.substr(0, name.find_last_not_of(' ') + 1);
    bestPopulation = r.population;
  }
  return best;
}

void plotMunicipalities(const DataSet& ds, UiContext& ui, const std::vector<PixelBox>& obstacles) {
  ui.hits.clear();
  setNameStyle(ui);
  setDrawColor(*ui.graphics, White);
  const MapState& v = ui.mapView;
  std::vector<PendingName> names;
  int32_t k = findLatitudeStart(ds.coords, v.southLat, &ui.reads);
  if (k >= ds.coordCount) return;  // empty file, or one record south of the window
  for (;;) {
    const CoordRecord r = readCoordRecord(ds.coords, k, &ui.reads);
    ++k;  // the number of the next record
    if (isDrawn(ui, r)) {
      if (v.classic)
        drawRecord(ds, ui, r, static_cast<uint16_t>(k - 1));
      else
        drawRecordPlaced(ds, ui, r, static_cast<uint16_t>(k - 1), names);
    }
    if (r.latOffset >= v.northLat || k == ds.coordCount) break;
  }
  if (!v.classic) drawPlacedNames(ui, names, obstacles);
  setLayerRole(*ui.graphics, LayerRole{});
}
