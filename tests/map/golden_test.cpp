// Whole map screens of the real data, compared pixel for pixel with PNGs
// reviewed by eye (tests/map/golden). TERRIX_UPDATE_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "commands/language_command.h"
#include "data/records.h"
#include "map/map_view.h"
#include "map/position_text.h"
#include "map_fixture.h"
#include "raster/png_writer.h"

namespace {

const std::string RealData = std::string(TERRIX_BINARY_DIR) + "/data";
const std::string GoldenDir = std::string(TERRIX_SOURCE_DIR) + "/tests/map/golden";

class GoldenTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    if (!std::filesystem::exists(RealData + "/terrix.coo")) GTEST_SKIP() << "no real data";
    closeDataFiles();
    openNamesFile(RealData + "/terrix.nom");
    openCoordsFile(RealData + "/terrix.coo");
  }

  // The map of lat/lon after keys, as terrix-data map draws it.
  void render(const char* lat, const char* lon, const char* keys, bool german) {
    writeCoordinateFields(*parseCoordinateText(lat, 2), *parseCoordinateText(lon, 3));
    NameLanguage = german ? LanguageGerman : LanguageItalian;
    console.marking = false;
    console.pushKeys(*mapKeyScript(keys));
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

TEST_F(GoldenTest, MilanoThreeCells) {
  render("45:28:00", "9:11:00", "", false);
  compareWith("milano.png");
}

TEST_F(GoldenTest, MilanoNineCells) {
  render("45:28:00", "9:11:00", "xxx", false);
  compareWith("milano-9-cells.png");
}

TEST_F(GoldenTest, BolzanoFiveCellsInGerman) {
  render("46:29:54", "11:21:14", "x", true);
  compareWith("bolzano-german.png");
}

TEST_F(GoldenTest, RomaOneCellInPoints) {
  render("41.8931", "12.4828", "zP", false);
  compareWith("roma-1-cell-points.png");
}

TEST_F(GoldenTest, NapoliFifteenCellsPointsAbove10000) {
  render("40:51:00", "14:15:00", "xxxxxx+++p", false);
  compareWith("napoli-15-cells.png");
}

}  // namespace
