// KeyDecoder: terminal input bytes -> the character and scan codes of the core.
//
// A pure state machine, fed one byte at a time plus a "timeout elapsed" event
// (no byte for the Esc delay while a sequence is incomplete: escape_delay.h,
// which the caller times). It knows the
// escape sequences that common terminals send for function, cursor and
// editing keys (one table, KeySequences), swallows every other escape
// sequence whole (CSI, SS3, and string sequences such as DCS/OSC/APC up to
// their terminator), turns UTF-8 into code page 437 and maps Backspace and
// Enter variants onto 8 and 13. Mouse reports (SGR: ESC [ < b ; column ;
// row M or m; while told to expect them, the older ESC [ M and three bytes)
// are set aside, like the replies to queries, never turned into keys.
//
// Invariant: at most KeyBufferCapacity bytes of a sequence are kept; longer
// sequences are still followed to their end (and swallowed), so any byte
// stream is safe to feed.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/cp437.h"
#include "base/keys.h"

constexpr std::size_t KeyBufferCapacity = 64;  // room for a device-attributes reply

// One row of the sequence table.
struct KeySequence {
  std::string_view bytes;
  Key key;
};

// Every escape sequence the decoder turns into a key.
std::span<const KeySequence> keySequenceTable();

// The key of a complete escape sequence, or nullptr when it is not in the table.
const Key* lookupKeySequence(std::string_view sequence);

// A complete reply the terminal sent to a query, which the decoder sets
// aside: the primary device attributes (CSI ? ... c) or the cell size in
// pixels (CSI 6 ; height ; width t).
struct TerminalReply {
  bool deviceAttributes = false;
  bool sixel = false;                 // parameter 4 among the device attributes
  int cellWidth = 0, cellHeight = 0;  // 0 when this is not a cell-size reply
};

// A mouse report: the button code as the terminal sends it (low two bits
// the button, 0 left, 1 middle, 2 right, 3 a release in the older form;
// +4 Shift, +8 Alt, +16 Ctrl, +32 motion, +64 wheel) and the 1-based cell.
struct MouseReport {
  int button = 0;
  int column = 0, row = 0;
  bool press = true;  // false: a button let go
  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

// A press of the left button, with or without modifiers, not a motion or a
// wheel turn.
bool isLeftPress(const MouseReport& m);

class KeyDecoder {
 public:
  // The keys one byte (or a time-out) completes: at most one today ("Esc
  // Esc" gives Esc at once and keeps the second waiting); room for two.
  struct Output {
    Key keys[2];
    int count = 0;
    void push(Key k) {
      assert(count < 2);
      if (count < 2) keys[count++] = k;  // never past the end, even if reused
    }
  };

  // Feeds one byte; the keys it completes are appended to out, which should
  // be empty (a fresh Output for each byte).
  void feed(uint8_t byte, Output& out);
  // No byte came for the Esc delay: a lone Esc becomes the Esc key, any other
  // incomplete sequence is dropped.
  void timeout(Output& out);
  // True while a sequence is incomplete (the caller should time it out).
  bool pending() const { return state_ != State::Ground || utf8_.pending != 0; }

  // The last terminal reply seen, cleared by takeReply.
  bool hasReply() const { return replyReady_; }
  TerminalReply takeReply();

  // The last mouse report seen, cleared by takeMouse.
  bool hasMouse() const { return mouseReady_; }
  MouseReport takeMouse();
  // While true, ESC [ M is the start of an older mouse report and takes the
  // three bytes after it (only a terminal asked for mouse reports sends it).
  void expectMouse(bool on) { expectMouse_ = on; }

 private:
  enum class State : uint8_t {
    Ground,
    Escape,
    CsiEntry,
    Csi,
    LinuxFunction,
    Ss3,
    String,
    StringEscape,
    OldMouse,  // the three bytes of ESC [ M
  };

  void ground(uint8_t byte, Output& out);
  void finishSequence(Output& out);
  void abandonSequence() {
    state_ = State::Ground;
    length_ = 0;
    overflow_ = false;
  }
  void keep(uint8_t byte);
  void noteReply();
  bool noteMouse();

  State state_ = State::Ground;
  uint8_t buffer_[KeyBufferCapacity] = {};
  std::size_t length_ = 0;
  bool overflow_ = false;  // the sequence outgrew buffer_: swallow it at its end
  Utf8Decoder utf8_;
  TerminalReply reply_;
  bool replyReady_ = false;
  MouseReport mouse_;
  bool mouseReady_ = false;
  bool expectMouse_ = false;
};
