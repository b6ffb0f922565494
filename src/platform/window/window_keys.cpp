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
    {SDLK_F1, Mods::Plain, false, 0, 59},
    {SDLK_F2, Mods::Plain, false, 0, 60},
    {SDLK_F3, Mods::Plain, false, 0, 61},
    {SDLK_F4, Mods::Plain, false, 0, 62},
    {SDLK_F5, Mods::Plain, false, 0, 63},
    {SDLK_F6, Mods::Plain, false, 0, 64},
    {SDLK_F7, Mods::Plain, false, 0, 65},
    {SDLK_F8, Mods::Plain, false, 0, 66},
    {SDLK_F9, Mods::Plain, false, 0, 67},
    {SDLK_F10, Mods::Plain, false, 0, 68},
    {SDLK_F11, Mods::Plain, false, 0, 133},
    {SDLK_F12, Mods::Plain, false, 0, 134},
    {SDLK_F1, Mods::Shift, false, 0, 84},
    {SDLK_F2, Mods::Shift, false, 0, 85},
    {SDLK_F3, Mods::Shift, false, 0, 86},
    {SDLK_F4, Mods::Shift, false, 0, 87},
    {SDLK_F5, Mods::Shift, false, 0, 88},
    {SDLK_F6, Mods::Shift, false, 0, 89},
    {SDLK_F7, Mods::Shift, false, 0, 90},
    {SDLK_F8, Mods::Shift, false, 0, 91},
    {SDLK_F9, Mods::Shift, false, 0, 92},
    {SDLK_F10, Mods::Shift, false, 0, 93},
    {SDLK_F11, Mods::Shift, false, 0, 135},
    {SDLK_F12, Mods::Shift, false, 0, 136},
    {SDLK_UP, Mods::AnyShift, false, 0, 72},
    {SDLK_DOWN, Mods::AnyShift, false, 0, 80},
    {SDLK_LEFT, Mods::AnyShift, false, 0, 75},
    {SDLK_RIGHT, Mods::AnyShift, false, 0, 77},
    {SDLK_HOME, Mods::AnyShift, false, 0, 71},
    {SDLK_END, Mods::AnyShift, false, 0, 79},
    {SDLK_PAGEUP, Mods::AnyShift, false, 0, 73},
    {SDLK_PAGEDOWN, Mods::AnyShift, false, 0, 81},
    {SDLK_INSERT, Mods::AnyShift, false, 0, 82},
    {SDLK_DELETE, Mods::AnyShift, false, 0, 83},
    {SDLK_KP_8, Mods::AnyShift, true, 0, 72},
    {SDLK_KP_2, Mods::AnyShift, true, 0, 80},
    {SDLK_KP_4, Mods::AnyShift, true, 0, 75},
    {SDLK_KP_6, Mods::AnyShift, true, 0, 77},
    {SDLK_KP_7, Mods::AnyShift, true, 0, 71},
    {SDLK_KP_1, Mods::AnyShift, true, 0, 79},
    {SDLK_KP_9, Mods::AnyShift, true, 0, 73},
    {SDLK_KP_3, Mods::AnyShift, true, 0, 81},
    {SDLK_KP_0, Mods::AnyShift, true, 0, 82},
    {SDLK_KP_PERIOD, Mods::AnyShift, true, 0, 83},
    {SDLK_TAB, Mods::Plain, false, 9, 0},
    {SDLK_TAB, Mods::Shift, false, 0, 15},
    {SDLK_RETURN, Mods::AnyShift, false, 13, 0},
    {SDLK_KP_ENTER, Mods::AnyShift, false, 13, 0},
    {SDLK_BACKSPACE, Mods::AnyShift, false, 8, 0},
    {SDLK_ESCAPE, Mods::AnyShift, false, 27, 0},
    {SDLK_c, Mods::Ctrl, false, 3, 0},
    {SDLK_PAUSE, Mods::Ctrl, false, 3, 0},  // Ctrl-Break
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

std::optional<ConsoleKey> translateKeyDown(SDL_Keycode key, uint16_t modifiers) {
  const bool numLock = (modifiers & KMOD_NUM) != 0;
  for (const KeyEntry& e : KeyTable) {
    if (e.key != key || !modsMatch(e.mods, modifiers)) continue;
    if (e.keypad && numLock) continue;  // its digit arrives as text input
    return ConsoleKey{e.ch, e.scan};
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
