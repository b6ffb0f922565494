// Whole map screens of the real data, compared pixel for pixel with PNGs
// reviewed by eye (tests/map/golden). TERRIX_UPDATE_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "commands/language_command.h"
#include "data/records.h"
#include "map/map_view.h"
#include "map/position_text.h"
#include "map_fixture.h"
#include "raster/png_writer.h"

namespace {

const std::string GoldenDir = std::string(TERRIX_SOURCE_DIR) + "/tests/map/golden";

// One whole map screen: where it opens, the keys pressed before Esc, the
// name language, whether the small names are the classic scaled strokes or
// the small face, and the PNG it must equal.
struct GoldenScreen {
  const char* what;
  const char* lat;
  const char* lon;
  const char* keys;
  bool german;
  bool classic;
  const char* png;
};

void PrintTo(const GoldenScreen& s, std::ostream* os) {
  *os << s.what;
}

const GoldenScreen Screens[] = {
    // The classic pictures.
    {"MilanoThreeCells", "45:28:00", "9:11:00", "", false, true, "milano.png"},
    {"MilanoNineCells", "45:28:00", "9:11:00", "xxx", false, true, "milano-9-cells.png"},
    {"BolzanoFiveCellsInGerman", "46:29:54", "11:21:14", "x", true, true, "bolzano-german.png"},
    {"RomaOneCellInPoints", "41.8931", "12.4828", "zP", false, true, "roma-1-cell-points.png"},
    {"NapoliFifteenCellsPointsAbove10000", "40:51:00", "14:15:00", "xxxxxx+++p", false, true,
     "napoli-15-cells.png"},
    // The small face where names are drawn below their normal size.
    {"MilanoNineCellsSmallFace", "45:28:00", "9:11:00", "xxx", false, false,
     "milano-9-cells-small-face.png"},
    {"NapoliFifteenCellsSmallFace", "40:51:00", "14:15:00", "xxxxxx+++p", false, false,
     "napoli-15-cells-small-face.png"},
};

class GoldenTest : public MapTest, public ::testing::WithParamInterface<GoldenScreen> {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    ASSERT_TRUE(builtDataFilesPresent());
    openRecordFiles(builtDataDir());
  }

  // The map of lat/lon after keys, as terrix-data map draws it.
  void render(const GoldenScreen& s) {
    writeCoordinateFields(*parseCoordinateText(s.lat, 2), *parseCoordinateText(s.lon, 3));
    NameLanguage = s.german ? LanguageGerman : LanguageItalian;
    graphics.raster.classicGlyphs = s.classic;
    console.marking = false;
    console.pushKeys(*mapKeyScript(s.keys));
    console.pushKey(27);
    showMap();
  }

  void compareWith(const std::string& name) {
    std::string path = GoldenDir + "/" + name;
    std::string error;
    if (std::getenv("TERRIX_UPDATE_GOLDEN") != nullptr) {
      ASSERT_TRUE(writePng(raster(), path, &error)) << error;
    }
    Raster golden;
    ASSERT_TRUE(readPng(path, golden, &error)) << error;
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < RasterHeight; ++y)
      for (int x = 0; x < RasterWidth; ++x)
        if (golden.at(x, y) != raster().at(x, y) && differing++ == 0) {
          firstX = x;
          firstY = y;
        }
    EXPECT_EQ(differing, 0) << name << ": first difference at (" << firstX << ", " << firstY << ")";
  }
};

TEST_P(GoldenTest, ScreenEqualsItsPng) {
  render(GetParam());
  compareWith(GetParam().png);
}

INSTANTIATE_TEST_SUITE_P(Screens, GoldenTest, ::testing::ValuesIn(Screens),
                         [](const ::testing::TestParamInfo<GoldenScreen>& screen) {
                           return std::string(screen.param.what);
                         });

}  // namespace
