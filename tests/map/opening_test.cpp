// Opening the map: the typed coordinates, the snap to the lattice, the
// window, the scale, the frame and the projection.
#include <gtest/gtest.h>

#include "commands/main_form.h"
#include "commands/messages.h"
#include "data/format.h"
#include "forms/form.h"
#include "map/coordinates.h"
#include "map/map_view.h"
#include "map_fixture.h"

namespace {

using OpeningTest = MapTest;

// Each row: one of the six fields replaced by text, the others those of
// 45 28 00 N 9 11 00 E; the value the map reads for that field (or invalid).
TEST_F(OpeningTest, EachFieldIsAWholeNumberKeptInEightBits) {
  struct Row {
    uint8_t field;
    const char* text;
    int expected;  // -1: invalid
  } rows[] = {
      {FieldLonDegrees, " 12", 12}, {FieldLonDegrees, "012", 12}, {FieldLonDegrees, "12 ", 12},
      {FieldLonDegrees, "", -1},    {FieldLonDegrees, "300", 44}, {FieldLonDegrees, " -1", 255},
      {FieldLonDegrees, " +9", 9},  {FieldLonDegrees, "9x", -1},  {FieldLonMinutes, "", -1},
      {FieldLonSeconds, "5 ", 5},   {FieldLatDegrees, " 7", 7},   {FieldLatDegrees, "-1", 255},
      {FieldLatMinutes, "  ", -1},  {FieldLatSeconds, "99", 99},  {FieldLatSeconds, "-", -1},
      {FieldLonDegrees, "9  ", 9},  {FieldLonDegrees, "1 2", -1}, {FieldLatDegrees, "9 ", 9},
  };
  for (const Row& r : rows) {
    typeCoordinates("  9", "11", "00", "45", "28", "00");
    setFieldText(ui, r.field, r.text);
    std::optional<TypedCoordinates> t = readTypedCoordinates(ui);
    SCOPED_TRACE(std::string("field ") + std::to_string(r.field) + " '" + r.text + "'");
    if (r.expected < 0) {
      EXPECT_FALSE(t.has_value());
      continue;
    }
    ASSERT_TRUE(t.has_value());
    uint8_t got = r.field == FieldLonDegrees   ? t->lonDeg
                  : r.field == FieldLonMinutes ? t->lonMin
                  : r.field == FieldLonSeconds ? t->lonSec
                  : r.field == FieldLatDegrees ? t->latDeg
                  : r.field == FieldLatMinutes ? t->latMin
                                               : t->latSec;
    EXPECT_EQ(got, r.expected);
  }
}

// Classic: message 31 for any invalid text; otherwise the message of the
// check F5 shares, naming the field. Either way the map stays closed.
TEST_F(OpeningTest, InvalidCoordinatesGiveTheirMessageAndStayInTextMode) {
  for (const bool classic : {true, false}) {
    typeCoordinates("1 2", "11", "00", "45", "28", "00");
    setFieldText(ui, FieldName, "MILANO");
    showMap(ds, ui, classic);
    EXPECT_EQ(graphics.opens, 0);
    EXPECT_EQ(trimBlanks(fieldText(ui, FieldMessage)),
              Text(classic ? "Coordinate mancanti o errate" : "Gradi di longitudine: 5-23"));
    EXPECT_EQ(trimBlanks(fieldText(ui, FieldName)), Text("MILANO"));
    EXPECT_EQ(fieldText(ui, FieldLonDegrees), Text("1 2"));
    EXPECT_EQ(console.keysRead, 0);
  }
}

// Offsets of the window's edges for typed points: the point's lattice cell
// is the middle one of 3 x 3.
TEST_F(OpeningTest, TheCentreSnapsToTheMiddleOfItsCell) {
  struct Row {
    int latDeg, latMin, latSec, lonDeg, lonMin, lonSec;
    uint16_t southLat, westLon;
  } rows[] = {
      // 45 28 N 9 11 E: 45 25 00 to 45 32 30 N, 9 05 to 9 20 E.
      {45, 28, 0, 9, 11, 0, latOffsetOf(45, 25, 0), lonOffsetOf(9, 5, 0)},
      // 41 54 59 and 41 52 30 share a band; 41 52 29 is one band south.
      {41, 54, 59, 12, 0, 0, latOffsetOf(41, 50, 0), lonOffsetOf(11, 55, 0)},
      {41, 52, 30, 12, 4, 59, latOffsetOf(41, 50, 0), lonOffsetOf(11, 55, 0)},
      {41, 52, 29, 12, 5, 0, latOffsetOf(41, 47, 30), lonOffsetOf(12, 0, 0)},
      // Minutes and seconds above 59 are carried: 44 61 00 is 45 01 00.
      {44, 61, 0, 8, 0, 75, latOffsetOf(44, 57, 30), lonOffsetOf(7, 55, 0)},
      // South of 35 N and west of 5 E wraps: the window of 36 25 47 N 18 14 46 E.
      {0, 0, 0, 0, 0, 0, static_cast<uint16_t>(75 - 126000 - 225),
       static_cast<uint16_t>(150 - 18000 - 450)},
  };
  for (const Row& r : rows) {
    openAt(r.latDeg, r.latMin, r.latSec, r.lonDeg, r.lonMin, r.lonSec);
    SCOPED_TRACE(std::to_string(r.latDeg) + ":" + std::to_string(r.latMin) + ":" +
                 std::to_string(r.latSec));
    EXPECT_EQ(ui.mapView.southLat, r.southLat);
    EXPECT_EQ(ui.mapView.northLat, static_cast<uint16_t>(r.southLat + 450));
    EXPECT_EQ(ui.mapView.westLon, r.westLon);
    EXPECT_EQ(ui.mapView.eastLon, static_cast<uint16_t>(r.westLon + 900));
    EXPECT_EQ(ui.mapView.cellCount, 3);
    EXPECT_EQ(ui.mapView.minPopulation, 0);
    EXPECT_FALSE(ui.mapView.pointMode);
  }
  openAt(0, 0, 0, 0, 0, 0);
  LatLonDms centre = offsetsToDms(ui.mapView.southLat + 225, ui.mapView.westLon + 450);
  EXPECT_EQ(centre.latDeg, 36);
  EXPECT_EQ(centre.latMin, 25);
  EXPECT_EQ(centre.latSec, 47);
  EXPECT_EQ(centre.lonDeg, 18);
  EXPECT_EQ(centre.lonMin, 14);
  EXPECT_EQ(centre.lonSec, 46);
}

TEST_F(OpeningTest, TheMapAreaFollowsTheCentreLatitude) {
  openAt(45, 28, 0, 9, 11, 0);
  EXPECT_EQ(ui.mapView.frameHeight, 369);
  EXPECT_EQ(ui.mapView.frameWidth, 518);
  EXPECT_EQ(ui.mapView.frameTop, 55);
  EXPECT_EQ(ui.mapView.frameLeft, 61);
  EXPECT_DOUBLE_EQ(ui.mapView.pixelAspect, 1.0);
  EXPECT_DOUBLE_EQ(ui.mapView.kmPerDegreeLat, 111);
  // Far north the area is narrower, far south wider; it always fits.
  openAt(47, 4, 0, 12, 0, 0);
  EXPECT_NEAR(ui.mapView.frameWidth, 503, 2);
  openAt(35, 0, 0, 12, 0, 0);
  EXPECT_NEAR(ui.mapView.frameWidth, 605, 2);
  EXPECT_EQ(ui.mapView.frameLeft, (640 - ui.mapView.frameWidth) / 2);
}

TEST_F(OpeningTest, TheProjectionPutsTheWindowEdgesOnTheMapArea) {
  openAt(45, 28, 0, 9, 11, 0);
  const MapState& v = ui.mapView;
  EXPECT_EQ(mapX(ui.mapView, v.westLon), 61);
  EXPECT_EQ(mapX(ui.mapView, v.eastLon), 61 + 518);
  EXPECT_EQ(mapX(ui.mapView, v.westLon + 450), 61 + 259);
  EXPECT_EQ(mapX(ui.mapView, v.westLon + 1), 62);  // 518 / 900 = 0.58 rounds up
  EXPECT_EQ(mapY(ui.mapView, v.southLat), 424);
  EXPECT_EQ(mapY(ui.mapView, v.northLat), 55);
  EXPECT_EQ(mapY(ui.mapView, v.southLat + 225), 480 - (55 + 185) - 1);  // 184.5 rounds away
  // Positions outside the window wrap as signed 16-bit values: one second
  // west of the window is 65535 seconds east of its west edge.
  EXPECT_EQ(mapX(ui.mapView, v.westLon - 1), 61 + 37719 - 65536);
  EXPECT_EQ(mapY(ui.mapView, v.southLat - 1), 480 - static_cast<int16_t>(55 + 53739) - 1);
}

}  // namespace
