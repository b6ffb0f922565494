// The map (F10): opening from the form, scale and frame, projection, loop.
#include "map/map_view.h"

#include <cassert>
#include <cmath>
#include <numbers>
#include <vector>

#include "base/rounding.h"
#include "commands/lookup_command.h"
#include "commands/main_form.h"
#include "commands/messages.h"
#include "data/records.h"
#include "forms/form.h"
#include "map/coordinates.h"
#include "map/failure_screen.h"
#include "map/frame.h"
#include "map/graphics.h"
#include "map/keys.h"
#include "map/marker.h"
#include "map/plot.h"
#include "query/municipality.h"

MapState MapView;

namespace {

// Half the opening window: 1.5 cells each way from the centre.
constexpr uint16_t HalfWindowLon = 450;
constexpr uint16_t HalfWindowLat = 225;

// The scale factors and the map area, from the opening centre latitude.
void computeScale(uint16_t centreLat) {
  MapState& v = MapView;
  double phi = (centreLat / 3600.0 + 35) / 180 * std::numbers::pi;
  v.kmPerDegreeLon = std::cos(phi) * 40000 / 360;
  v.kmPerDegreeLat = 111;
  v.pixelAspect = (static_cast<double>(v.screenWidth) / v.screenHeight) / 4 * 3;
  v.frameRatio = v.kmPerDegreeLon * 2 / v.kmPerDegreeLat * v.pixelAspect;
  v.frameHeight = static_cast<uint16_t>(truncToward0(v.screenHeight * 0.77));
  v.frameWidth = static_cast<uint16_t>(truncToward0(v.frameHeight * v.frameRatio) + 1);
  v.frameTop = static_cast<uint16_t>((v.screenHeight - v.frameHeight) / 2);
  v.frameLeft = static_cast<uint16_t>((v.screenWidth - v.frameWidth) / 2);
}

}  // namespace

void openMapView(MapCentre centre, uint16_t screenWidth, uint16_t screenHeight) {
  MapView = MapState{};
  MapState& v = MapView;
  v.screenWidth = screenWidth;
  v.screenHeight = screenHeight;
  v.westLon = static_cast<uint16_t>(centre.centreLon - HalfWindowLon);
  v.eastLon = static_cast<uint16_t>(centre.centreLon + HalfWindowLon);
  v.southLat = static_cast<uint16_t>(centre.centreLat - HalfWindowLat);
  v.northLat = static_cast<uint16_t>(centre.centreLat + HalfWindowLat);
  v.cellCount = 3;
  computeScale(centre.centreLat);
  v.pointMode = false;
  v.minPopulation = 0;
}

int32_t projectX(int32_t fromWest) {
  const MapState& v = MapView;
  uint16_t span = static_cast<uint16_t>(v.eastLon - v.westLon);
  assert(span != 0);
  double fraction = static_cast<double>(fromWest) / span;  // quotient first
  return static_cast<int32_t>(v.frameLeft + roundHalfAway(v.frameWidth * fraction));
}

int32_t projectY(int32_t fromSouth) {
  const MapState& v = MapView;
  uint16_t span = static_cast<uint16_t>(v.northLat - v.southLat);
  assert(span != 0);
  double fraction = static_cast<double>(fromSouth) / span;
  auto fromTop = static_cast<int32_t>(v.frameTop + roundHalfAway(v.frameHeight * fraction));
  return v.screenHeight - fromTop - 1;
}

// The bracketed sum of mapY is a signed 16-bit value; taking the whole
// result modulo 65536 gives the same number.
int16_t mapX(uint16_t lonOffset) {
  return static_cast<int16_t>(projectX(static_cast<uint16_t>(lonOffset - MapView.westLon)));
}

int16_t mapY(uint16_t latOffset) {
  return static_cast<int16_t>(projectY(static_cast<uint16_t>(latOffset - MapView.southLat)));
}

std::optional<MapHit> runMapLoop() {
  for (;;) {
    drawMapFrame();
    std::vector<PixelBox> obstacles;
    if (std::optional<PixelBox> marker = markerBox(MapView)) obstacles.push_back(*marker);
    plotMunicipalities(obstacles);
    drawMarker(MapView);
    uint8_t key = readMapKey();
    applyMapKey(key);
    if (key == CharEsc) return std::nullopt;  // no redraw after Esc
    if (std::optional<MapHit> picked = pickedComune()) return picked;
  }
}

void showPickedComune(const MapHit& hit) {
  if (hit.coord.nameIndex >= NameCount) return;  // the plot drew no name for it
  const NameRecord name = readNameAt(hit.coord.nameIndex);
  Municipality m = municipalityOf(hit.coord.nameIndex, name, hit.coord);
  if (name.coordIndex != hit.coordIndex) m.link = LinkState::BadBackReference;  // points elsewhere
  clearFormValues();
  setFieldText(FieldName, Text(std::string_view(name.name.data(), RecordNameLength)));
  if (m.link != LinkState::Sound) setFieldText(FieldMessage, messageText(MsgFileError));
  showMunicipality(m, !MapView.classic);
}

void showMap(bool classic) {
  const CoordinateReading reading = readCoordinateFields(classic);  // the check F5 shares
  const std::optional<TypedCoordinates>& typed = reading.value;
  if (!typed) {
    setFieldText(FieldMessage, reading.message);
    return;  // still in text mode
  }
  MapCentre centre = snapToLattice(*typed);
  openGraphics(VgaDriver, VgaHiMode, "");  // driver registered at start-up
  int result = graphicsResult();
  if (result != 0) {
    showGraphicsFailure(result);  // closeGraphics is not called on this path
    return;
  }
  openMapView(centre, static_cast<uint16_t>(graphicsMaxX() + 1),
              static_cast<uint16_t>(graphicsMaxY() + 1));
  MapState& v = MapView;
  v.classic = ActiveGraphics->raster.classicGlyphs;
  if (!v.classic) {
    const MapCentre point = typedPoint(*typed);
    v.marked = true;
    v.markLat = point.centreLat;
    v.markLon = point.centreLon;
    v.markName = comuneNameAt(point.centreLat, point.centreLon);
    v.openLat = centre.centreLat;
    v.openLon = centre.centreLon;
  }
  std::optional<MapHit> picked = runMapLoop();
  closeGraphics();
  if (picked) showPickedComune(*picked);
}
