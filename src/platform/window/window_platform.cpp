// WindowPlatform: window, presentation, event handling, the key queue.
#include "platform/window/window_platform.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/window/window_keys.h"

namespace {

// Keys handed out after a close request before giving up on the program
// ending by itself: far more than the longest search listing needs.
constexpr uint64_t CloseKeyLimit = 1000000;

// Cells, cursor position and cursor shape: what the text picture depends on.
bool sameTextPicture(const TextScreen& a, const TextScreen& b) {
  return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0 && a.cursorColumn == b.cursorColumn &&
         a.cursorRow == b.cursorRow && a.cursorFirst == b.cursorFirst &&
         a.cursorLast == b.cursorLast;
}

// The largest whole scale of 640x480 that fits the display's usable area.
int initialScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  const int scale = std::min((usable.w - 32) / DisplayWidth, (usable.h - 64) / DisplayHeight);
  return std::max(scale, 1);
}

}  // namespace

WindowPlatform::~WindowPlatform() {
  if (textTexture_) SDL_DestroyTexture(textTexture_);
  if (rasterTexture_) SDL_DestroyTexture(rasterTexture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowPlatform::open(const char* title, std::string* error) {
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot start the video subsystem: ") + SDL_GetError();
    return false;
  }
  videoStarted_ = true;
  const int scale = initialScale();
  window_ =
      SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, DisplayWidth * scale,
                       DisplayHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_) {
    textTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                     TextImageWidth, TextImageHeight);
    rasterTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24,
                                       SDL_TEXTUREACCESS_STREAMING, RasterWidth, RasterHeight);
  }
  if (!textTexture_ || !rasterTexture_) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetTextureScaleMode(textTexture_, SDL_ScaleModeNearest);
  SDL_SetTextureScaleMode(rasterTexture_, SDL_ScaleModeNearest);
  SDL_StartTextInput();
  return true;
}

// --- blink clock ---

bool WindowPlatform::blinkOn() const {
  return (SDL_GetTicks64() / BlinkHalfPeriodMs) % 2 == 0;
}

uint32_t WindowPlatform::msToBlinkChange() const {
  return BlinkHalfPeriodMs - static_cast<uint32_t>(SDL_GetTicks64() % BlinkHalfPeriodMs);
}

// --- events ---

void WindowPlatform::pushKey(const ConsoleKey& key) {
  keys_.push_back(key.ch);
  if (key.ch == 0) keys_.push_back(key.scan);
}

void WindowPlatform::requestClose() {
  if (closing_) return;
  closing_ = true;
  // Typed-ahead keys are void now; only a scan code already announced by a
  // 0 read before the close must still come, or the pair would be split.
  const bool owed = lastWasPrefix_ && !keys_.empty();
  const uint8_t scan = owed ? keys_.front() : 0;
  keys_.clear();
  if (owed) keys_.push_back(scan);
  if (window_) SDL_HideWindow(window_);
}

void WindowPlatform::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      requestClose();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) requestClose();
      shownValid_ = false;  // exposed, resized, restored: paint again
      break;
    case SDL_KEYDOWN:
      if (closing_) break;
      if (auto key = translateKeyDown(event.key.keysym.sym, event.key.keysym.mod)) pushKey(*key);
      break;
    case SDL_TEXTINPUT:
      if (closing_) break;
      if (SDL_GetModState() & KMOD_LALT) break;  // Alt combinations type nothing
      for (char c : textInputToCp437(event.text.text)) keys_.push_back(static_cast<uint8_t>(c));
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      shownValid_ = false;
      break;
    default:
      break;
  }
}

void WindowPlatform::pumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(event);
}

// Sleeps until an event comes or timeoutMs pass (-1: no limit), then takes
// every event that is waiting.
void WindowPlatform::waitForEvent(int timeoutMs) {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeoutMs)) {
    handleEvent(event);
    pumpEvents();
  }
}

// --- presentation ---

void WindowPlatform::presentIfStale() {
  const bool graphics = graphicsOpen_;
  if (shownValid_ && shownGraphics_ == graphics) {
    if (graphics && shownRaster_.pixels == raster.pixels) return;
    if (!graphics && shownBlink_ == blinkOn() && sameTextPicture(shownScreen_, screen)) return;
  }
  present();
}

void WindowPlatform::present() {
  if (!renderer_) return;
  SDL_Texture* texture;
  if (graphicsOpen_) {
    renderRaster(raster, image_);
    texture = rasterTexture_;
    shownRaster_.pixels = raster.pixels;
  } else {
    shownBlink_ = blinkOn();
    renderTextScreen(screen, shownBlink_, image_);
    texture = textTexture_;
    shownScreen_ = screen;
  }
  shownGraphics_ = graphicsOpen_;
  shownValid_ = true;
  SDL_UpdateTexture(texture, nullptr, image_.pixels.data(), image_.width * 3);
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  const DisplayRect d = fitDisplayRect(outW, outH);
  const SDL_Rect dst{d.x, d.y, d.w, d.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

// --- Console ---

// Never waits for a key. A caller that polls in a loop is doing nothing
// else, so from the second empty poll in a row each call sleeps until the
// next event or blink change (at most 10 ms): polling costs no CPU.
bool WindowPlatform::keyWaiting() {
  if (closing_ || !keys_.empty()) return true;
  pumpEvents();
  if (closing_ || !keys_.empty()) return true;
  presentIfStale();
  if (idlePolls_++ > 0) {
    waitForEvent(static_cast<int>(std::min<uint32_t>(10, msToBlinkChange())));
    presentIfStale();
  }
  return closing_ || !keys_.empty();
}

uint8_t WindowPlatform::readKey() {
  idlePolls_ = 0;
  pumpEvents();
  presentIfStale();
  while (keys_.empty() && !closing_) {
    waitForEvent(graphicsOpen_ ? -1 : static_cast<int>(msToBlinkChange()));
    presentIfStale();  // the blink phase changed, or the window needs painting
  }
  uint8_t key;
  if (!keys_.empty()) {
    key = keys_.front();
    keys_.pop_front();
  } else {  // closing: Esc, Enter, Esc ... until the program ends
    if (++closeKeyCount_ > CloseKeyLimit) {
      std::fputs("terrix-window: the program did not end after the window closed\n", stderr);
      std::exit(1);
    }
    key = (closeKeysSent_++ % 2 == 0) ? 27 : 13;
  }
  lastWasPrefix_ = (key == 0 && !lastWasPrefix_);
  return key;
}

// --- Graphics ---

void WindowPlatform::openGraphics(int driver, int mode, std::string_view) {
  if (driver != VgaDriver || mode != VgaHiMode) {
    result_ = UnsupportedMode;
    return;
  }
  result_ = 0;
  graphicsOpen_ = true;
}

std::string WindowPlatform::graphicsErrorText(int code) {
  if (code == 0) return "No error";
  if (code == UnsupportedMode) return "Graphics driver or mode not supported by the window";
  return "Graphics error " + std::to_string(code);
}

void WindowPlatform::closeGraphics() {
  graphicsOpen_ = false;
}
