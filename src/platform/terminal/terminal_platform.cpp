// TerminalPlatform: presenting cells and the map, reading keys, giving the
// terminal back.
//
// Nothing reaches the terminal outside present() (cells through the screen
// library, the map as raw bytes), closeGraphics() and stop(). After raw bytes
// the library's idea of the screen is wrong, so every switch between the two
// repaints the whole terminal.
#include "platform/terminal/terminal_platform.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/fatal.h"
#include "platform/terminal/escape_delay.h"
#include "platform/terminal/input_charset.h"
#include "platform/terminal/tty_guard.h"

// The curses headers define macros with common names; none is used below
// except through the curses calls themselves.
#undef lines
#undef columns
#undef timeout

namespace {

// The platform the fatal report's cleanup hook and the exit paths restore
// (they take no argument): the one program-wide pointer of the platform.
TerminalPlatform* Instance = nullptr;

constexpr int TtyIn = STDIN_FILENO;
constexpr int TtyOut = STDOUT_FILENO;
constexpr int AttributesWaitMs = 150;  // how long openGraphics waits for the reply
// How long, from the query, the way out waits for replies still on their way,
// and how much longer, at most, for the end of a reply that has begun.
constexpr int ReplyDrainMs = 1000;
constexpr int ReplyTailMs = 1000;

// Mouse reporting: button presses and releases (1000) in the SGR form (1006).
constexpr std::string_view MouseReportingOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view MouseReportingOff = "\x1b[?1006l\x1b[?1000l";

// The notice shown instead of a screen that does not fit: its last line
// offers Esc only where Esc does something (it is the one key let through).
const char* TooSmallNotice[] = {
    "Terminale troppo piccolo.",
    "TERRIX ha bisogno di almeno 80x25 caratteri:",
};

struct WayOutLine {
  EscapeUse use;
  const char* text;
};
constexpr WayOutLine TooSmallWayOut[] = {
    {EscapeUse::Nothing, "allargare la finestra."},
    {EscapeUse::EndProgram, "allargare la finestra, oppure premere Esc per terminare."},
    {EscapeUse::LeaveMap, "allargare la finestra, oppure premere Esc per tornare al modulo."},
    {EscapeUse::LeaveList, "allargare la finestra, oppure premere Esc per tornare al modulo."},
    {EscapeUse::Continue, "allargare la finestra, oppure premere Esc per continuare."},
};

const char* tooSmallWayOut(EscapeUse use) {
  for (const WayOutLine& w : TooSmallWayOut)
    if (w.use == use) return w.text;
  return TooSmallWayOut[0].text;  // an unknown use offers nothing
}

// A capability string of the terminal, or "" when it has none. tigetstr
// answers (char*)-1 for a name that is not a string capability; compared as
// a number, so no integer becomes a pointer.
const char* capability(const char* name) {
  const char* s = tigetstr(name);
  return (s == nullptr || reinterpret_cast<std::intptr_t>(s) == -1) ? "" : s;
}

int msSince(std::chrono::steady_clock::time_point t) {
  using namespace std::chrono;
  return static_cast<int>(duration_cast<milliseconds>(steady_clock::now() - t).count());
}

void initColourPairs(const TerminalColours& c) {
  const int foregrounds = foregroundCount(c);
  if (foregrounds == 0) return;
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);  // pair 0: white on black
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < foregrounds; ++fg) {
      const int pair = colourPair(fg, bg, foregrounds);
      if (pair != 0)
        init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
    }
}

}  // namespace

TerminalPlatform::~TerminalPlatform() {
  stop();
}

