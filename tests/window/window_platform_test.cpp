// WindowPlatform on SDL's offscreen video driver: keys, close, presentation.
#include "platform/window/window_platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "support/program_test.h"

namespace {

class WindowPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform = std::make_unique<WindowPlatform>();
    std::string error;
    ASSERT_TRUE(platform->open("test", &error)) << error;
    SDL_SetWindowSize(platform->window(), DisplayWidth, DisplayHeight);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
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
  static void pushClick(int x, int y, uint8_t button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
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
    SDL_Surface* surface = SDL_GetWindowSurface(platform->window());
    EXPECT_TRUE(surface != nullptr);
    EXPECT_EQ(surface->w, w);
    EXPECT_EQ(surface->h, h);
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    EXPECT_EQ(SDL_ConvertPixels(w, h, surface->format->format, surface->pixels, surface->pitch,
                                SDL_PIXELFORMAT_RGB888, px.data(), w * 4),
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
  pushKeyDown(SDLK_x, KMOD_LALT);  // Alt-X: no key, and its text is dropped
  pushText("x");
  pushKeyDown(SDLK_AT, KMOD_RALT);  // AltGr types
  pushText("@");
  EXPECT_EQ(readKeys(9), (std::vector<uint8_t>{'a', 0, 59, 0, 15, 13, 0x8A, 3, '@'}));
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
  moveCursor(*platform, 1, 25);
  pushText("12");
  pushKeyDown(SDLK_ESCAPE);
  pushKeyDown(SDLK_RETURN);
  EXPECT_EQ(readLine(*platform).str(), "12");  // Esc means nothing in a line ...
  pushText("7");
  pushQuit();
  readLine(*platform);  // ... but a close request still ends it
  EXPECT_TRUE(platform->closeRequested());
}

TEST_F(WindowPlatformTest, GraphicsScreenIsShownPixelForPixel) {
  openGraphics(*platform, VgaDriver, VgaHiMode, "");
  ASSERT_EQ(graphicsResult(*platform), 0);
  for (int y = 0; y < RasterHeight; ++y)
    for (int x = 0; x < RasterWidth; ++x)
      platform->raster.pixels[y * RasterWidth + x] = static_cast<uint8_t>((x ^ y) % 16);
  pushText("k");
  EXPECT_EQ(platform->readKey(), 'k');  // presents before it returns
  const std::vector<uint32_t> px = windowPixels(DisplayWidth, DisplayHeight);
  for (int y = 0; y < RasterHeight; ++y)
    for (int x = 0; x < RasterWidth; ++x)
      ASSERT_EQ(px[y * DisplayWidth + x], packed(StandardPalette[(x ^ y) % 16])) << x << "," << y;
  closeGraphics(*platform);
  EXPECT_FALSE(platform->graphicsShown());
}

// A left click on the shown map is the key ScanGraphicsClick and the pixels
// under the pointer; other clicks, and clicks while the form shows, are
// nothing; a click the map has not read goes with the map.
TEST_F(WindowPlatformTest, ClicksReachTheMapOnly) {
  pushClick(100, 100);  // the form: no click
  pushText("k");
  EXPECT_EQ(platform->readKey(), 'k');

  SDL_SetWindowSize(platform->window(), 1440, 960);  // scale 2, 80 pixels of border each side
  openGraphics(*platform, VgaDriver, VgaHiMode, "");
  pushClick(80 + 201, 101);  // framebuffer pixel 100, 50
  pushClick(300, 300, SDL_BUTTON_RIGHT);
  pushClick(40, 300);         // on the border
  pushClick(80 + 1279, 959);  // the last pixel
  EXPECT_EQ(readKeys(4), (std::vector<uint8_t>{0, ScanGraphicsClick, 0, ScanGraphicsClick}));
  GraphicsClick click;
  ASSERT_TRUE(platform->takeGraphicsClick(click));
  EXPECT_EQ(click.probe, (PixelBox{98, 48, 102, 52}));
  EXPECT_EQ(click.tag, -1);
  ASSERT_TRUE(platform->takeGraphicsClick(click));
  EXPECT_EQ(click.probe, (PixelBox{637, 477, 639, 479}));
  EXPECT_FALSE(platform->takeGraphicsClick(click));
  EXPECT_FALSE(platform->keyWaiting());

  pushClick(400, 400);
  pushText("q");
  EXPECT_TRUE(platform->keyWaiting());
  closeGraphics(*platform);
  EXPECT_EQ(platform->readKey(), 'q');
  EXPECT_FALSE(platform->takeGraphicsClick(click));
}

TEST_F(WindowPlatformTest, WideWindowIsLetterboxed) {
  SDL_SetWindowSize(platform->window(), 800, 480);
  openGraphics(*platform, VgaDriver, VgaHiMode, "");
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
  // Every window pixel is the text picture's pixel (x, y * 400 / 480), with
  // whatever cursor and blink phase the screen had when it was presented.
  for (int row = 1; row <= ScreenRows; ++row) {
    moveCursor(*platform, 1, row);
    setCurrentAttribute(*platform,
                        static_cast<uint8_t>((row % 8) << 4 | (15 - row % 16) | (row == 3) << 7));
    std::string text;
    for (int c = 0; c < ScreenColumns; ++c) text += static_cast<char>('0' + (row + c) % 75);
    writeText(*platform, text);
  }
  moveCursor(*platform, 5, 7);
  setCursorShape(*platform, 0, 15);
  // The first picture is sent whole, the next two only where they changed:
  // a written cell, then the other blink phase.
  for (int step = 0; step < 3; ++step) {
    if (step == 1) {
      moveCursor(*platform, 40, 12);
      writeText(*platform, "\xDB");
    }
    if (step == 2) SDL_Delay(BlinkHalfPeriodMs);
    pushText("k");
    platform->readKey();
    const std::vector<uint32_t> px = windowPixels(DisplayWidth, DisplayHeight);
    RgbImage want;
    renderTextScreen(platform->screen, platform->shownBlinkPhase(), want);
    for (int y = 0; y < DisplayHeight; ++y)
      for (int x = 0; x < DisplayWidth; ++x)
        ASSERT_EQ(px[y * DisplayWidth + x], packed(want.at(x, y * 400 / 480)))
            << "step " << step << " at " << x << "," << y;
  }
}

TEST_F(WindowPlatformTest, PollingForKeysShowsTheScreen) {
  // A caller that polls keyWaiting before it reads must see the screen.
  openGraphics(*platform, VgaDriver, VgaHiMode, "");
  platform->raster.pixels.fill(4);
  EXPECT_FALSE(platform->keyWaiting());
  EXPECT_FALSE(platform->keyWaiting());  // the second poll in a row waits a little
  EXPECT_EQ(windowPixels(DisplayWidth, DisplayHeight)[320 * DisplayWidth + 200],
            packed(StandardPalette[4]));
  pushKeyDown(SDLK_DELETE);
  EXPECT_TRUE(platform->keyWaiting());
  EXPECT_TRUE(platform->keyWaiting());  // nothing consumed
  EXPECT_EQ(readKeys(2), (std::vector<uint8_t>{0, 83}));
}

TEST_F(WindowPlatformTest, OnlyTheGraphicsModeOfTheMapOpens) {
  openGraphics(*platform, VgaDriver, 0, "");
  EXPECT_NE(graphicsResult(*platform), 0);
  EXPECT_FALSE(platform->graphicsShown());
  EXPECT_FALSE(graphicsErrorText(*platform, graphicsResult(*platform)).empty());
}

}  // namespace
