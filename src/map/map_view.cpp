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
#include "map/ui_context.h"
#include "query/municipality.h"

namespace {

// Half the opening window: 1.5 cells each way from the centre.
constexpr uint16_t HalfWindowLon = 450;
// Width to height stays 2 to 1, as in a lattice cell: 2 * 450 = 900 by 2 * 225 = 450 arc-seconds,
// which is 3 cells of 300 by 3 of 150.
constexpr uint16_t HalfWindowLat = 225;

// The scale factors and the map area, from the opening centre latitude.
void computeScale(MapState& v, uint16_t centreLat) {
  // Latitude offsets count arc-seconds north of 35 degrees, so 25200 is 42 degrees. A degree of
  // longitude there is cos(42) * 40000 / 360, about 82.6 km.
  double phi = (centreLat / 3600.0 + 35) / 180 * std::numbers::pi;
  v.kmPerDegreeLon = std::cos(phi) * 40000 / 360;
  v.kmPerDegreeLat = 111;
  v.pixelAspect = (static_cast<double>(v.screenWidth) / v.screenHeight) / 4 * 3;
  // The window spans twice as many arc-seconds across as up, hence the factor 2. The order matters
  // from here: the width needs both this ratio and the height.
  v.frameRatio = v.kmPerDegreeLon * 2 / v.kmPerDegreeLat * v.pixelAspect;
  v.frameHeight = static_cast<uint16_t>(truncToward0(v.screenHeight * 0.77));
  // On 640x480 at 42 degrees the height is 369 and the ratio about 1.488, so the width is 548 + 1
  // = 549, with the corner at (45, 55).
  v.frameWidth = static_cast<uint16_t>(truncToward0(v.frameHeight * v.frameRatio) + 1);
  v.frameTop = static_cast<uint16_t>((v.screenHeight - v.frameHeight) / 2);
  v.frameLeft = static_cast<uint16_t>((v.screenWidth - v.frameWidth) / 2);
}

}  // namespace

void openMapView(MapState& v, MapCentre centre, uint16_t screenWidth, uint16_t screenHeight) {
  // This resets every field, the classic flag and the typed point too, so a caller sets those
  // after this call.
  v = MapState{};
  v.screenWidth = screenWidth;
  v.screenHeight = screenHeight;
  // Near offset 0 an edge wraps: centreLon 150 gives west 65236 and east 600, and their 16-bit
  // difference is still 900.
  v.westLon = static_cast<uint16_t>(centre.centreLon - HalfWindowLon);
  v.eastLon = static_cast<uint16_t>(centre.centreLon + HalfWindowLon);
  v.southLat = static_cast<uint16_t>(centre.centreLat - HalfWindowLat);
  v.northLat = static_cast<uint16_t>(centre.centreLat + HalfWindowLat);
  v.cellCount = 3;
  computeScale(v, centre.centreLat);
  v.pointMode = false;
  v.minPopulation = 0;
}

// The span is cut back to 16 bits so that a window whose edges wrap keeps its true width. With
// frameLeft 45, frameWidth 549 and a span of 900, fromWest 450 gives 45 + 275 = 320.
int32_t projectX(const MapState& v, int32_t fromWest) {
  uint16_t span = static_cast<uint16_t>(v.eastLon - v.westLon);
  assert(span != 0);
  double fraction = static_cast<double>(fromWest) / span;  // quotient first
  return static_cast<int32_t>(v.frameLeft + roundHalfAway(v.frameWidth * fraction));
}

int32_t projectY(const MapState& v, int32_t fromSouth) {
  uint16_t span = static_cast<uint16_t>(v.northLat - v.southLat);
  assert(span != 0);
  double fraction = static_cast<double>(fromSouth) / span;
  auto fromTop = static_cast<int32_t>(v.frameTop + roundHalfAway(v.frameHeight * fraction));
  // Rows grow downwards and latitude upwards, so the row is mirrored over the whole screen. With
  // height 480, frameTop 55 and frameHeight 369, the south edge gives 424 and the north edge 55.
  return v.screenHeight - fromTop - 1;
}