bool TerminalPlatform::start(const char* mapModeName, std::string& errorText) {
  assert(!started_ && Instance == nullptr);
  if (mapModeName != nullptr && *mapModeName != '\0') {
    forcedMode_ = parseMapMode(mapModeName);
    if (!forcedMode_) {
      errorText = std::string("TERRIX_MAP_MODE must be symbols, sixel, kitty or iterm2, not \"") +
                  mapModeName + "\"";
      return false;
    }
  }
  if (!isatty(TtyIn)) {
    errorText = "standard input is not a terminal";
    return false;
  }
  if (!TtyGuard::install(TtyIn, errorText)) return false;
  escapeDelayMs_ = escapeDelayMs(std::getenv("ESCDELAY"));
  unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (const auto high = singleByteCharset(nl_langinfo(CODESET)))
    decoder_.setSingleByteCharset(*high);

  if (newterm(nullptr, stdout, stdin) == nullptr) {
    errorText = "cannot use this terminal (check TERM)";
    return false;
  }
  if (*capability("cup") == '\0') {  // a terminal that cannot place the cursor
    endwin();
    TtyGuard::restoreModes();
    errorText = "this terminal cannot place the cursor (check TERM)";
    return false;
  }
  Instance = this;
  started_ = true;
  raw();
  noecho();
  nonl();
  typeahead(-1);  // input is ours: the library must never look at it
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  TtyGuard::enterRawMode();
  def_prog_mode();

  if (has_colors()) {
    start_color();
    colours_.colours = COLORS;
    colours_.pairs = COLOR_PAIRS;
  }
  colours_.blink = *capability("blink") != '\0';
  initColourPairs(colours_);
  haveCursorStyle_ = *capability("Ss") != '\0';
  // Without an alternate screen the user's screen cannot be given back: it
  // is cleared instead, in the terminal's own colours.
  if (*capability("rmcup") == '\0')
    clearOnExit_ = std::string(capability("sgr0")) + capability("clear");
  TtyGuard::setCrashRestoreBytes(std::string(MouseReportingOff) +
                                 (haveCursorStyle_ ? "\x1b[0 q" : "") + capability("sgr0") +
                                 capability("cnorm") + capability("rmcup") + clearOnExit_);
  setFatalCleanupHook([] {
    if (Instance != nullptr) Instance->stop();
  });
  std::atexit([] {
    if (Instance != nullptr) Instance->stop();
  });

  shownFirst_ = screen.cursorFirst;
  shownLast_ = screen.cursorLast;
  handleResize();
  if (!forcedMode_) askDeviceAttributes();
  return true;
}

void TerminalPlatform::stop() {
  if (!started_) return;
  started_ = false;
  setMouseReporting(false);
  drainReplies();
  if (mapShown_ && mode_ == MapMode::Kitty) writeRaw(KittyDeleteAll);
  if (shapeChanged_ && haveCursorStyle_) writeRaw("\x1b[0 q");
  curs_set(1);
  endwin();
  if (!clearOnExit_.empty()) writeRaw(clearOnExit_);
  TtyGuard::restoreModes();
  Instance = nullptr;
}

// Replies to the queries still on their way are read here, while input is
// raw and unechoed, so that none is left for the shell to find on its
// prompt. The device-attributes query is sent last and terminals answer in
// order: once its reply is in, nothing else is coming. A byte at a time, so
// that keys typed after the reply stay for the shell; a terminal that never
// answers costs at most ReplyDrainMs from the query, and a reply that has
// begun by then (the decoder inside a sequence) is read to its end, for at
// most ReplyTailMs more.
void TerminalPlatform::drainReplies() {
  if (!askedAttributes_) return;
  while (!haveAttributes_) {
    int left = ReplyDrainMs - msSince(askedAt_);
    if (left <= 0 && decoder_.pending()) left = ReplyDrainMs + ReplyTailMs - msSince(askedAt_);
    if (left <= 0) return;
    pollfd p{TtyIn, POLLIN, 0};
    const int n = poll(&p, 1, left);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) continue;                            // the time is up, unless a reply began
    if (n < 0 || (p.revents & POLLIN) == 0) return;  // the terminal is gone
    uint8_t byte = 0;
    const ssize_t got = read(TtyIn, &byte, 1);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got != 1) return;
    decodeBytes(&byte, 1);  // keys typed meanwhile are dropped with the program
  }
}

