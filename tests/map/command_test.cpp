// terrix-data map, run as a program on a small generated data directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "map_fixture.h"
#include "raster/png_writer.h"

namespace {

class MapCommandTest : public MapTest {
 protected:
  // Runs terrix-data map with args; returns its exit status.
  int runMap(const std::string& args) {
    std::string command = std::string(TERRIX_BINARY_DIR) + "/terrix-data map -d " + dir + " " +
                          args + " 2>" + dir + "/stderr";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string out() const { return dir + "/map.png"; }
};

TEST_F(MapCommandTest, DrawsTheMapAfterTheKeys) {
  useTowns({Town{"MILANO", 37725, 15150, 800, 2}});
  ASSERT_EQ(runMap("--keys zP -o " + out() + " 45:28:00 9:11:00"), 0);
  Raster png;
  std::string error;
  ASSERT_TRUE(readPng(out(), png, &error)) << error;
  // One cell: no grid; point mode: the 3x3 outline at the centre (320, 239).
  EXPECT_EQ(png.at(5, 5), 1);
  EXPECT_EQ(png.at(60, 54), 15);
  EXPECT_EQ(png.at(321, 239), 15);
  EXPECT_EQ(png.at(320, 239), 1);
  EXPECT_EQ(png.at(320, 150), 1);
  int gridPixels = 0;
  for (int y = 55; y <= 424; ++y) gridPixels += png.at(234, y) == 15;
  EXPECT_EQ(gridPixels, 0);

  // Decimal degrees give the same map.
  ASSERT_EQ(runMap("--keys Zp -o " + dir + "/same.png 45.4667 9.1833"), 0);
  Raster same;
  ASSERT_TRUE(readPng(dir + "/same.png", same, &error)) << error;
  EXPECT_TRUE(png.pixels == same.pixels);
}

TEST_F(MapCommandTest, BadArgumentsWriteNoFile) {
  const char* bad[] = {
      "-o MAP 45:28:00 9:61x",
      "-o MAP 145:28:00 9:11:00",
      "-o MAP -0.5 9.18",
      "--keys zq -o MAP 45:28 9:11",
      "45:28 9:11",
      "-o MAP 45:28",
      "--keys -o MAP 45:28 9:11 12",
      "--bogus -o MAP 45:28 9:11",
  };
  for (std::string args : bad) {
    if (std::size_t at = args.find("MAP"); at != std::string::npos) args.replace(at, 3, out());
    EXPECT_EQ(runMap(args), 64) << args;
    EXPECT_FALSE(std::filesystem::exists(out())) << args;
  }
}

}  // namespace
