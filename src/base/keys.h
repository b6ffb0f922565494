// Keys as the core reads them, and the names of their codes.
//
// A key is a character code (1..255, code page 437), or an extended key:
// the code 0 followed by its scan code. Every key table of the program (the
// form's, the map's, the terminal decoder's and the window's) names its
// codes from here; KeyQueue is the one queue that hands whole keys out in
// that two-code form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

// Character codes that act as keys.
enum : uint8_t {
  CharCtrlC = 3,  // also Ctrl-Break
  CharBackspace = 8,
  CharTab = 9,
  CharCtrlK = 11,  // clear to the end of the field
  CharEnter = 13,
  CharCtrlU = 21,  // clear the field
  CharEsc = 27,
};

// Scan codes of the extended keys.
enum ScanCode : uint8_t {
  ScanShiftTab = 15,
  ScanF1 = 59,
  ScanF2 = 60,
  ScanF3 = 61,
  ScanF4 = 62,
  ScanF5 = 63,
  ScanF6 = 64,
  ScanF7 = 65,
  ScanF8 = 66,
  ScanF9 = 67,
  ScanF10 = 68,
  ScanHome = 71,
  ScanUp = 72,
  ScanPgUp = 73,
  ScanLeft = 75,
  ScanRight = 77,
  ScanEnd = 79,
  ScanDown = 80,
  ScanPgDn = 81,
  ScanIns = 82,
  ScanDel = 83,
  ScanShiftF1 = 84,  // Shift-F1..Shift-F10 are 84..93
  ScanShiftF10 = 93,
  ScanF11 = 133,
  ScanF12 = 134,
  ScanShiftF11 = 135,
  ScanShiftF12 = 136,
  ScanGraphicsClick = 0xF0,  // no keyboard's: a click on the graphics screen (map/graphics.h)
};

// Scan code of Fn (n = 1..12) and of Shift-Fn.
constexpr uint8_t functionKeyScan(int n) {
  return static_cast<uint8_t>(n <= 10 ? ScanF1 + n - 1 : ScanF11 + n - 11);
}
constexpr uint8_t shiftFunctionKeyScan(int n) {
  return static_cast<uint8_t>(n <= 10 ? ScanShiftF1 + n - 1 : ScanShiftF11 + n - 11);
}

// One key: ch, or ch 0 and scan.
struct Key {
  uint8_t ch = 0;
  uint8_t scan = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

constexpr Key charKey(uint8_t ch) {
  return Key{ch, 0};
}
constexpr Key extendedKey(uint8_t scan) {
  return Key{0, scan};
}

// The entry of a key table (any array of entries with a uint8_t code: a
// character code, or the scan code in a table of extended keys) for code;
// null when the table has none. Every key table of the core is looked up
// through this.
template <class Entry, std::size_t N>
constexpr const Entry* findKeyEntry(const Entry (&table)[N], uint8_t code) {
  for (const Entry& e : table)
    if (e.code == code) return &e;
  return nullptr;  // not a key of this table
}

// Keys waiting to be read, as the codes readKey returns one at a time: an
// extended key is queued as 0 then its scan code.
class KeyQueue {
 public:
  void push(Key key) {
    codes_.push_back(key.ch);
    if (key.ch == 0) codes_.push_back(key.scan);
  }
  void pushCode(uint8_t code) { codes_.push_back(code); }
  bool empty() const { return codes_.empty(); }
  uint8_t front() const { return codes_.front(); }
  uint8_t take() {
    const uint8_t code = codes_.front();
    codes_.pop_front();
    return code;
  }
  void clear() { codes_.clear(); }
  // Takes every extended key with this scan code out, the other keys kept
  // in their order. Expects the queue to start on a whole key.
  void dropExtended(uint8_t scan) {
    std::deque<uint8_t> kept;
    for (std::size_t i = 0; i < codes_.size(); ++i) {
      const bool extended = codes_[i] == 0 && i + 1 < codes_.size();
      if (extended && codes_[i + 1] == scan) {
        ++i;  // its scan code goes with it
        continue;
      }
      kept.push_back(codes_[i]);
      if (extended) kept.push_back(codes_[++i]);  // a scan code is never read as a character
    }
    codes_ = std::move(kept);
  }

 private:
  std::deque<uint8_t> codes_;
};
