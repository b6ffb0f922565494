// TerminalPlatform: the text console and the graphics screen in a terminal.
//
// Output goes through the screen library (cells, colours, attributes; the
// user's screen is kept aside and given back at the end); input is read as
// raw bytes from standard input and decoded by KeyDecoder. The 80x25 screen
// is centred in a larger terminal; a smaller one shows a notice instead and
// the program waits for it to grow (only Esc is taken meanwhile, and the
// notice offers it only where it does something). readKey
// presents the screen whenever it has to wait for a key (keys typed ahead
// are returned at once); while the graphics screen is open it presents the
// framebuffer instead of the cells, and only when it has changed. In
// symbols the map's texts and frame and grid lines are drawn as characters
// over the picture (map_overlay.h). While the map is shown the terminal
// reports mouse clicks; a left click reaches the map as the key
// ScanGraphicsClick with the pixels of the clicked cell.
//
// There is one instance, made by the program's main; start() takes the
// terminal over and stop() (or any way out: Esc, a fatal I/O error, SIGTERM,
// SIGHUP, SIGQUIT, a crash) gives it back: the replies to its queries read,
// the user's screen back (or, without an alternate screen, cleared).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "base/keys.h"
#include "forms/console.h"
#include "map/graphics.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/escape_delay.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/map_frame.h"
#include "platform/terminal/map_mode.h"
#include "platform/terminal/map_overlay.h"

class TerminalPlatform final : public Console, public Graphics {
 public:
  TerminalPlatform() = default;
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  // Takes the terminal over (standard input and output). mapModeName is the
  // forced map mode, or nullptr. Returns false, with the reason in errorText
  // and nothing on the screen changed, when that cannot be done.
  bool start(const char* mapModeName, std::string& errorText);
  // Gives the terminal back as the user had it. Safe to call more than once.
  void stop();

  bool keyWaiting() override;
  uint8_t readKey() override;

  void openGraphics(int driver, int mode, std::string_view directory) override;
  int graphicsResult() override { return result_; }
  void closeGraphics() override;
  bool takeGraphicsClick(GraphicsClick& click) override;

 private:
  void present();
  void presentCells();
  void presentMap();
  void presentTooSmall();
  void showCursorShape();
  bool tooSmall() const;

  void pumpInput(int timeoutMs);
  void decodeBytes(const uint8_t* bytes, int count);
  void deliver(Key key);
  void handleSignals();
  void handleResize();
  [[noreturn]] void endOnSignal(int sig);
  void writeRaw(std::string_view bytes);
  void askDeviceAttributes();
  void drainReplies();
  void setMouseReporting(bool on);
  // SIGTSTP: the terminal given back as on the way out (no mouse reporting,
  // the user's screen), the process stopped; SIGCONT then takes it again.
  void suspend();
  void resumeAfterStop();
  void handleMouse(const MouseReport& report);
  void dropClicks();

  bool started_ = false;
  bool unicode_ = false;
  TerminalColours colours_;
  bool haveCursorStyle_ = false;                  // the terminal sets cursor shapes (DECSCUSR)
  int cellPixelWidth_ = 0, cellPixelHeight_ = 0;  // 0: unknown
  bool kernelCellSizeUnknown_ = true;             // the kernel does not know them
  int repliedCellWidth_ = 0, repliedCellHeight_ = 0;
  std::string clearOnExit_;  // for a terminal without an alternate screen, else empty

  // Input.
  KeyDecoder decoder_;
  KeyQueue keys_;  // codes for readKey: characters, 0 + scan code
  std::chrono::steady_clock::time_point lastByte_;
  int escapeDelayMs_ = DefaultEscapeDelayMs;  // how long a lone Esc waits for the rest of a key

  // Cursor shape as last shown: the terminal's own until the screen first
  // asks for another one.
  uint8_t shownFirst_ = 0, shownLast_ = 0;
  bool shapeChanged_ = false;
  int shownVisibility_ = -1;
  int sentShape_ = -1;  // DECSCUSR shape last sent

  // Graphics.
  std::optional<MapMode> forcedMode_;
  bool askedAttributes_ = false, haveAttributes_ = false, attributesSixel_ = false;
  std::chrono::steady_clock::time_point askedAt_;
  bool graphicsOpen_ = false;
  MapMode mode_ = MapMode::Symbols;
  int result_ = 0;
  MapFrameEncoder encoder_;
  MapLayout shownLayout_;
  std::vector<uint8_t> shownPixels_;  // the framebuffer as last shown
  RasterLayer shownLayer_;            // and its layer
  MapOverlay shownOverlay_;           // symbols: the texts and lines drawn over it
  bool mapShown_ = false;
  bool repaint_ = false;  // the whole terminal must be repainted

  // Mouse.
  bool mouseReporting_ = false;       // the terminal was asked to report clicks
  std::deque<GraphicsClick> clicks_;  // one for each ScanGraphicsClick key queued
};
