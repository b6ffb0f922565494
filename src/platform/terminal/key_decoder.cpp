// The key sequence table and the decoder that walks it.
//
// Sequences are recognised by their syntax first (CSI: ESC [ params
// intermediates final; SS3: ESC O final; the Linux console's ESC [ [ letter;
// strings: ESC P/]/_/^/X ... BEL or ESC \), then looked up in the table when
// complete; whatever is complete and not in the table is dropped.
#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <cassert>
#include <optional>

namespace {

constexpr Key ext(uint8_t scan) {
  return extendedKey(scan);
}
constexpr Key fn(int n) {
  return ext(functionKeyScan(n));
}
constexpr Key shiftFn(int n) {
  return ext(shiftFunctionKeyScan(n));
}

// Where two terminals send the same bytes for different keys, the table
// keeps the plain key: rxvt and the Linux console send ESC [ 23 ~ and
// ESC [ 24 ~ for both F11/F12 and Shift-F1/Shift-F2.
constexpr KeySequence Sequences[] = {
    // F1-F4: xterm, tmux, screen (SS3); rxvt and vt220 style (CSI n ~).
    {"\x1bOP", fn(1)},
    {"\x1bOQ", fn(2)},
    {"\x1bOR", fn(3)},
    {"\x1bOS", fn(4)},
    {"\x1b[11~", fn(1)},
    {"\x1b[12~", fn(2)},
    {"\x1b[13~", fn(3)},
    {"\x1b[14~", fn(4)},
    // F1-F5 on the Linux console.
    {"\x1b[[A", fn(1)},
    {"\x1b[[B", fn(2)},
    {"\x1b[[C", fn(3)},
    {"\x1b[[D", fn(4)},
    {"\x1b[[E", fn(5)},
    // F5-F12, everywhere.
    {"\x1b[15~", fn(5)},
    {"\x1b[17~", fn(6)},
    {"\x1b[18~", fn(7)},
    {"\x1b[19~", fn(8)},
    {"\x1b[20~", fn(9)},
    {"\x1b[21~", fn(10)},
    {"\x1b[23~", fn(11)},
    {"\x1b[24~", fn(12)},
    // Shift-F1-F12 with the xterm modifier parameter (xterm, tmux, screen).
    {"\x1b[1;2P", shiftFn(1)},
    {"\x1b[1;2Q", shiftFn(2)},
    {"\x1b[1;2R", shiftFn(3)},
    {"\x1b[1;2S", shiftFn(4)},
    {"\x1bO2P", shiftFn(1)},  // older xterm and its imitators
    {"\x1bO2Q", shiftFn(2)},
    {"\x1bO2R", shiftFn(3)},
    {"\x1bO2S", shiftFn(4)},
    {"\x1b[15;2~", shiftFn(5)},
    {"\x1b[17;2~", shiftFn(6)},
    {"\x1b[18;2~", shiftFn(7)},
    {"\x1b[19;2~", shiftFn(8)},
    {"\x1b[20;2~", shiftFn(9)},
    {"\x1b[21;2~", shiftFn(10)},
    {"\x1b[23;2~", shiftFn(11)},
    {"\x1b[24;2~", shiftFn(12)},
    // Shift-F3-F10 on rxvt and the Linux console (their F13-F20).
    {"\x1b[25~", shiftFn(3)},
    {"\x1b[26~", shiftFn(4)},
    {"\x1b[28~", shiftFn(5)},
    {"\x1b[29~", shiftFn(6)},
    {"\x1b[31~", shiftFn(7)},
    {"\x1b[32~", shiftFn(8)},
    {"\x1b[33~", shiftFn(9)},
    {"\x1b[34~", shiftFn(10)},
    // Shift-F11 and Shift-F12 on rxvt.
    {"\x1b[23$", shiftFn(11)},
    {"\x1b[24$", shiftFn(12)},
    // Cursor keys, normal (CSI) and application (SS3) mode.
    {"\x1b[A", ext(ScanUp)},
    {"\x1b[B", ext(ScanDown)},
    {"\x1b[C", ext(ScanRight)},
    {"\x1b[D", ext(ScanLeft)},
    {"\x1bOA", ext(ScanUp)},
    {"\x1bOB", ext(ScanDown)},
    {"\x1bOC", ext(ScanRight)},
    {"\x1bOD", ext(ScanLeft)},
    // Editing keys.
    {"\x1b[1~", ext(ScanHome)},  // Linux console, screen, tmux
    {"\x1b[7~", ext(ScanHome)},  // rxvt
    {"\x1b[H", ext(ScanHome)},   // xterm
    {"\x1bOH", ext(ScanHome)},
    {"\x1b[4~", ext(ScanEnd)},
    {"\x1b[8~", ext(ScanEnd)},
    {"\x1b[F", ext(ScanEnd)},
    {"\x1bOF", ext(ScanEnd)},
    {"\x1b[2~", ext(ScanIns)},
    {"\x1b[3~", ext(ScanDel)},
    {"\x1b[5~", ext(ScanPgUp)},
    {"\x1b[6~", ext(ScanPgDn)},
    {"\x1b[Z", ext(ScanShiftTab)},
    // Keypad Enter in application keypad mode.
    {"\x1bOM", charKey(CharEnter)},
};

constexpr uint8_t Esc = 0x1B;

bool isFinal(uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}
bool isParamOrIntermediate(uint8_t b) {
  return b >= 0x20 && b <= 0x3F;
}

// The key of one plain byte (not Esc, not part of UTF-8), if it is one.
std::optional<Key> plainByteKey(uint8_t b) {
  switch (b) {
    case 0x00:
      return std::nullopt;  // would read as the start of an extended key
    case 0x0A:
      return charKey(CharEnter);  // Enter as line feed
    case 0x7F:
      return charKey(CharBackspace);  // Backspace as DEL
    default:
      return charKey(b);
  }
}

}  // namespace

