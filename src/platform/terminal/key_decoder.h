// KeyDecoder: terminal input bytes -> the character and scan codes of the core.
//
// A pure state machine, fed one byte at a time plus a "timeout elapsed" event
// (no byte for KeyTimeoutMs while a sequence is incomplete). It knows the
// escape sequences that common terminals send for function, cursor and
// editing keys (one table, KeySequences), swallows every other escape
// sequence whole (CSI, SS3, and string sequences such as DCS/OSC/APC up to
// their terminator), turns UTF-8 into code page 437 and maps Backspace and
// Enter variants onto 8 and 13.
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

// How long a lone Esc waits for the rest of a sequence.
constexpr int KeyTimeoutMs = 40;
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
  // No byte came for KeyTimeoutMs: a lone Esc becomes the Esc key, any other
  // incomplete sequence is dropped.
  void timeout(Output& out);
  // True while a sequence is incomplete (the caller should time it out).
  bool pending() const { return state_ != State::Ground || utf8_.pending != 0; }

  // The last terminal reply seen, cleared by takeReply.
  bool hasReply() const { return replyReady_; }
  TerminalReply takeReply();

 private:
  enum class State : uint8_t {
    Ground,
    Escape,
    CsiEntry,
    Csi,
    LinuxFunction,
    Ss3,
    String,
    StringEscape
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

  State state_ = State::Ground;
  uint8_t buffer_[KeyBufferCapacity] = {};
  std::size_t length_ = 0;
  bool overflow_ = false;  // the sequence outgrew buffer_: swallow it at its end
  Utf8Decoder utf8_;
  TerminalReply reply_;
  bool replyReady_ = false;
};
