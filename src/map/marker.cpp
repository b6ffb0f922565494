// The marker of the typed point, its place line and the edge hint.
#include "map/marker.h"

#include <algorithm>

#include "data/format.h"
#include "map/graphics.h"

namespace {

constexpr uint8_t White = 15;
constexpr char DegreeSign = '\xF8';  // code page 437
constexpr int BitmapAdvance = 8;     // the small bitmap font's characters

// The marker's centre, when the window holds the typed point.
std::optional<std::pair<int, int>> markCentre(const MapState& v) {
  if (v.classic || !v.marked) return std::nullopt;
  // The comparisons below are plain unsigned ones and hold only while west < east and south <
  // north, so a window that wraps shows no marker.
  if (v.eastLon <= v.westLon || v.northLat <= v.southLat) return std::nullopt;  // wraps round
  if (v.markLon < v.westLon || v.markLon >= v.eastLon || v.markLat < v.southLat ||
      v.markLat >= v.northLat)
    return std::nullopt;
  return std::pair<int, int>{mapX(v, v.markLon), mapY(v, v.markLat)};
}

// Degrees are promoted to int by to_string, so they come out as digits and not as a character.
std::string dmsText(uint8_t deg, uint8_t min, uint8_t sec, char hemisphere) {
  std::string t = std::to_string(deg);
  t += DegreeSign;
  t += std::string(twoDigits(min).view()) + "'" + std::string(twoDigits(sec).view()) + "''";
  t += hemisphere;
  return t;
}

}  // namespace

std::optional<PixelBox> markerBox(const MapState& v) {
  std::optional<std::pair<int, int>> c = markCentre(v);
  if (!c) return std::nullopt;
  // One pixel wider at each side than the arms, since the cross is drawn twice, the second time
  // one pixel to the right. For centre (320, 240) the box is 314..326 by 235..245.
  return PixelBox{c->first - MarkerReach - 1, c->second - MarkerReach, c->first + MarkerReach + 1,
                  c->second + MarkerReach};
}

void drawMarker(Graphics& g, const MapState& v) {
  std::optional<std::pair<int, int>> c = markCentre(v);
  if (!c) return;
  const auto [x, y] = *c;
  const int r = MarkerReach;
  setDrawColor(g, MarkerColour);
  for (int dx = 0; dx <= 1; ++dx) {  // two pixels thick
    drawLine(g, x - r + dx, y - r, x + r + dx, y + r);
    drawLine(g, x - r + dx, y + r, x + r + dx, y - r);
  }
  // Later drawing relies on the colour being white again.
  setDrawColor(g, White);
}

std::string placeLine(const MapState& v, int maxWidth) {
  if (v.classic || !v.marked) return {};
  LatLonDms dms = offsetsToDms(v.markLat, v.markLon);
  const std::string point = dmsText(dms.latDeg, dms.latMin, dms.latSec, 'N') + " " +
                            dmsText(dms.lonDeg, dms.lonMin, dms.lonSec, 'E');
  const int room = maxWidth / BitmapAdvance;
  // The coordinates are never cut: if they don't fit whole, the line is empty.
  if (static_cast<int>(point.size()) > room) return {};
  std::string name = v.markName;
  const int nameRoom = room - static_cast<int>(point.size()) - 2;
  // Below 4 characters the name is dropped. This also covers a negative nameRoom, which would turn
  // into a huge length in substr.
  if (nameRoom < 4) name.clear();
  // With maxWidth 240 there is room for 30 characters; a 23-character point leaves 5, so "Milano"
  // becomes "Mila." and the line fills all 30.
  if (static_cast<int>(name.size()) > nameRoom && !name.empty())
    name = name.substr(0, static_cast<std::size_t>(nameRoom - 1)) + ".";
  return name.empty() ? point : name + "  " + point;
}

bool markNearEdge(const MapState& v) {
  std::optional<std::pair<int, int>> c = markCentre(v);
  if (!c) return false;
  // The halves are exact for an odd cell count (900 / 2 = 450), so equality with the opening
  // centre is a sound test after a zoom about it.
  const int centreLon = static_cast<uint16_t>(v.westLon + (v.eastLon - v.westLon) / 2);
  const int centreLat = static_cast<uint16_t>(v.southLat + (v.northLat - v.southLat) / 2);
  if (centreLon != v.openLon || centreLat != v.openLat) return false;  // panned away
  // For a 549x369 frame the margins are 54 and 36 pixels: true for x below 54 or from 495, and for
  // y below 36 or from 333, both counted from the frame's corner.
  const int edgeX = v.frameWidth / 10, edgeY = v.frameHeight / 10;
  const int x = c->first - v.frameLeft, y = c->second - v.frameTop;
  return x < edgeX || x >= v.frameWidth - edgeX || y < edgeY || y >= v.frameHeight - edgeY;
}
