// The PNG writer and reader: round trip, the file's format, atomic
// replacement, failures that leave no file, and what the reader refuses.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "raster/png_writer.h"
#include "raster/raster_test_util.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// The tests write rasters with writePng into a scratch directory, then judge the result by reading
// it back with readPng, by looking at raw bytes and by listing the directory. The listing matters
// because it also reveals leftover temporary files. Files made directly through libpng, or cut
// short by hand, probe what the reader accepts.
class PngFiles : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running. With an empty path, dir / name would be
  // a relative path and the files would land in the working directory.
  void SetUp() override { ASSERT_FALSE(scratch.path.empty()); }

  // Directory order is unspecified. The callers expect exactly one name; a comparison with several
  // would have to sort first.
  std::vector<std::string> filesInDir() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    return names;
  }

  ScratchDir scratch;
  // Members are initialised in declaration order, so dir must stay below scratch, whose path it
  // copies.
  const fs::path dir{scratch.path};
};

// Every colour, in lines, a rectangle and text, so both nibbles of a byte vary.
std::unique_ptr<Raster> colourfulRaster() {
  auto r = blankRaster();
  for (int c = 0; c < 16; ++c) {
    r->drawColor = static_cast<uint8_t>(c);
    rasterLine(*r, c, 0, c + 300, 479);
    // Each rectangle lies one pixel inside the one before, so none overwrites another: colour 0
    // spans (400,10)-(600,200) and colour 15 spans (415,25)-(585,185).
    rasterRectangle(*r, 400 + c, 10 + c, 600 - c, 200 - c);
    rasterText(*r, 8 * c, 300 + c, "Az");
  }
  // The very last pixel, which at four bits a pixel is the low nibble of the last row's final
  // byte.
  rasterPutPixel(*r, 639, 479, 7);
  return r;
}

// A file that can't be opened gives an empty vector, not an error.
std::vector<unsigned char> fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(PngFiles, RoundTripGivesIdenticalPixels) {
  auto written = colourfulRaster();
  std::string error;
  const std::string path = dir / "screen.png";
  ASSERT_TRUE(writePng(*written, path, &error)) << error;
  auto read = blankRaster();
  read->drawColor = 4;
  ASSERT_TRUE(readPng(path, *read, &error)) << error;
  EXPECT_TRUE(read->pixels == written->pixels);
  EXPECT_EQ(read->drawColor, 4);  // only the pixels are read
  // the header: 640x480, bit depth 4, colour type 3 (palette); 16 palette entries
  auto bytes = fileBytes(path);
  ASSERT_GT(bytes.size(), 33u);
  // Big-endian sizes: 2 * 256 + 128 = 640 and 1 * 256 + 224 = 480. They start at byte 16, after
  // the 8-byte signature and the chunk's 4-byte length and 4-byte type.
  const unsigned char ihdr[] = {0, 0, 2, 128, 0, 0, 1, 224, 4, 3};
  EXPECT_TRUE(std::equal(ihdr, ihdr + 10, bytes.begin() + 16));
  // The palette chunk holds 16 * 3 = 48 bytes. Finding it at byte 33, after 8 signature bytes and
  // a 25-byte header chunk, shows that nothing stands between the two.
  const unsigned char plte[] = {0, 0, 0, 48, 'P', 'L', 'T', 'E'};
  EXPECT_TRUE(std::equal(plte, plte + 8, bytes.begin() + 33));
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"screen.png"});  // no temporary left
}

TEST_F(PngFiles, ReplacesAnExistingFileWhole) {
  // The old content is no PNG, so a successful read shows that the picture took its place.
  const std::string path = dir / "screen.png";
  { std::ofstream(path) << std::string(100000, 'x'); }
  auto r = colourfulRaster();
  std::string error;
  ASSERT_TRUE(writePng(*r, path, &error)) << error;
  auto read = blankRaster();
  ASSERT_TRUE(readPng(path, *read, &error)) << error;
  EXPECT_TRUE(read->pixels == r->pixels);
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"screen.png"});
}

TEST_F(PngFiles, UnwritablePathFailsWithOneLineAndNoFile) {
  { std::ofstream(dir / "plain-file") << "not a directory"; }
  // In turn: the parent is missing, the parent is a plain file, and the path names a directory.
  const std::vector<std::string> paths = {
      (dir / "missing-dir" / "x.png").string(),
      (dir / "plain-file" / "x.png").string(),
      (dir).string() + "/",
  };
  auto r = colourfulRaster();
  for (const auto& path : paths) {
    SCOPED_TRACE(path);
    std::string error;
    EXPECT_FALSE(writePng(*r, path, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // The last path exists as a directory, so existence alone would be no sign of a written file.
    EXPECT_FALSE(fs::exists(path) && fs::is_regular_file(path));
  }
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"plain-file"});
}

// Writes a PNG that writePng would never write, through libpng's simple API.
void writeForeignPng(const std::string& path, int width, int height, bool palette,
                     uint8_t firstColourRed) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  std::vector<uint8_t> colormap;
  for (const Rgb& c : StandardPalette) colormap.insert(colormap.end(), {c.r, c.g, c.b});
  // Changing one component of one entry is enough to make the palette a foreign one.
  colormap[0] = firstColourRed;
  // Filled with 1: colour index 1 in a palette image, or the value of each component in an RGB
  // one.
  std::vector<uint8_t> buffer(static_cast<size_t>(width) * height * (palette ? 1 : 3), 1);
  image.format = palette ? PNG_FORMAT_RGB_COLORMAP : PNG_FORMAT_RGB;
  image.colormap_entries = palette ? 16 : 0;
  // A failed ASSERT returns from this helper only; the calling test carries on.
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, buffer.data(), 0,
                                      palette ? colormap.data() : nullptr))
      << image.message;
}

TEST_F(PngFiles, ReaderRefusesAnythingButOurOwnFormat) {
  const std::string good = dir / "good.png";
  auto r = colourfulRaster();
  std::string error;
  ASSERT_TRUE(writePng(*r, good, &error)) << error;
  // The first 200 bytes reach past the header and palette, which end at byte 93, so the cut falls
  // later in the file.
  auto bytes = fileBytes(good);
  {
    std::ofstream(dir / "truncated.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), 200);
  }
  { std::ofstream(dir / "text.png") << "hello, not a PNG at all"; }
  writeForeignPng(dir / "small.png", 10, 10, true, 0);
  writeForeignPng(dir / "rgb.png", 640, 480, false, 0);
  writeForeignPng(dir / "other-palette.png", 640, 480, true, 0x12);
  writeForeignPng(dir / "standard-palette.png", 640, 480, true, 0);
  const std::vector<std::string> refused = {"truncated.png", "text.png",          "small.png",
                                            "rgb.png",       "other-palette.png", "no-such.png"};
  for (const auto& name : refused) {
    SCOPED_TRACE(name);
    auto out = blankRaster();
    // The fill value shows up any pixel that a failed read has changed.
    out->pixels.fill(9);
    // Without this, a message left from the previous name would satisfy the check for a new one.
    error.clear();
    EXPECT_FALSE(readPng(dir / name, *out, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_TRUE(
        std::all_of(out->pixels.begin(), out->pixels.end(), [](uint8_t p) { return p == 9; }));
  }
  // A palette image of the standard colours at another bit depth is read.
  auto out = blankRaster();
  EXPECT_TRUE(readPng(dir / "standard-palette.png", *out, &error)) << error;
  // Index 1 is what writeForeignPng filled the image with; a blank raster would give 0.
  EXPECT_EQ(out->at(320, 240), 1);
}

}  // namespace
