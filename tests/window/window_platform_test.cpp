// WindowPlatform on SDL's offscreen video driver: keys, close, presentation.
#include "platform/window/window_platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

class WindowPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    platform = std::make_unique<WindowPlatform>();
    std::string error;
    ASSERT_TRUE(platform->open("test", &error)) << error;
    SDL_SetWindowSize(platform->window(), DisplayWidth, DisplayHeight);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ActiveConsole = platform.get();
    ActiveGraphics = platform.get();
  }
  void TearDown() override {
    ActiveConsole = nullptr;
    ActiveGraphics = nullptr;
    platform.reset();
    SDL_Quit();
  }

  static void pushKeyDown(SDL_Keycode key, uint16_t mods = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mods;
    SDL_PushEvent(&e);
  }
  static void pushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
  }
  static void pushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  }
  std::vector<uint8_t> readKeys(int n) {
    std::vector<uint8_t> out;
    for (int i = 0; i < n; ++i) out.push_back(platform->readKey());
    return out;
  }
  // The window's pixels as 0xRRGGBB.
  std::vector<uint32_t> windowPixels(int w, int h) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    EXPECT_EQ(SDL_RenderReadPixels(platform->renderer(), nullptr, SDL_PIXELFORMAT_RGB888, px.data(),
                                   w * 4),
              0)
        << SDL_GetError();
    for (uint32_t& p : px) p &= 0xFFFFFF;
    return px;
  }

  std::unique_ptr<WindowPlatform> platform;
};

uint32_t packed(const Rgb& c) {
  return (uint32_t{c.r} << 16) | (c.g << 8) | c.b;
}

TEST_F(WindowPlatformTest, KeyEventsGiveEachKeyOnce) {
  // A printable key sends a key-down and a text input: one character.
  pushKeyDown(SDLK_a);
  pushText("a");
  pushKeyDown(SDLK_F1);
  pushKeyDown(SDLK_TAB, KMOD_LSHIFT);
  pushKeyDown(SDLK_RETURN);
  pushKeyDown(SDLK_e);
  pushText("\xC3\xA8");  // è
  pushKeyDown(SDLK_c, KMOD_LCTRL);
  EXPECT_EQ(readKeys(8), (std::vector<uint8_t>{'a', 0, 59, 0, 15, 13, 0x8A, 3}));
  EXPECT_FALSE(platform->keyWaiting());
}

TEST_F(WindowPlatformTest, ClosingDeliversEscAndEnterUntilTheEnd) {
  pushText("x");
  pushQuit();
  pushText("y");  // typed after the close: void
  EXPECT_TRUE(platform->keyWaiting());
  EXPECT_TRUE(platform->closeRequested());
  EXPECT_EQ(readKeys(5), (std::vector<uint8_t>{27, 13, 27, 13, 27}));
  EXPECT_TRUE(platform->keyWaiting());
}

TEST_F(WindowPlatformTest, ClosingKeepsAnAnnouncedScanCode) {
  pushKeyDown(SDLK_F10);
  EXPECT_EQ(platform->readKey(), 0);
  pushQuit();
  EXPECT_EQ(readKeys(3), (std::vector<uint8_t>{68, 27, 13}));
}

TEST_F(WindowPlatformTest, ClosingEndsALineBeingRead) {
  moveCursor(1, 25);
  pushText("12");
  pushKeyDown(SDLK_ESCAPE);
  pushKeyDown(SDLK_RETURN);
  EXPECT_EQ(readLine().str(), "12");  // Esc means nothing in a line ...
  pushText("7");
  pushQuit();
  readLine();  // ... but a close request still ends it
  EXPECT_TRUE(platform->closeRequested());
}

TEST_F(WindowPlatformTest, GraphicsScreenIsShownPixelForPixel) {
  openGraphics(VgaDriver, VgaHiMode, "");
  ASSERT_EQ(graphicsResult(), 0);
  for (int y = 0; y < RasterHeight; ++y)
    for (int x = 0; x < RasterWidth; ++x)
      platform->raster.pixels[y * RasterWidth + x] = static_cast<uint8_t>((x ^ y) % 16);
  pushText("k");
  EXPECT_EQ(platform->readKey(), 'k');  // presents before it returns
  const std::vector<uint32_t> px = windowPixels(DisplayWidth, DisplayHeight);
  for (int y = 0; y < RasterHeight; ++y)
    for (int x = 0; x < RasterWidth; ++x)
      ASSERT_EQ(px[y * DisplayWidth + x], packed(StandardPalette[(x ^ y) % 16])) << x << "," << y;
  closeGraphics();
  EXPECT_FALSE(platform->graphicsShown());
}

TEST_F(WindowPlatformTest, WideWindowIsLetterboxed) {
  SDL_SetWindowSize(platform->window(), 800, 480);
  openGraphics(VgaDriver, VgaHiMode, "");
  platform->raster.pixels.fill(15);
  pushText("k");
  platform->readKey();
  const std::vector<uint32_t> px = windowPixels(800, 480);
  for (int y : {0, 240, 479}) {
    EXPECT_EQ(px[y * 800 + 79], 0x000000u) << y;
    EXPECT_EQ(px[y * 800 + 80], 0xFFFFFFu) << y;
    EXPECT_EQ(px[y * 800 + 719], 0xFFFFFFu) << y;
    EXPECT_EQ(px[y * 800 + 720], 0x000000u) << y;
  }
}

TEST_F(WindowPlatformTest, TextScreenIsShownStretchedToFourToThree) {
  // Row 1 white-on-blue, row 2 black-on-green: 16 source lines each, 19.2
  // lines on the screen, so row 2 starts at line 19 or 20 of the window.
  setCurrentAttribute(0x1F);
  clearScreen();
  moveCursor(1, 2);
  setCurrentAttribute(0x20);
  writeText(std::string(80, ' '));
  moveCursor(1, 25);
  pushText("k");
  platform->readKey();
  const std::vector<uint32_t> px = windowPixels(DisplayWidth, DisplayHeight);
  const uint32_t blue = packed(StandardPalette[1]), green = packed(StandardPalette[2]);
  EXPECT_EQ(px[0], blue);
  EXPECT_EQ(px[18 * DisplayWidth + 320], blue);
  EXPECT_EQ(px[20 * DisplayWidth + 320], green);
  EXPECT_EQ(px[36 * DisplayWidth + 639], green);
  EXPECT_EQ(px[40 * DisplayWidth + 639], blue);  // row 3 starts at 38.4
}

TEST_F(WindowPlatformTest, OnlyTheGraphicsModeOfTheMapOpens) {
  openGraphics(VgaDriver, 0, "");
  EXPECT_NE(graphicsResult(), 0);
  EXPECT_FALSE(platform->graphicsShown());
  EXPECT_FALSE(graphicsErrorText(graphicsResult()).empty());
}

}  // namespace
