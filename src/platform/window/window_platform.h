// WindowPlatform: the text console and the graphics screen in one SDL window.
//
// The window shows either the 80x25 text screen (8x16 glyphs, 640x400
// stretched to 4:3) or, while graphics is open, the 640x480 framebuffer; it
// is resizable and keeps the 4:3 shape. Pictures are stretched in software
// into the window surface and only the part that changed is sent on: a
// blink phase change repaints one cell, not the window. Keys are queued as
// console bytes (a character, or 0 and a scan code). Nothing is drawn
// behind the core's back: the screen is presented by readKey, by keyWaiting
// when the core polls, and on each blink phase change while a key is awaited.
//
// While the map is shown a left click reaches it as the key
// ScanGraphicsClick, with the framebuffer pixels under the pointer.
//
// Closing the window ends the program as Esc does: from then on the console
// delivers Esc and Enter, alternately and without waiting, until the program
// returns (Esc ends the form and leaves the map; Enter ends a pending
// readLine, which ignores Esc, and is harmless in the form).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "forms/console.h"
#include "map/graphics.h"
#include "platform/window/window_keys.h"
#include "platform/window/window_render.h"

// Blink half period of the cursor and of blinking characters (about 2 Hz).
constexpr uint32_t BlinkHalfPeriodMs = 250;

class WindowPlatform : public Console, public Graphics {
 public:
  WindowPlatform() = default;
  ~WindowPlatform() override;
  WindowPlatform(const WindowPlatform&) = delete;
  WindowPlatform& operator=(const WindowPlatform&) = delete;

  // Starts SDL's video and opens the window, at the largest whole scale of
  // 640x480 that fits the desktop. False with *error set when there is no
  // display (SDL's screenless drivers count only when asked for by
  // SDL_VIDEODRIVER) or SDL fails.
  bool open(const char* title, std::string* error);

  // Console
  bool keyWaiting() override;
  uint8_t readKey() override;

  // Graphics
  void openGraphics(int driver, int mode, std::string_view directory) override;
  int graphicsResult() override { return result_; }
  void closeGraphics() override;
  bool takeGraphicsClick(GraphicsClick& click) override;

  // Handles one SDL event: keys to the queue, a close request, repaints.
  // Public so tests can feed events without a real keyboard.
  void handleEvent(const SDL_Event& event);

  bool graphicsShown() const { return graphicsOpen_; }
  bool closeRequested() const { return closing_; }
  bool shownBlinkPhase() const { return shownBlink_; }  // of the text picture shown
  SDL_Window* window() const { return window_; }

 private:
  bool blinkOn() const;
  uint32_t msToBlinkChange() const;
  void pumpEvents();
  void waitForEvent(int timeoutMs);
  void presentIfStale();
  void present();
  DisplayRect renderPicture(bool whole);
  void paint(SDL_Surface* surface, const RgbImage& image, const DisplayRect& region,
             const DisplayRect& dest);
  void requestClose();
  void pushKey(Key key);
  void pushClick(int x, int y);
  void dropClicks();

  SDL_Window* window_ = nullptr;
  bool videoStarted_ = false;

  KeyQueue keys_;
  bool closing_ = false;
  uint8_t closeKeysSent_ = 0;   // parity decides Esc or Enter
  uint64_t closeKeyCount_ = 0;  // keys delivered since the close request
  bool lastWasPrefix_ = false;  // the last byte read was 0: a scan code is owed
  uint16_t keyDownMods_ = 0;    // modifiers of the last key-down
  int idlePolls_ = 0;           // keyWaiting calls that found nothing, in a row
  std::deque<GraphicsClick> clicks_;  // one for each ScanGraphicsClick key queued

  int result_ = 0;
  bool graphicsOpen_ = false;

  // What the window shows now, to present only when something changed.
  bool shownValid_ = false;
  bool shownGraphics_ = false;
  bool shownBlink_ = false;
  int shownWidth_ = 0, shownHeight_ = 0;  // of the window surface
  TextScreen shownScreen_{};
  Raster shownRaster_{};
  RgbImage textImage_;               // the text picture on the window, or the last one
  RgbImage rasterImage_;             // the same for the framebuffer
  RgbImage rasterScratch_;           // the next framebuffer picture
  std::vector<uint32_t> converted_;  // for surfaces not in 0x00RRGGBB
};