// --- output ---

bool TerminalPlatform::tooSmall() const {
  if (graphicsOpen_ && mode_ != MapMode::Symbols) return COLS < 1 || LINES < 2;
  return COLS < ScreenColumns || LINES < ScreenRows;
}

void TerminalPlatform::writeRaw(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(TtyOut, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{TtyOut, POLLOUT, 0};
      poll(&p, 1, 100);
    } else if (!(n < 0 && errno == EINTR)) {
      return;  // the terminal is gone; the input side will notice
    }
  }
}

void TerminalPlatform::present() {
  if (repaint_) {
    clearok(curscr, TRUE);
    repaint_ = false;
  }
  if (graphicsOpen_)
    presentMap();
  else
    presentCells();
}

void TerminalPlatform::presentTooSmall() {
  setMouseReporting(false);  // nothing there to click
  if (mapShown_) {
    if (mode_ == MapMode::Kitty) writeRaw(KittyDeleteAll);
    mapShown_ = false;
    clearok(curscr, TRUE);
  }
  erase();
  attrset(A_NORMAL);
  int row = 0;
  for (const char* line : TooSmallNotice)
    if (row < LINES) mvaddnstr(row++, 0, line, COLS);
  const char* wayOut = tooSmallWayOut(graphicsOpen_ ? EscapeUse::LeaveMap : screen.escapeUse);
  if (row < LINES) mvaddnstr(row++, 0, wayOut, COLS);
  if (row < LINES) {
    char size[64];
    std::snprintf(size, sizeof size, "(ora %dx%d)", COLS, LINES);
    mvaddnstr(row, 0, size, COLS);
  }
  if (shownVisibility_ != 0) curs_set(shownVisibility_ = 0);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalPlatform::presentCells() {
  if (tooSmall()) {
    presentTooSmall();
    return;
  }
  erase();
  const int top = (LINES - ScreenRows) / 2, left = (COLS - ScreenColumns) / 2;
  for (int r = 0; r < ScreenRows; ++r)
    for (int c = 0; c < ScreenColumns; ++c) {
      const Cell& cell = screen.cells[r][c];
      const CellStyle st = cellStyle(cell.attribute, colours_);
      const attr_t a =
          (st.bold ? A_BOLD : 0) | (st.blink ? A_BLINK : 0) | (st.reverse ? A_REVERSE : 0);
      if (unicode_) {
        const wchar_t glyph[2] = {static_cast<wchar_t>(cellGlyph(cell.ch, true, cell.capital)), 0};
        cchar_t cc;
        setcchar(&cc, glyph, a, static_cast<short>(st.pair), nullptr);
        mvadd_wch(top + r, left + c, &cc);
      } else {
        mvaddch(top + r, left + c,
                static_cast<chtype>(static_cast<unsigned char>(cellGlyph(cell.ch, false))) | a |
                    COLOR_PAIR(st.pair));
      }
    }
  const int column = std::clamp(screen.cursorColumn, 1, ScreenColumns);
  const int row = std::clamp(screen.cursorRow, 1, ScreenRows);
  move(top + row - 1, left + column - 1);
  showCursorShape();
  wnoutrefresh(stdscr);
  doupdate();
  if (shapeChanged_ && haveCursorStyle_) {
    // DECSCUSR: 3 blinking underline (overwrite), 1 blinking block (insert).
    const int shape = shownFirst_ >= 8 ? 3 : 1;
    if (sentShape_ != shape) {
      writeRaw(shape == 3 ? "\x1b[3 q" : "\x1b[1 q");
      sentShape_ = shape;
    }
  }
}

// The terminal's own cursor until the screen first asks for another shape;
// then an underline for scan lines from 8 on, else a block.
void TerminalPlatform::showCursorShape() {
  if (screen.cursorFirst != shownFirst_ || screen.cursorLast != shownLast_) {
    shapeChanged_ = true;
    shownFirst_ = screen.cursorFirst;
    shownLast_ = screen.cursorLast;
  }
  int visibility = 1;
  if (shapeChanged_ && !haveCursorStyle_ && shownFirst_ < 8) visibility = 2;  // "very visible"
  if (visibility != shownVisibility_) curs_set(shownVisibility_ = visibility);
}

void TerminalPlatform::presentMap() {
  if (tooSmall()) {
    presentTooSmall();
    return;
  }
  const MapLayout layout = planMapLayout(mode_, COLS, LINES, cellPixelWidth_, cellPixelHeight_);
  const bool samePixels =
      shownPixels_.size() == raster.pixels.size() &&
      std::equal(shownPixels_.begin(), shownPixels_.end(), raster.pixels.begin()) &&
      shownLayer_.texts == raster.layer.texts && shownLayer_.rules == raster.layer.rules;
  if (mapShown_ && layout == shownLayout_ && samePixels) {
    setMouseReporting(true);
    return;  // already on the screen
  }
  if (!mapShown_ || !(layout == shownLayout_)) {
    if (shownVisibility_ != 0) curs_set(shownVisibility_ = 0);
    erase();
    clearok(curscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
  }
  const bool symbols = mode_ == MapMode::Symbols;
  MapOverlay overlay =
      symbols ? planMapOverlay(raster.layer, raster.backgroundColor, layout, COLS, LINES, unicode_)
              : MapOverlay{};
  if (mapShown_ && layout == shownLayout_)  // same place: only the old texts beside it linger
    writeRaw(blankStaleOverlayCells(shownOverlay_, overlay, layout));
  shownOverlay_ = std::move(overlay);
  writeRaw(encoder_.encode(raster, layout, unicode_, foregroundCount(colours_) >= 16 ? 16 : 8,
                           symbols ? &shownOverlay_ : nullptr));
  // Put the cursor back where the library believes it is: its next repaint
  // starts from there.
  int y = 0, x = 0;
  getyx(curscr, y, x);
  writeRaw("\x1b[" + std::to_string(y + 1) + ";" + std::to_string(x + 1) + "H");
  shownLayout_ = layout;
  shownPixels_.assign(raster.pixels.begin(), raster.pixels.end());
  shownLayer_.texts = raster.layer.texts;
  shownLayer_.rules = raster.layer.rules;
  mapShown_ = true;
  setMouseReporting(true);
}

// --- input ---

void TerminalPlatform::deliver(Key key) {
  if (tooSmall() && key.ch != CharEsc) return;  // nothing is visible to type into; Esc still leaves
  keys_.push(key);
}

void TerminalPlatform::decodeBytes(const uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    KeyDecoder::Output out;
    decoder_.feed(bytes[i], out);
    for (int k = 0; k < out.count; ++k) deliver(out.keys[k]);
    if (decoder_.hasMouse()) handleMouse(decoder_.takeMouse());
    if (decoder_.hasReply()) {
      const TerminalReply r = decoder_.takeReply();
      if (r.deviceAttributes) {
        haveAttributes_ = true;
        attributesSixel_ = r.sixel;
      }
      if (r.cellWidth > 0) {
        repliedCellWidth_ = r.cellWidth;
        repliedCellHeight_ = r.cellHeight;
        if (kernelCellSizeUnknown_) {
          cellPixelWidth_ = r.cellWidth;
          cellPixelHeight_ = r.cellHeight;
        }
      }
    }
  }
  KeyDecoder::Output last;
  decoder_.endOfInput(last);  // a letter held for a possible accent
  for (int k = 0; k < last.count; ++k) deliver(last.keys[k]);
  lastByte_ = std::chrono::steady_clock::now();
}

// Waits up to timeoutMs (-1: until something happens) for input or a signal,
// then handles what came. An incomplete escape sequence shortens the wait to
// its own time-out.
void TerminalPlatform::pumpInput(int timeoutMs) {
  int wait = timeoutMs;
  if (decoder_.pending()) {
    const int left = std::max(0, escapeDelayMs_ - msSince(lastByte_));
    if (wait < 0 || left < wait) wait = left;
  }
  pollfd fds[2] = {{TtyIn, POLLIN, 0}, {TtyGuard::signalFd(), POLLIN, 0}};
  const int n = poll(fds, 2, wait);
  if (n < 0 && errno != EINTR) endOnSignal(SIGHUP);
  if (n > 0 && (fds[1].revents & POLLIN) != 0) handleSignals();
  if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    uint8_t buffer[512];
    const ssize_t got = read(TtyIn, buffer, sizeof buffer);
    if (got > 0)
      decodeBytes(buffer, static_cast<int>(got));
    else if (got == 0 || (errno != EINTR && errno != EAGAIN))
      endOnSignal(SIGHUP);  // the terminal has gone away
  }
  if (decoder_.pending() && msSince(lastByte_) >= escapeDelayMs_) {
    KeyDecoder::Output out;
    decoder_.timeout(out);
    for (int k = 0; k < out.count; ++k) deliver(out.keys[k]);
  }
}

