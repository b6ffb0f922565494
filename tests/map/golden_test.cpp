// Whole map screens of the real data, compared pixel for pixel with PNGs
// reviewed by eye (tests/map/golden). TERRIX_UPDATE_GOLDEN=1 rewrites them.
//
// The golden pictures are the map without the coast layer: drawn here with
// the coast file closed, and by terrix-data map --no-coast on the real data
// directory, which holds the coast file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "commands/language_command.h"
#include "data/coast_file.h"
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
    ds = openRecordFiles(builtDataDir());
    ds.coast = CoastFile{};
    ds.hasCoast = false;  // the pictures without the layer, as terrix-data map --no-coast
  }

  // The map of lat/lon after keys, as terrix-data map draws it.
  void render(const GoldenScreen& s) {
    writeCoordinateFields(ui, *parseCoordinateText(s.lat, 2), *parseCoordinateText(s.lon, 3));
    ui.nameLanguage = s.german ? LanguageGerman : LanguageItalian;
    graphics.raster.classicGlyphs = s.classic;
    console.marking = false;
    console.pushKeys(*mapKeyScript(s.keys));
    console.pushKey(27);
    showMap(ds, ui);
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

  // The screen as terrix-data map draws it on the built data, with options.
  void drawWithTerrixData(const GoldenScreen& s, const std::string& options, Raster& picture) {
    const std::string out = dir.file("map.png");
    std::string command = std::string(TERRIX_BINARY_DIR) + "/terrix-data map -d " + builtDataDir() +
                          " " + options + (s.german ? " --german" : "") + " --keys '" + s.keys +
                          "' -o " + out + " " + s.lat + " " + s.lon;
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::string error;
    ASSERT_TRUE(readPng(out, picture, &error)) << error;
  }

  static int differingPixels(const Raster& a, const Raster& b) {
    int differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
    return differing;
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

// The same pictures from the command line: --classic (and --no-coast, which
// it implies) draws each classic golden exactly, although the data
// directory holds the coast file.
TEST_F(GoldenTest, TerrixDataMapWithoutTheCoastDrawsThem) {
  ASSERT_TRUE(std::filesystem::exists(builtDataDir() + "/" + CoastFileName));
  int drawn = 0;
  for (const GoldenScreen& s : Screens) {
    if (!s.classic) continue;
    SCOPED_TRACE(s.what);
    Raster picture;
    for (const char* options : {"--classic", "--no-coast"}) {
      SCOPED_TRACE(options);
      drawWithTerrixData(s, options, picture);
      compare(picture, s.png, false);
    }
    ++drawn;
  }
  EXPECT_GT(drawn, 0);
}

// Without --no-coast the same command draws the coast of Napoli over it.
TEST_F(GoldenTest, TerrixDataMapDrawsTheCoastByDefault) {
  const GoldenScreen& napoli = Screens[6];
  ASSERT_FALSE(napoli.classic);
  Raster withCoast, golden;
  drawWithTerrixData(napoli, "", withCoast);
  std::string error;
  ASSERT_TRUE(readPng(GoldenDir + "/" + napoli.png, golden, &error)) << error;
  EXPECT_GT(differingPixels(withCoast, golden), 1000);
}

}  // namespace
