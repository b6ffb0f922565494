// The map (F10): MapState, the state of the open map (UiContext::mapView),
// its projection and loop.
//
// The map view lives only while showMap runs: it is rebuilt from the form's
// coordinate fields at every opening. The four window edges are unsigned
// 16-bit lattice positions and every sum or difference of them wraps modulo
// 65536 by being uint16_t. From the opening on:
//   eastLon - westLon == 300 * cellCount, northLat - southLat == 150 * cellCount,
//   cellCount odd, 1..15.
// The scale factors and the frame are fixed at the opening; zooming and
// panning never change them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "map/hits.h"
#include "query/dataset.h"

struct UiContext;  // map/ui_context.h

struct MapState {
  uint16_t westLon = 0;        // lonOffset of the west edge
  uint16_t eastLon = 0;        // lonOffset of the east edge (exclusive)
  uint16_t southLat = 0;       // latOffset of the south edge
  uint16_t northLat = 0;       // latOffset of the north edge (exclusive)
  uint8_t cellCount = 3;       // lattice cells across, recomputed by every redraw
  uint16_t minPopulation = 0;  // smallest population shown, in units of 50
  bool pointMode = false;      // points instead of squares sized by population
  uint16_t screenWidth = 640, screenHeight = 480;
  double kmPerDegreeLon = 0;
  double kmPerDegreeLat = 111;
  double pixelAspect = 1;
  double frameRatio = 0;
  uint16_t frameLeft = 0, frameTop = 0;  // north-west corner of the map area
  uint16_t frameWidth = 0, frameHeight = 0;
  // The picture as first made, exactly (--classic, --no-coast, and the
  // tests of its pixels): names beside their symbols wherever they fall, no
  // marker, no filled water. Off: names placed clear of each other, the
  // typed point marked.
  bool classic = true;
  // The point the map was opened on, as typed (not snapped), for its marker
  // and for the name always drawn first.
  bool marked = false;
  uint16_t markLat = 0, markLon = 0;
  std::string markName;               // the comune standing there, trimmed, or empty
  uint16_t openLat = 0, openLon = 0;  // the centre of the opening window
};

// Lattice steps, in arc-seconds.
constexpr uint16_t CellLon = 300;
constexpr uint16_t CellLat = 150;

// The centre of the opening window, as lattice offsets (already snapped to
// the middle of its cell, wrapped modulo 65536).
struct MapCentre {
  uint16_t centreLat = 0;
  uint16_t centreLon = 0;
};

// F10: reads fields 24..38, opens graphics and runs the map until Esc or a
// click on a comune, which the form then shows as a lookup of its name
// would. Coordinates the form's check refuses (readCoordinateFields; with
// classic, message 31 for any invalid text) put its message into field 41
// and it returns at once; when graphics cannot be opened it shows the
// failure screen and returns.
void showMap(const DataSet& ds, UiContext& ui, bool classic = false);

// Sets every field of v for a fresh opening around centre on a screen
// of the given size: the 3x3-cell window, squares, no threshold, the scale
// factors and the frame.
void openMapView(MapState& v, MapCentre centre, uint16_t screenWidth, uint16_t screenHeight);

// The projection of a record's offsets onto the screen (signed 16-bit; a
// position outside the window lands outside the map area, maybe off-screen).
int16_t mapX(const MapState& v, uint16_t lonOffset);
int16_t mapY(const MapState& v, uint16_t latOffset);

// The same projection of a point fromWest arc-seconds east of westLon and
// fromSouth north of southLat, either maybe negative, without the 16-bit
// wrap: mapX(lon) is projectX(lon - westLon) taken modulo 65536, and so for
// mapY. For lines that run out of the window (the coast layer).
int32_t projectX(const MapState& v, int32_t fromWest);
int32_t projectY(const MapState& v, int32_t fromSouth);

// The loop of an open map: redraw, one key, until Esc (without a redraw
// after it) or a click that picks a comune, which it returns. Graphics must
// be open; closing it is the caller's.
std::optional<MapHit> runMapLoop(const DataSet& ds, UiContext& ui);

// Shows the comune of a map entry in the form as F1 shows a name found:
// the form's values blanked, the name as stored in field 15, its data
// through showMunicipality, and "ERRORE NEI FILE!" when its name record
// does not point back at its coordinate record.
void showPickedComune(const DataSet& ds, UiContext& ui, const MapHit& hit);
