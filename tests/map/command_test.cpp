// terrix-data map, run as a program on a small generated data directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "map_fixture.h"
#include "raster/png_writer.h"

namespace {

class MapCommandTest : public MapTest {
 protected:
  // Runs terrix-data map with args; returns its exit status.
  int runMap(const std::string& args) {
    std::string command = std::string(TERRIX_BINARY_DIR) + "/terrix-data map -d " + dir.path + " " +
                          args + " 2>" + dir.path + "/stderr";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string out() const { return dir.file("map.png"); }
};

TEST_F(MapCommandTest, DrawsTheMapAfterTheKeys) {
  useTowns({{.name = "MILANO", .population = 800, .lat = 37725, .lon = 15150}});
  ASSERT_EQ(runMap("--no-coast --keys zP -o " + out() + " 45:28:00 9:11:00"), 0);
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
  ASSERT_EQ(runMap("--no-coast --keys Zp -o " + dir.file("same.png") + " 45.4667 9.1833"), 0);
  Raster same;
  ASSERT_TRUE(readPng(dir.file("same.png"), same, &error)) << error;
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
      "-o MAP 45:28 9:11 --texts",
  };
  for (std::string args : bad) {
    if (std::size_t at = args.find("MAP"); at != std::string::npos) args.replace(at, 3, out());
    EXPECT_EQ(runMap(args), 64) << args;
    EXPECT_FALSE(std::filesystem::exists(out())) << args;
  }
}

// A typed position must lie where the record files can hold one (the form's
// F10 wraps around instead); the edges of that range are drawn.
TEST_F(MapCommandTest, PositionsOutsideTheDataAreRefused) {
  useTowns({{.name = "MILANO", .population = 800, .lat = 37725, .lon = 15150}});
  struct Case {
    const char* position;
    int status;
    const char* message = "is outside the data's range";
  } cases[] = {
      {"95 9", 64},
      {"34:59:59 9", 64},
      {"53:12:16 9", 64},
      {"-5 9", 64},
      {"45 4:59:59", 64},
      {"45 23:12:16", 64},
      {"45 -9", 64},
      {"35:00:00 5:00:00", 0},
      {"53:12:15 23:12:15", 0},
      {"45:59:59 9", 0},
      {"45:99:99 9", 64, "minutes and seconds run from 0 to 59"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(out());
    EXPECT_EQ(runMap("-o " + out() + " " + c.position), c.status) << c.position;
    EXPECT_EQ(std::filesystem::exists(out()), c.status == 0) << c.position;
    if (c.status != 0) {
      std::ifstream err(dir.file("stderr"));
      std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
      EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
  }
}

// --texts lists the frame's texts in drawing order, each with the box of the
// pixels it set; a name at 1 cell in the stroked font, at 9 in the small face
// (or, with --no-coast, as scaled strokes).
TEST_F(MapCommandTest, ListsTheTextsOfTheFrameWithTheirBoxes) {
  useTowns({{.name = "MILANO", .population = 800, .lat = 37725, .lon = 15150}});
  struct Case {
    const char* keys;
    const char* scale;
  };
  for (Case c : {Case{"z", "1/1x1/1"}, Case{"xxx", "2/3x2/3"}, Case{"xxx --no-coast", "2/3x2/3"}}) {
    SCOPED_TRACE(c.keys);
    const std::string list = dir.file("texts.tsv");
    ASSERT_EQ(runMap(std::string("--keys ") + c.keys + " --texts " + list + " -o " + out() +
                     " 45:28:00 9:11:00"),
              0);
    Raster png;
    std::string error;
    ASSERT_TRUE(readPng(out(), png, &error)) << error;
    std::ifstream in(list);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "font\tsize\tscale\tx\ty\twidth\tleft\ttop\tright\tbottom\ttext");
    std::getline(in, line);
    EXPECT_EQ(line, "bitmap\t4\t1/1x1/1\t224\t10\t192\t228\t18\t411\t37\tTERRIX");
    int names = 0;
    while (std::getline(in, line)) {
      std::vector<std::string> f;
      std::stringstream fields(line);
      for (std::string v; std::getline(fields, v, '\t');) f.push_back(v);
      ASSERT_EQ(f.size(), 11u) << line;
      if (f[10] != "MILANO") continue;
      ++names;
      EXPECT_EQ(f[0], "stroked");
      EXPECT_EQ(f[2], c.scale);
      int x = std::stoi(f[3]), y = std::stoi(f[4]), width = std::stoi(f[5]);
      int left = std::stoi(f[6]), top = std::stoi(f[7]);
      int right = std::stoi(f[8]), bottom = std::stoi(f[9]);
      EXPECT_GE(left, x);
      EXPECT_LT(right, x + width);
      EXPECT_EQ(top, y);  // capitals start on the cap line
      EXPECT_LE(bottom, y + 7);
      EXPECT_EQ(png.at(left, top), 15);  // M's stem
      EXPECT_EQ(png.at(left, bottom), 15);
      // The box is tight: ink on its right and bottom edges too.
      bool rightInk = false, bottomInk = false;
      for (int py = top; py <= bottom; ++py) rightInk = rightInk || png.at(right, py) == 15;
      for (int px = left; px <= right; ++px) bottomInk = bottomInk || png.at(px, bottom) == 15;
      EXPECT_TRUE(rightInk && bottomInk) << line;
    }
    EXPECT_EQ(names, 1);
  }
}

}  // namespace
