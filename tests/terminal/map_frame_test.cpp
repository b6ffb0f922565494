// Tests of the map in a terminal: choosing the mode, where the picture goes
// (always 4:3), and the bytes of a frame in each mode.
#include "platform/terminal/map_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/terminal/map_mode.h"
#include "raster/png_writer.h"
#include "support/scratch_dir.h"

namespace {

Raster filledRaster(uint8_t colour) {
  Raster r;
  r.pixels.fill(colour);
  return r;
}

int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(MapMode, NamesAndChoice) {
  EXPECT_EQ(parseMapMode("symbols"), MapMode::Symbols);
  EXPECT_EQ(parseMapMode("sixel"), MapMode::Sixel);
  EXPECT_EQ(parseMapMode("kitty"), MapMode::Kitty);
  EXPECT_EQ(parseMapMode("iterm2"), MapMode::Iterm2);
  for (const char* bad : {"", "Sixel", "kitty ", "pixels", "iterm"})
    EXPECT_FALSE(parseMapMode(bad).has_value()) << bad;
  for (MapMode m : {MapMode::Symbols, MapMode::Sixel, MapMode::Kitty, MapMode::Iterm2})
    EXPECT_EQ(parseMapMode(mapModeName(m)), m);

  const PixelProtocols none, kitty{true, false, false}, sixel{false, true, false},
      iterm{false, false, true}, all{true, true, true}, sixelIterm{false, true, true};
  struct Case {
    std::optional<MapMode> forced;
    PixelProtocols protocols;
    int columns, rows;
    std::optional<MapMode> chosen;
  } cases[] = {
      {{}, none, 80, 25, MapMode::Symbols},
      {{}, none, 79, 25, std::nullopt},  // neither pixels nor room for symbols
      {{}, none, 80, 24, std::nullopt},
      {{}, kitty, 40, 10, MapMode::Kitty},
      {{}, sixel, 80, 24, MapMode::Sixel},
      {{}, iterm, 200, 60, MapMode::Iterm2},
      {{}, all, 80, 25, MapMode::Kitty},
      {{}, sixelIterm, 80, 25, MapMode::Sixel},
      {MapMode::Symbols, all, 120, 40, MapMode::Symbols},
      {MapMode::Symbols, all, 80, 24, std::nullopt},
      {MapMode::Sixel, none, 20, 10, MapMode::Sixel},
      {MapMode::Iterm2, kitty, 80, 25, MapMode::Iterm2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(chooseMapMode(c.forced, c.protocols, c.columns, c.rows), c.chosen)
        << c.columns << "x" << c.rows;
}

TEST(MapLayout, KnownTerminals) {
  struct Case {
    MapMode mode;
    int columns, rows, cellW, cellH;
    MapLayout expected;
  } cases[] = {
      // symbols: cells taken as 1:2, every row used
      {MapMode::Symbols, 80, 25, 0, 0, {MapMode::Symbols, 6, 0, 67, 25, 8, 16, 640, 480}},
      {MapMode::Symbols, 200, 60, 9, 18, {MapMode::Symbols, 20, 0, 160, 60, 8, 16, 640, 480}},
      {MapMode::Symbols, 80, 50, 0, 0, {MapMode::Symbols, 0, 10, 80, 30, 8, 16, 640, 480}},
      // sixel: shown pixel for pixel, last row kept free
      {MapMode::Sixel, 80, 25, 10, 20, {MapMode::Sixel, 8, 0, 64, 24, 10, 20, 640, 480}},
      {MapMode::Sixel, 80, 25, 0, 0, {MapMode::Sixel, 8, 0, 64, 24, 8, 16, 640, 480}},
      // kitty: the terminal scales; the canvas is capped
      {MapMode::Kitty, 80, 25, 10, 20, {MapMode::Kitty, 8, 0, 64, 24, 10, 20, 640, 480}},
      {MapMode::Kitty, 200, 60, 10, 20, {MapMode::Kitty, 21, 0, 157, 59, 4, 8, 640, 481}},
      {MapMode::Iterm2, 100, 30, 0, 0, {MapMode::Iterm2, 11, 0, 77, 29, 8, 16, 640, 482}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(planMapLayout(c.mode, c.columns, c.rows, c.cellW, c.cellH), c.expected)
        << mapModeName(c.mode) << " " << c.columns << "x" << c.rows;
}

TEST(MapLayout, PictureStaysFourThreeAndInsideTheTerminal) {
  for (MapMode mode : {MapMode::Symbols, MapMode::Sixel, MapMode::Kitty, MapMode::Iterm2})
    for (int columns : {1, 10, 79, 80, 81, 133, 200, 317})
      for (int rows : {2, 5, 24, 25, 40, 60, 99})
        for (int cellW : {0, 7, 10})
          for (int cellH : {0, 15, 22}) {
            const MapLayout l = planMapLayout(mode, columns, rows, cellW, cellH);
            SCOPED_TRACE(std::string(mapModeName(mode)) + " " + std::to_string(columns) + "x" +
                         std::to_string(rows) + " cells " + std::to_string(cellW) + "x" +
                         std::to_string(cellH));
            const int usableRows = mode == MapMode::Symbols ? rows : rows - 1;
            ASSERT_GE(l.columns, 1);
            ASSERT_GE(l.rows, 1);
            EXPECT_GE(l.left, 0);
            EXPECT_GE(l.top, 0);
            EXPECT_LE(l.left + l.columns, columns);
            EXPECT_LE(l.top + l.rows, usableRows);
            const bool known = cellW > 0 && cellH > 0 && mode != MapMode::Symbols;
            const double shownW = l.columns * (known ? cellW : AssumedCellWidth);
            const double shownH = l.rows * (known ? cellH : AssumedCellHeight);
            if (mode == MapMode::Symbols) {
              // 4:3 to the nearest cell, unless the terminal is too narrow for that
              EXPECT_EQ(l.sourceWidth, RasterWidth);
              EXPECT_EQ(l.sourceHeight, RasterHeight);
              if (l.columns < columns && l.rows < usableRows) ADD_FAILURE() << "room left";
              EXPECT_LE(std::abs(shownW * 3 - shownH * 4), 4.0 * AssumedCellHeight);
              continue;
            }
            EXPECT_LE(l.columns * l.cellWidth, MaxCanvasWidth);
            EXPECT_LE(l.rows * l.cellHeight, MaxCanvasHeight);
            if (mode != MapMode::Sixel && l.columns <= RasterWidth && l.rows <= RasterHeight) {
              EXPECT_LE(l.columns * l.cellWidth, RasterWidth);
              EXPECT_LE(l.rows * l.cellHeight, RasterHeight);
            }
            EXPECT_GE(l.sourceWidth, RasterWidth);
            EXPECT_GE(l.sourceHeight, RasterHeight);
            // The padded source has the shape of the cells it fills, as the
            // terminal shows them, so the framebuffer inside keeps 4:3.
            const double sourceShape = double(l.sourceWidth) / l.sourceHeight;
            EXPECT_NEAR(sourceShape, shownW / shownH, 2.0 / RasterHeight * sourceShape);
          }
}

TEST(MapFrame, SymbolsUseTheTerminalsSixteenColours) {
  MapFrameEncoder encoder;
  const MapLayout layout = planMapLayout(MapMode::Symbols, 80, 25, 0, 0);
  struct Case {
    uint8_t colour;
    int colours;
    const char* sgr;
  } cases[] = {
      {1, 16, "\x1b[0;34;44m"},   {15, 16, "\x1b[0;97;107m"}, {4, 16, "\x1b[0;31;41m"},
      {15, 8, "\x1b[0;1;37;47m"}, {0, 16, "\x1b[0;30;40m"},
  };
  for (const auto& c : cases) {
    const std::string out = encoder.encode(filledRaster(c.colour), layout, true, c.colours);
    EXPECT_EQ(count(out, c.sgr), layout.rows) << int(c.colour);  // one change a row
    EXPECT_EQ(count(out, "\x1b[0;"), layout.rows) << int(c.colour);
    EXPECT_EQ(out.substr(0, 5), "\x1b[1;7") << int(c.colour);  // row 1, column 7
    EXPECT_NE(out.find("\x1b[25;7H"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 4), "\x1b[0m");
    for (char b : out)  // nothing but Esc among the controls
      EXPECT_TRUE(static_cast<uint8_t>(b) >= 0x20 || b == '\x1b') << int(b);
  }
}

TEST(MapFrame, SymbolsShowALine) {
  Raster r = filledRaster(1);
  for (int x = 0; x < RasterWidth; ++x)
    for (int y = 236; y < 244; ++y) r.pixels[y * RasterWidth + x] = 15;  // a band across the middle
  MapFrameEncoder encoder;
  const MapLayout layout = planMapLayout(MapMode::Symbols, 80, 25, 0, 0);
  const std::string out = encoder.encode(r, layout, true, 16);
  EXPECT_NE(out.find("97"), std::string::npos);  // white appears
  const std::string ascii = encoder.encode(r, layout, false, 16);
  for (char b : ascii) EXPECT_TRUE(static_cast<uint8_t>(b) < 0x80) << "not ASCII";
}

TEST(MapFrame, PixelModesWriteTheirProtocol) {
  MapFrameEncoder encoder;
  const Raster r = filledRaster(1);
  {
    const MapLayout l = planMapLayout(MapMode::Kitty, 80, 25, 10, 20);
    const std::string out = encoder.encode(r, l);
    EXPECT_EQ(out.rfind(std::string(KittyDeleteAll), 0), 0u);  // the last frame goes first
    EXPECT_NE(out.find("\x1b[1;9H\x1b_Ga=T"), std::string::npos);
    EXPECT_NE(out.find("f=100,q=2,c=64,r=24"), std::string::npos);  // a PNG over 64x24 cells
  }
  {
    const MapLayout l = planMapLayout(MapMode::Sixel, 80, 25, 10, 20);
    const std::string out = encoder.encode(r, l);
    EXPECT_EQ(out.rfind("\x1b[1;9H\x1bP", 0), 0u);
    EXPECT_NE(out.find("\x1b\\"), std::string::npos);  // sixel data ends
    EXPECT_EQ(out.substr(out.size() - 4), "\x1b[0m");
  }
  {
    const MapLayout l = planMapLayout(MapMode::Iterm2, 80, 25, 10, 20);
    const std::string out = encoder.encode(r, l);
    EXPECT_EQ(out.rfind("\x1b[1;9H\x1b]1337;File=", 0), 0u);
  }
}

namespace {

std::string fromBase64(const std::string& digits) {
  static const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : digits) {
    if (c == '=') break;
    acc = (acc << 6) | static_cast<uint32_t>(alphabet.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

// The picture a kitty or iTerm2 frame carries, read back as pixels.
Raster pictureOf(const std::string& base64Png) {
  ScratchDir dir;
  writeFile(dir.file("frame.png"), fromBase64(base64Png));
  Raster back;
  std::string error;
  EXPECT_TRUE(readPng(dir.file("frame.png"), back, &error)) << error;
  return back;
}

Raster patternRaster() {
  Raster r;
  for (int y = 0; y < RasterHeight; ++y)
    for (int x = 0; x < RasterWidth; ++x)
      r.pixels[y * RasterWidth + x] = static_cast<uint8_t>((x / 7 + y / 5) % 16);
  return r;
}

}  // namespace

// Kitty and iTerm2 are sent the framebuffer as a PNG: what arrives is the
// very picture, pixel for pixel, and a small fraction of raw pixels.
TEST(MapFrame, KittyAndIterm2CarryTheFramebufferAsPng) {
  MapFrameEncoder encoder;
  const Raster r = patternRaster();
  {
    const std::string out = encoder.encode(r, planMapLayout(MapMode::Kitty, 80, 25, 10, 20));
    std::string digits;  // the payloads of every chunk, in order
    for (std::size_t at = out.find("\x1b_G", KittyDeleteAll.size()); at != std::string::npos;
         at = out.find("\x1b_G", at + 1)) {
      const std::size_t start = out.find(';', at) + 1, end = out.find("\x1b\\", at);
      digits += out.substr(start, end - start);
    }
    EXPECT_EQ(pictureOf(digits).pixels, r.pixels);
    EXPECT_LT(out.size(), 640u * 480u / 2);  // well below the raw pixels
  }
  {
    const std::string out = encoder.encode(r, planMapLayout(MapMode::Iterm2, 80, 25, 10, 20));
    const std::size_t start = out.find(':') + 1, end = out.find('\a');
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(pictureOf(out.substr(start, end - start)).pixels, r.pixels);
  }
}

namespace {

// A small sixel reader for what the encoder writes: raster attributes, colour
// definitions and selections, repeats, '$' and '-'. Returns the colour index
// of every pixel (255 where nothing was drawn).
std::vector<uint8_t> readSixel(const std::string& frame, int& width, int& height) {
  std::size_t i = frame.find('q') + 1;
  EXPECT_EQ(frame[i], '"');
  auto number = [&]() {
    int v = 0;
    while (i < frame.size() && frame[i] >= '0' && frame[i] <= '9') v = v * 10 + (frame[i++] - '0');
    return v;
  };
  ++i;
  number(), ++i, number(), ++i;  // pixel aspect
  width = number(), ++i, height = number();
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height, 255);
  int colour = 0, x = 0, top = 0;
  while (i < frame.size() && frame[i] != '\x1b') {
    const char c = frame[i];
    if (c == '#') {
      ++i;
      colour = number();
      if (frame[i] == ';')  // a definition: skip its four numbers
        for (int k = 0; k < 4; ++k) ++i, number();
      continue;
    }
    int repeat = 1;
    if (c == '!') {
      ++i;
      repeat = number();
    }
    const char s = frame[i++];
    if (s == '$') {
      x = 0;
    } else if (s == '-') {
      x = 0;
      top += 6;
    } else {
      for (int r = 0; r < repeat; ++r, ++x)
        for (int b = 0; b < 6; ++b)
          if (((s - 63) >> b) & 1)
            pixels[static_cast<std::size_t>(top + b) * width + x] = static_cast<uint8_t>(colour);
    }
  }
  return pixels;
}

}  // namespace

// Sixel carries the framebuffer's own colour indices, scaled to the cells by
// nearest pixel: read back, every pixel is the framebuffer's.
TEST(MapFrame, SixelCarriesTheFramebufferScaledToTheCells) {
  MapFrameEncoder encoder;
  const Raster r = patternRaster();
  for (auto [columns, rows] : {std::pair{80, 25}, std::pair{200, 60}}) {
    const MapLayout l = planMapLayout(MapMode::Sixel, columns, rows, 10, 20);
    const std::string out = encoder.encode(r, l);
    int width = 0, height = 0;
    const std::vector<uint8_t> got = readSixel(out, width, height);
    ASSERT_EQ(width, l.columns * l.cellWidth);
    ASSERT_EQ(height, l.rows * l.cellHeight);
    ASSERT_EQ(l.sourceWidth, RasterWidth);  // no padding at these shapes
    ASSERT_EQ(l.sourceHeight, RasterHeight);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint8_t want = r.at(x * RasterWidth / width, y * RasterHeight / height);
        if (got[static_cast<std::size_t>(y) * width + x] != want) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << columns << "x" << rows;
  }
}