std::span<const KeySequence> keySequenceTable() {
  return Sequences;
}

const Key* lookupKeySequence(std::string_view sequence) {
  for (const KeySequence& s : Sequences)
    if (s.bytes == sequence) return &s.key;
  return nullptr;  // not a key we know
}

TerminalReply KeyDecoder::takeReply() {
  replyReady_ = false;
  const TerminalReply r = reply_;
  reply_ = TerminalReply{};
  return r;
}

// --- mouse reports ---

bool isLeftPress(const MouseReport& m) {
  return m.press && (m.button & ~(4 | 8 | 16)) == 0;
}

MouseReport KeyDecoder::takeMouse() {
  mouseReady_ = false;
  return mouse_;
}

// Contract: buffer_ holds a complete CSI sequence that is not a key. True
// when it was a mouse report (set aside if well formed, else dropped).
bool KeyDecoder::noteMouse() {
  if (length_ < 3 || buffer_[2] != '<') {
    if (expectMouse_ && !overflow_ && length_ == 3 && buffer_[2] == 'M') {
      state_ = State::OldMouse;  // its three bytes follow
      length_ = 0;
      return true;
    }
    return false;
  }
  const uint8_t final = buffer_[length_ - 1];
  if (overflow_ || (final != 'M' && final != 'm')) return true;  // not one we can read
  int values[3] = {};
  int count = 0;
  bool digits = false;
  for (std::size_t i = 3; i + 1 < length_; ++i) {
    const uint8_t b = buffer_[i];
    if (b >= '0' && b <= '9') {
      if (count < 3) values[count] = std::min(values[count] * 10 + (b - '0'), 99999);
      digits = true;
    } else if (b == ';' && digits && count < 3) {
      ++count;
      digits = false;
    } else {
      return true;  // garbage inside: dropped
    }
  }
  if (!digits || count != 2 || values[1] < 1 || values[2] < 1) return true;
  mouse_ = MouseReport{values[0], values[1], values[2], final == 'M'};
  mouseReady_ = true;
  return true;
}

void KeyDecoder::keep(uint8_t byte) {
  if (length_ < KeyBufferCapacity)
    buffer_[length_++] = byte;
  else
    overflow_ = true;
}

// Contract: state_ is Ground. Handles a byte outside any escape sequence.
void KeyDecoder::ground(uint8_t byte, Output& out) {
  assert(state_ == State::Ground);
  if (utf8_.pending != 0 && (byte & 0xC0) != 0x80) utf8_ = Utf8Decoder{};  // cut short: drop it
  if (utf8_.pending != 0 || byte >= 0x80) {
    char32_t u = 0;
    if (utf8_.feed(byte, &u) != 1) return;  // incomplete, or malformed and dropped
    if (u < 0x80) return;                   // an overlong form of ASCII
    std::optional<uint8_t> b = unicodeToCp437(u);
    if (b && *b >= 0x80) out.push(charKey(*b));  // glyphs of control bytes are not typed
    return;
  }
  if (byte == Esc) {
    state_ = State::Escape;
    length_ = 0;
    overflow_ = false;
    keep(byte);
    return;
  }
  if (std::optional<Key> k = plainByteKey(byte)) out.push(*k);
}

