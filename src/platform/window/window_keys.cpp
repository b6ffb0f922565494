// Window keys: the key table and the text input conversion.
#include "platform/window/window_keys.h"

#include <SDL_keycode.h>

#include "base/cp437.h"

namespace {

// Which modifiers an entry accepts. Alt (and the GUI key) never match:
// an Alt or Ctrl combination not in the table gives nothing.
enum class Mods : uint8_t {
  Plain,     // neither Shift, Ctrl nor Alt
  Shift,     // Shift, without Ctrl or Alt
  AnyShift,  // with or without Shift, without Ctrl or Alt
  Ctrl,      // Ctrl, with or without Shift, without Alt
};

struct KeyEntry {
  SDL_Keycode key;
  Mods mods;
  bool keypad;  // a keypad key that means this only with Num Lock off
  uint8_t ch;
  uint8_t scan;
};

constexpr KeyEntry KeyTable[] = {
    {SDLK_F1, Mods::Plain, false, 0, ScanF1},
    {SDLK_F2, Mods::Plain, false, 0, ScanF2},
    {SDLK_F3, Mods::Plain, false, 0, ScanF3},
    {SDLK_F4, Mods::Plain, false, 0, ScanF4},
    {SDLK_F5, Mods::Plain, false, 0, ScanF5},
    {SDLK_F6, Mods::Plain, false, 0, ScanF6},
    {SDLK_F7, Mods::Plain, false, 0, ScanF7},
    {SDLK_F8, Mods::Plain, false, 0, ScanF8},
    {SDLK_F9, Mods::Plain, false, 0, ScanF9},
    {SDLK_F10, Mods::Plain, false, 0, ScanF10},
    {SDLK_F11, Mods::Plain, false, 0, ScanF11},
    {SDLK_F12, Mods::Plain, false, 0, ScanF12},
    {SDLK_F1, Mods::Shift, false, 0, shiftFunctionKeyScan(1)},
    {SDLK_F2, Mods::Shift, false, 0, shiftFunctionKeyScan(2)},
    {SDLK_F3, Mods::Shift, false, 0, shiftFunctionKeyScan(3)},
    {SDLK_F4, Mods::Shift, false, 0, shiftFunctionKeyScan(4)},
    {SDLK_F5, Mods::Shift, false, 0, shiftFunctionKeyScan(5)},
    {SDLK_F6, Mods::Shift, false, 0, shiftFunctionKeyScan(6)},
    {SDLK_F7, Mods::Shift, false, 0, shiftFunctionKeyScan(7)},
    {SDLK_F8, Mods::Shift, false, 0, shiftFunctionKeyScan(8)},
    {SDLK_F9, Mods::Shift, false, 0, shiftFunctionKeyScan(9)},
    {SDLK_F10, Mods::Shift, false, 0, shiftFunctionKeyScan(10)},
    {SDLK_F11, Mods::Shift, false, 0, ScanShiftF11},
    {SDLK_F12, Mods::Shift, false, 0, ScanShiftF12},
    {SDLK_UP, Mods::AnyShift, false, 0, ScanUp},
    {SDLK_DOWN, Mods::AnyShift, false, 0, ScanDown},
    {SDLK_LEFT, Mods::AnyShift, false, 0, ScanLeft},
    {SDLK_RIGHT, Mods::AnyShift, false, 0, ScanRight},
    {SDLK_HOME, Mods::AnyShift, false, 0, ScanHome},
    {SDLK_END, Mods::AnyShift, false, 0, ScanEnd},
    {SDLK_PAGEUP, Mods::AnyShift, false, 0, ScanPgUp},
    {SDLK_PAGEDOWN, Mods::AnyShift, false, 0, ScanPgDn},
    {SDLK_INSERT, Mods::AnyShift, false, 0, ScanIns},
    {SDLK_DELETE, Mods::AnyShift, false, 0, ScanDel},
    {SDLK_KP_8, Mods::AnyShift, true, 0, ScanUp},
    {SDLK_KP_2, Mods::AnyShift, true, 0, ScanDown},
    {SDLK_KP_4, Mods::AnyShift, true, 0, ScanLeft},
    {SDLK_KP_6, Mods::AnyShift, true, 0, ScanRight},
    {SDLK_KP_7, Mods::AnyShift, true, 0, ScanHome},
    {SDLK_KP_1, Mods::AnyShift, true, 0, ScanEnd},
    {SDLK_KP_9, Mods::AnyShift, true, 0, ScanPgUp},
    {SDLK_KP_3, Mods::AnyShift, true, 0, ScanPgDn},
    {SDLK_KP_0, Mods::AnyShift, true, 0, ScanIns},
    {SDLK_KP_PERIOD, Mods::AnyShift, true, 0, ScanDel},
    {SDLK_TAB, Mods::Plain, false, CharTab, 0},
    {SDLK_TAB, Mods::Shift, false, 0, ScanShiftTab},
    {SDLK_RETURN, Mods::AnyShift, false, CharEnter, 0},
    {SDLK_KP_ENTER, Mods::AnyShift, false, CharEnter, 0},
    {SDLK_BACKSPACE, Mods::AnyShift, false, CharBackspace, 0},
    {SDLK_ESCAPE, Mods::AnyShift, false, CharEsc, 0},
    {SDLK_c, Mods::Ctrl, false, CharCtrlC, 0},
    {SDLK_PAUSE, Mods::Ctrl, false, CharCtrlC, 0},  // Ctrl-Break
};

bool modsMatch(Mods wanted, uint16_t modifiers) {
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & (KMOD_ALT | KMOD_GUI)) != 0;
  switch (wanted) {
    case Mods::Plain:
      return !shift && !ctrl && !alt;
    case Mods::Shift:
      return shift && !ctrl && !alt;
    case Mods::AnyShift:
      return !ctrl && !alt;
    case Mods::Ctrl:
      return ctrl && !alt;
  }
  return false;
}

}  // namespace

std::optional<Key> translateKeyDown(SDL_Keycode key, uint16_t modifiers) {
  const bool numLock = (modifiers & KMOD_NUM) != 0;
  for (const KeyEntry& e : KeyTable) {
    if (e.key != key || !modsMatch(e.mods, modifiers)) continue;
    if (e.keypad && numLock) continue;  // its digit arrives as text input
    return Key{e.ch, e.scan};
  }
  return std::nullopt;  // not a console key
}

std::string textInputToCp437(std::string_view utf8) {
  std::string out;
  Utf8Decoder decoder;
  for (char c : utf8) {
    char32_t u;
    if (decoder.feed(static_cast<uint8_t>(c), &u) != 1) continue;  // incomplete or malformed
    const std::optional<uint8_t> b = unicodeToCp437(u);
    if (!b || *b < 32 || *b == 127) continue;  // missing from cp437, or a control code
    out += static_cast<char>(*b);
  }
  return out;
}