bool TerminalPlatform::keyWaiting() {
  if (!keys_.empty()) return true;
  pumpInput(0);
  if (!keys_.empty()) return true;
  present();  // a caller that polls still sees what it drew
  return false;
}

uint8_t TerminalPlatform::readKey() {
  while (keys_.empty()) {
    present();
    pumpInput(-1);
  }
  return keys_.take();
}

void TerminalPlatform::handleSignals() {
  while (const int sig = TtyGuard::takeSignal()) {
    if (sig == SIGWINCH) {
      handleResize();
    } else if (sig == SIGTSTP) {
      suspend();
    } else if (sig == SIGCONT) {
      resumeAfterStop();
    } else {
      endOnSignal(sig);
    }
  }
}

void TerminalPlatform::suspend() {
  setMouseReporting(false);
  if (mapShown_ && mode_ == MapMode::Kitty) writeRaw(KittyDeleteAll);
  if (shapeChanged_ && haveCursorStyle_) writeRaw("\x1b[0 q");
  curs_set(1);
  endwin();  // out of the alternate screen; the next refresh comes back into it
  TtyGuard::restoreModes();
  TtyGuard::stopProcess();  // returns once continued (at once when nobody can continue it)
  resumeAfterStop();
}

// Back from a stop: the modes may have been changed meanwhile.
void TerminalPlatform::resumeAfterStop() {
  reset_prog_mode();
  TtyGuard::enterRawMode();
  repaint_ = true;
  mapShown_ = false;
  mouseReporting_ = false;  // asked again with the next picture
  sentShape_ = -1;          // the cursor shape too
  shownVisibility_ = -1;
}

