// Shared test fixture of the map: a memory console and graphics screen, the
// main form, small generated record files, and text-pixel comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/console.h"
#include "map/graphics.h"
#include "map/map_view.h"
#include "platform/memory/memory_console.h"
#include "raster/raster.h"
#include "support/program_test.h"

// A console that tells the map's redraws apart: at every key it reads it
// marks pixel (0, 0), which each redraw clears again. redraws counts the
// frames drawn before keys were read; after the map ends, lastKeyRedrawn
// says whether anything was drawn after the last key.
class RedrawCountingConsole : public MemoryConsole {
 public:
  uint8_t readKey() override;
  bool redrawnSinceLastKey() const;
  int redraws = 0;
  bool marking = true;           // false: leave the framebuffer as the map drew it
  Graphics* graphics = nullptr;  // the screen the map draws on
  static constexpr uint8_t Marker = 4;
};

// The offsets of a degrees-minutes-seconds latitude and longitude.
uint16_t latOffsetOf(int deg, int min, int sec);
uint16_t lonOffsetOf(int deg, int min, int sec);

class MapTest : public ProgramTestWith<RedrawCountingConsole> {
 protected:
  void SetUp() override;

  // Writes terrix.nom and terrix.coo of towns, ordered and linked as the
  // builder does (coordinate records by latitude), and opens them.
  void useTowns(const std::vector<Place>& towns, const RecordDamage& damage = {});
  // The six coordinate fields, as typed.
  void typeCoordinates(const char* lonDeg, const char* lonMin, const char* lonSec,
                       const char* latDeg, const char* latMin, const char* latSec);
  // ui.mapView opened as showMap opens it from typed values, on 640x480.
  void openAt(int latDeg, int latMin, int latSec, int lonDeg, int lonMin, int lonSec);
  // The same window with cells lattice cells across (odd, 1..15).
  void setCells(int cells);

  const Raster& raster() const { return graphics.raster; }
  int whiteCount(int x1, int y1, int x2, int y2) const;  // inclusive box
};

struct TextStyle {
  FontId font;
  int size;
  int multX = 1, divX = 1, multY = 1, divY = 1;
};

// The styles the map draws its texts in.
constexpr TextStyle TitleStyle{FontId::Bitmap, 4};
constexpr TextStyle SmallBitmapStyle{FontId::Bitmap, 1};
constexpr TextStyle LabelStyle{FontId::SmallStroked, 4, 2, 3, 1, 1};
constexpr TextStyle NameStyle{FontId::SmallStroked, 4};
constexpr TextStyle SmallNameStyle{FontId::SmallStroked, 4, 2, 3, 2, 3};

// Success when every pixel that the raster draws for text at (x, y) in style
// is white in r, and the text draws at least one pixel.
::testing::AssertionResult textDrawnAt(const Raster& r, int x, int y, std::string_view cp437,
                                       TextStyle style);
int textWidthIn(std::string_view cp437, TextStyle style);