// Contract: buffer_ holds a complete CSI sequence that is not a key.
void KeyDecoder::noteReply() {
  if (overflow_ || length_ < 4) return;
  const bool attributes = buffer_[2] == '?' && buffer_[length_ - 1] == 'c';
  const bool cellSize = buffer_[2] == '6' && buffer_[3] == ';' && buffer_[length_ - 1] == 't';
  if (!attributes && !cellSize) return;  // some other reply: dropped
  int values[8] = {};
  int count = 0, value = 0;
  for (std::size_t i = attributes ? 3 : 2; i < length_; ++i) {
    const uint8_t b = buffer_[i];
    if (b >= '0' && b <= '9') {
      value = std::min(value * 10 + (b - '0'), 99999);  // nonsense, but bounded
      continue;
    }
    if (attributes && value == 4) reply_.sixel = true;
    if (count < 8) values[count++] = value;
    value = 0;
  }
  if (attributes) {
    reply_.deviceAttributes = true;
  } else if (count == 3 && values[1] > 0 && values[2] > 0) {
    reply_.cellHeight = values[1];
    reply_.cellWidth = values[2];
  } else {
    return;
  }
  replyReady_ = true;
}

void KeyDecoder::finishSequence(Output& out) {
  const Key* k =
      overflow_
          ? nullptr
          : lookupKeySequence(std::string_view(reinterpret_cast<const char*>(buffer_), length_));
  if (k != nullptr) {
    out.push(*k);
  } else if (length_ >= 3 && buffer_[1] == '[') {
    if (noteMouse()) {
      if (state_ == State::OldMouse) return;  // still reading it
    } else {
      noteReply();
    }
  }
  abandonSequence();
}

void KeyDecoder::feed(uint8_t byte, Output& out) {
  switch (state_) {
    case State::Ground:
      ground(byte, out);
      return;
    case State::Escape:
    case State::StringEscape:
      if (state_ == State::StringEscape) {
        if (byte == '\\' || byte == Esc) {  // string terminator (or more of the same)
          if (byte == '\\') abandonSequence();
          return;
        }
        state_ = State::Escape;  // the string ended; this Esc starts a sequence
        length_ = 1;
        buffer_[0] = Esc;
        overflow_ = false;
      }
      if (byte == '[') {
        keep(byte);
        state_ = State::CsiEntry;
      } else if (byte == 'O') {
        keep(byte);
        state_ = State::Ss3;
      } else if (byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X') {
        state_ = State::String;
      } else if (byte == Esc) {
        out.push(charKey(CharEsc));  // Esc, Esc: the first one was a key
      } else {
        abandonSequence();  // Alt with a key: nothing the core knows
      }
      return;
    case State::CsiEntry:
      if (byte == '[') {
        keep(byte);
        state_ = State::LinuxFunction;
        return;
      }
      state_ = State::Csi;
      [[fallthrough]];
    case State::Csi:
    case State::Ss3:
      if (isParamOrIntermediate(byte)) {
        keep(byte);
        // A few rxvt keys end in an intermediate byte ('$').
        if (!overflow_ && lookupKeySequence(std::string_view(reinterpret_cast<const char*>(buffer_),
                                                             length_)) != nullptr)
          finishSequence(out);
      } else if (isFinal(byte)) {
        keep(byte);
        finishSequence(out);
      } else {
        abandonSequence();  // a control byte cuts the sequence short: it counts on its own
        ground(byte, out);
      }
      return;
    case State::LinuxFunction:
      if (isFinal(byte)) {
        keep(byte);
        finishSequence(out);
      } else {
        abandonSequence();
        ground(byte, out);
      }
      return;
    case State::OldMouse:
      keep(byte);
      if (length_ == 3) {  // button, column and row, each offset by 32
        const MouseReport m{buffer_[0] - 32, buffer_[1] - 32, buffer_[2] - 32, true};
        if (m.column >= 1 && m.row >= 1 && m.button >= 0) {
          mouse_ = m;
          mouse_.press = (m.button & 3) != 3;
          mouseReady_ = true;
        }
        abandonSequence();
      }
      return;
    case State::String:
      if (byte == 0x07 || byte == 0x18 || byte == 0x1A)
        abandonSequence();  // BEL ends it, CAN and SUB cancel it
      else if (byte == Esc)
        state_ = State::StringEscape;
      return;
  }
}

void KeyDecoder::timeout(Output& out) {
  if (state_ == State::Escape) out.push(charKey(CharEsc));  // a lone Esc
  abandonSequence();
  utf8_ = Utf8Decoder{};
}
