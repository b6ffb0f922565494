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
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) driver = "";
  // SDL falls back to drivers without a screen when no display answers;
  // those are for tests, chosen explicitly.
  const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
  if ((!chosen || !*chosen) &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
       std::strcmp(driver, "evdev") == 0)) {
    const char* display = SDL_getenv("DISPLAY");
    *error = std::string("no display: cannot reach ") +
             (display && *display ? std::string("DISPLAY=") + display : "the Wayland display");
    return false;
  }
  // Where the driver has a window surface of its own (X11 shared memory),
  // use it: small updates then cost next to nothing. Elsewhere SDL backs
  // the surface with a texture of its renderer.
  if (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "offscreen") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const int scale = initialScale();
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             DisplayWidth * scale, DisplayHeight * scale, SDL_WINDOW_RESIZABLE);
  if (!window_ || !SDL_GetWindowSurface(window_)) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  for (uint32_t type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL})
    SDL_EventState(type, SDL_IGNORE);  // only a click on the map means something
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

void WindowPlatform::pushKey(Key key) {
  keys_.push(key);
}

void WindowPlatform::requestClose() {
  if (closing_) return;
  closing_ = true;
  // Typed-ahead keys are void now; only a scan code already announced by a
  // 0 read before the close must still come, or the pair would be split.
  const bool owed = lastWasPrefix_ && !keys_.empty();
  const uint8_t scan = owed ? keys_.front() : 0;
  keys_.clear();
  if (owed) keys_.pushCode(scan);
  if (window_) SDL_HideWindow(window_);
}

void WindowPlatform::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      requestClose();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          requestClose();
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          shownValid_ = false;  // paint it all again
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      keyDownMods_ = event.key.keysym.mod;
      if (closing_) break;
      if (auto key = translateKeyDown(event.key.keysym.sym, event.key.keysym.mod)) pushKey(*key);
      break;
    case SDL_TEXTINPUT:
      // The text follows its key-down; with the left Alt held (not AltGr)
      // the combination types nothing.
      if (closing_ || (keyDownMods_ & KMOD_LALT)) break;
      for (char c : textInputToCp437(event.text.text)) keys_.push(charKey(static_cast<uint8_t>(c)));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (!closing_ && graphicsOpen_ && event.button.button == SDL_BUTTON_LEFT)
        pushClick(event.button.x, event.button.y);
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
  if (closing_) return;  // the window is gone
  const bool graphics = graphicsOpen_;
  if (shownValid_ && shownGraphics_ == graphics) {
    if (graphics && shownRaster_.pixels == raster.pixels) return;
    if (!graphics && shownBlink_ == blinkOn() && sameTextPicture(shownScreen_, screen)) return;
  }
  present();
}

// Brings the picture of the screen shown up to date; returns the part of it
// that changed (all of it when whole).
DisplayRect WindowPlatform::renderPicture(bool whole) {
  DisplayRect changed;
  if (graphicsOpen_) {
    renderRaster(raster, whole ? rasterImage_ : rasterScratch_);
    if (whole) {
      changed = {0, 0, RasterWidth, RasterHeight};
    } else {
      changed = changedArea(rasterImage_, rasterScratch_);
      std::swap(rasterImage_, rasterScratch_);
    }
    shownRaster_.pixels = raster.pixels;
  } else {
    const bool blink = blinkOn();
    if (whole) {
      renderTextScreen(screen, blink, textImage_);
      changed = {0, 0, TextImageWidth, TextImageHeight};
    } else {
      changed = updateTextScreen(shownScreen_, shownBlink_, screen, blink, textImage_);
    }
    shownScreen_ = screen;
    shownBlink_ = blink;
  }
  return changed;
}

// Sends the part of the picture that changed since the last time (all of
// it after a resize, an expose or a switch of screen) to the window.
void WindowPlatform::present() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
  if (!surface) return;
  const bool whole = !shownValid_ || shownGraphics_ != graphicsOpen_ || shownWidth_ != surface->w ||
                     shownHeight_ != surface->h;
  const DisplayRect changed = renderPicture(whole);
  const RgbImage& image = graphicsOpen_ ? rasterImage_ : textImage_;
  const DisplayRect dest = fitDisplayRect(surface->w, surface->h);
  DisplayRect region{0, 0, surface->w, surface->h};
  if (whole)
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  else
    region = changed.w > 0 ? destinationOf(changed, image, dest) : DisplayRect{};
  if (region.w > 0 && region.h > 0) {
    paint(surface, image, region, dest);
    const SDL_Rect r{region.x, region.y, region.w, region.h};
    SDL_UpdateWindowSurfaceRects(window_, &r, 1);
  }
  shownGraphics_ = graphicsOpen_;
  shownWidth_ = surface->w;
  shownHeight_ = surface->h;
  shownValid_ = true;
}

// Stretches the new picture over dest, inside region, into the surface.
void WindowPlatform::paint(SDL_Surface* surface, const RgbImage& image, const DisplayRect& region,
                           const DisplayRect& dest) {
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const uint32_t format = surface->format->format;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    scaleImage(image, dest, region, static_cast<uint32_t*>(surface->pixels), surface->pitch / 4);
  } else {  // paint in 0x00RRGGBB, then convert the region
    converted_.assign(static_cast<size_t>(region.w) * region.h, 0);
    const DisplayRect shifted{dest.x - region.x, dest.y - region.y, dest.w, dest.h};
    scaleImage(image, shifted, {0, 0, region.w, region.h}, converted_.data(), region.w);
    uint8_t* target = static_cast<uint8_t*>(surface->pixels) + region.y * surface->pitch +
                      region.x * surface->format->BytesPerPixel;
    SDL_ConvertPixels(region.w, region.h, SDL_PIXELFORMAT_RGB888, converted_.data(), region.w * 4,
                      format, target, surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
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
    key = keys_.take();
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
  if (!isSupportedGraphicsMode(driver, mode)) {
    result_ = GraphicsInvalidMode;
    return;
  }
  result_ = 0;
  graphicsOpen_ = true;
}

void WindowPlatform::closeGraphics() {
  graphicsOpen_ = false;
  dropClicks();
}

// --- clicks ---

// A click at window point (x, y): the framebuffer pixels there, by the
// geometry present() shows the picture with; nothing beside the picture.
void WindowPlatform::pushClick(int x, int y) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  int windowW = 0, windowH = 0;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  if (windowW > 0 && windowH > 0) {  // points to surface pixels, where they differ
    x = static_cast<int>(int64_t{x} * surface->w / windowW);
    y = static_cast<int>(int64_t{y} * surface->h / windowH);
  }
  GraphicsClick click;
  click.probe = framebufferProbe(fitDisplayRect(surface->w, surface->h), x, y, PointerReach);
  if (click.probe.empty()) return;
  clicks_.push_back(click);
  pushKey(extendedKey(ScanGraphicsClick));
}

bool WindowPlatform::takeGraphicsClick(GraphicsClick& click) {
  if (clicks_.empty()) return false;
  click = clicks_.front();
  clicks_.pop_front();
  return true;
}

// Clicks not yet read are void once the map is gone.
void WindowPlatform::dropClicks() {
  keys_.dropExtended(ScanGraphicsClick);
  clicks_.clear();
}
