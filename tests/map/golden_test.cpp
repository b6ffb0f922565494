// Whole map screens of the real data, compared pixel for pixel with PNGs
// reviewed by eye (tests/map/golden). TERRIX_UPDATE_GOLDEN=1 rewrites them.
//
// The golden pictures are the map without the coast layer: drawn here with
// the coast file closed, and by terrix-data map --no-coast on the real data
// directory, which holds the coast file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "commands/language_command.h"
#include "data/coast_file.h"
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
    closeCoastFile();  // the pictures without the layer, as terrix-data map --no-coast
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

  void compareWith(const std::string& name) { compare(raster(), name, true); }

  static void compare(const Raster& drawn, const std::string& name, bool mayUpdate) {
    std::string path = GoldenDir + "/" + name;
    std::string error;
    if (mayUpdate && std::getenv("TERRIX_UPDATE_GOLDEN") != nullptr) {
      ASSERT_TRUE(writePng(drawn, path, &error)) << error;
    }
    Raster golden;
    ASSERT_TRUE(readPng(path, golden, &error)) << error;
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < RasterHeight; ++y)
      for (int x = 0; x < RasterWidth; ++x)
        if (golden.at(x, y) != drawn.at(x, y) && differing++ == 0) {
          firstX = x;
          firstY = y;
        }
    EXPECT_EQ(differing, 0) << name << ": first difference at (" << firstX << ", " << firstY << ")";
  }

  static int differingPixels(const Raster& a, const Raster& b) {
    int differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
    return differing;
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

// The same pictures from the command line: --no-coast draws each golden
// exactly, although the data directory holds the coast file; without it the
// coast of Napoli is drawn.
TEST_F(GoldenTest, TerrixDataMapWithoutTheCoastDrawsEveryGolden) {
  ASSERT_TRUE(std::filesystem::exists(RealData + "/" + CoastFileName));
  struct Row {
    const char* arguments;
    const char* golden;
  } rows[] = {
      {"45:28:00 9:11:00", "milano.png"},
      {"--keys xxx 45:28:00 9:11:00", "milano-9-cells.png"},
      {"--keys x --german 46:29:54 11:21:14", "bolzano-german.png"},
      {"--keys zP 41.8931 12.4828", "roma-1-cell-points.png"},
      {"--keys xxxxxx+++p 40:51:00 14:15:00", "napoli-15-cells.png"},
  };
  const std::string out = dir + "/map.png";
  auto draw = [&](const std::string& arguments, Raster& picture) {
    std::string command = std::string(TERRIX_BINARY_DIR) + "/terrix-data map -d " + RealData +
                          " -o " + out + " " + arguments;
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::string error;
    ASSERT_TRUE(readPng(out, picture, &error)) << error;
  };
  for (const Row& r : rows) {
    Raster picture;
    draw(std::string("--no-coast ") + r.arguments, picture);
    compare(picture, r.golden, false);
  }
  Raster withCoast, golden;
  draw(rows[4].arguments, withCoast);
  std::string error;
  ASSERT_TRUE(readPng(GoldenDir + "/" + rows[4].golden, golden, &error)) << error;
  EXPECT_GT(differingPixels(withCoast, golden), 1000);
}

}  // namespace