void TerminalPlatform::handleResize() {
  winsize ws{};
  if (ioctl(TtyOut, TIOCGWINSZ, &ws) != 0 && ioctl(TtyIn, TIOCGWINSZ, &ws) != 0) return;
  if (ws.ws_row == 0 || ws.ws_col == 0) return;
  resizeterm(ws.ws_row, ws.ws_col);
  // Cell pixels: from the kernel where the terminal tells it, else from the
  // terminal's answer to the cell-size query, else unknown (0).
  kernelCellSizeUnknown_ = ws.ws_xpixel == 0 || ws.ws_ypixel == 0;
  cellPixelWidth_ = kernelCellSizeUnknown_ ? repliedCellWidth_ : ws.ws_xpixel / ws.ws_col;
  cellPixelHeight_ = kernelCellSizeUnknown_ ? repliedCellHeight_ : ws.ws_ypixel / ws.ws_row;
  repaint_ = true;
  if (mapShown_ && mode_ == MapMode::Kitty) writeRaw(KittyDeleteAll);
  mapShown_ = false;
}

void TerminalPlatform::endOnSignal(int sig) {
  stop();
  std::exit(128 + sig);
}

// --- graphics ---

void TerminalPlatform::askDeviceAttributes() {
  writeRaw("\x1b[16t\x1b[c");  // cell size, then attributes: the replies come in with the keys
  askedAttributes_ = true;
  askedAt_ = std::chrono::steady_clock::now();
}