// The bracketed sum of mapY is a signed 16-bit value; taking the whole
// result modulo 65536 gives the same number.
int16_t mapX(const MapState& v, uint16_t lonOffset) {
  return static_cast<int16_t>(projectX(v, static_cast<uint16_t>(lonOffset - v.westLon)));
}

int16_t mapY(const MapState& v, uint16_t latOffset) {
  return static_cast<int16_t>(projectY(v, static_cast<uint16_t>(latOffset - v.southLat)));
}

std::optional<MapHit> runMapLoop(const DataSet& ds, UiContext& ui) {
  for (;;) {
    drawMapFrame(ds, ui);
    std::vector<PixelBox> obstacles;
    // The marker's box is reserved before names are placed, though the cross itself is drawn last,
    // so that it lies over the symbols and hides no placed name.
    if (std::optional<PixelBox> marker = markerBox(ui.mapView)) obstacles.push_back(*marker);
    plotMunicipalities(ds, ui, obstacles);
    drawMarker(*ui.graphics, ui.mapView);
    uint8_t key = readMapKey(ds, ui);
    applyMapKey(ui, key);
    if (key == CharEsc) return std::nullopt;  // no redraw after Esc
    if (ui.picked) return ui.picked;
  }
}

void showPickedComune(const DataSet& ds, UiContext& ui, const MapHit& hit) {
  // Returning before anything is cleared leaves the form as it was.
  if (hit.coord.nameIndex >= ds.nameCount) return;  // the plot drew no name for it
  const NameRecord name = readNameAt(ds, hit.coord.nameIndex, &ui.reads);
  Municipality m = municipalityOf(hit.coord.nameIndex, name, hit.coord);
  // This must follow municipalityOf, whose result it overrides. The data is still shown, along
  // with the error message.
  if (name.coordIndex != hit.coordIndex) m.link = LinkState::BadBackReference;  // points elsewhere
  clearFormValues(ui);
  setFieldText(ui, FieldName, Text(std::string_view(name.name.data(), RecordNameLength)));
  if (m.link != LinkState::Sound) setFieldText(ui, FieldMessage, messageText(MsgFileError));
  showMunicipality(ds, ui, m, !ui.mapView.classic);
}

void showMap(const DataSet& ds, UiContext& ui, bool classic) {
  // The fields are checked before graphics opens, so a refusal can be shown on the form at once.
  const CoordinateReading reading = readCoordinateFields(ui, classic);  // the check F5 shares
  const std::optional<TypedCoordinates>& typed = reading.value;
  if (!typed) {
    setFieldText(ui, FieldMessage, reading.message);
    return;  // still in text mode
  }
  MapCentre centre = snapToLattice(*typed);
  openGraphics(*ui.graphics, VgaDriver, VgaHiMode, "");  // driver registered at start-up
  int result = graphicsResult(*ui.graphics);
  if (result != 0) {
    showGraphicsFailure(ui, result);  // closeGraphics is not called on this path
    return;
  }
  // The graphics calls give the highest coordinates, hence + 1 for sizes: 639 becomes 640.
  openMapView(ui.mapView, centre, static_cast<uint16_t>(graphicsMaxX(*ui.graphics) + 1),
              static_cast<uint16_t>(graphicsMaxY(*ui.graphics) + 1));
  MapState& v = ui.mapView;
  // Set only now because openMapView has just reset it. The classic parameter governs the field
  // check alone.
  v.classic = ui.graphics->raster.classicGlyphs;
  if (!v.classic) {
    const MapCentre point = typedPoint(*typed);
    v.marked = true;
    v.markLat = point.centreLat;
    v.markLon = point.centreLon;
    v.markName = comuneNameAt(ds, ui, point.centreLat, point.centreLon);
    // The snapped centre is kept beside the unsnapped point: markNearEdge compares it with the
    // current centre to tell whether the window was panned.
    v.openLat = centre.centreLat;
    v.openLon = centre.centreLon;
  }
  std::optional<MapHit> picked = runMapLoop(ds, ui);
  // Graphics is closed before the form is filled. After Esc nothing was picked and the form's
  // values stay.
  closeGraphics(*ui.graphics);
  if (picked) showPickedComune(ds, ui, *picked);
}