void TerminalPlatform::openGraphics(int driver, int mode, std::string_view) {
  if (!isSupportedGraphicsMode(driver, mode)) {
    result_ = GraphicsInvalidMode;
    return;
  }
  PixelProtocols protocols;
  if (!forcedMode_) {
    protocols = detectPixelProtocols(environ);
    if (!protocols.kitty && !protocols.sixel && !protocols.iterm2 && askedAttributes_) {
      for (int left = AttributesWaitMs - msSince(askedAt_); !haveAttributes_ && left > 0;
           left = AttributesWaitMs - msSince(askedAt_))
        pumpInput(left);  // keys typed meanwhile are kept
      protocols.sixel = attributesSixel_;
    }
  }
  const std::optional<MapMode> chosen = chooseMapMode(forcedMode_, protocols, COLS, LINES);
  if (!chosen) {
    result_ = GraphicsTerminalTooSmall;
    return;
  }
  mode_ = *chosen;
  graphicsOpen_ = true;
  mapShown_ = false;
  result_ = 0;
}

void TerminalPlatform::closeGraphics() {
  if (!graphicsOpen_) return;
  setMouseReporting(false);
  dropClicks();
  if (mapShown_ && mode_ == MapMode::Kitty) writeRaw(KittyDeleteAll);
  graphicsOpen_ = false;
  mapShown_ = false;
  shownPixels_.clear();
  shownLayer_ = RasterLayer{};
  shownOverlay_ = MapOverlay{};
  erase();
  clearok(curscr, TRUE);  // nothing of the picture stays, and the cells are all repainted
  wnoutrefresh(stdscr);
  doupdate();
}

// --- mouse ---
//
// The terminal reports clicks (button presses and releases, SGR form) only
// while the map is on the screen: the form has no use for them, and a
// terminal left reporting would send the user's clicks to the shell as
// text after the program ends. So every way out turns it off: closing the
// map, the too-small notice, stop() (Esc, signals, fatal errors), and the
// crash handler's bytes.

void TerminalPlatform::setMouseReporting(bool on) {
  if (on == mouseReporting_) return;
  writeRaw(on ? MouseReportingOn : MouseReportingOff);
  mouseReporting_ = on;
  decoder_.expectMouse(on);
}

// A left press on the shown map: the clicked cell's pixels (in symbols, the
// text shown in the cell, if any), queued with its key.
void TerminalPlatform::handleMouse(const MouseReport& report) {
  if (!graphicsOpen_ || !mapShown_ || !isLeftPress(report)) return;
  const int column = report.column - 1, row = report.row - 1;
  GraphicsClick click;
  click.probe = cellPixelBox(shownLayout_, column, row);
  if (mode_ == MapMode::Symbols && column < shownOverlay_.columns && row < shownOverlay_.rows) {
    const int text = shownOverlay_.at(column, row).text;
    if (text >= 0) {
      click.probe = shownOverlay_.texts[static_cast<std::size_t>(text)].box;
      click.tag = shownOverlay_.texts[static_cast<std::size_t>(text)].tag;
    }
  }
  if (click.probe.empty()) return;  // beside the picture
  clicks_.push_back(click);
  keys_.push(extendedKey(ScanGraphicsClick));
}

bool TerminalPlatform::takeGraphicsClick(GraphicsClick& click) {
  if (clicks_.empty()) return false;
  click = clicks_.front();
  clicks_.pop_front();
  return true;
}

// Clicks not yet read are void once the map is gone.
void TerminalPlatform::dropClicks() {
  keys_.dropExtended(ScanGraphicsClick);
  clicks_.clear();
}
