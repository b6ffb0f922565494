// The window's key table and text input conversion.
#include "platform/window/window_keys.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

namespace {

// The key-down table and the text conversion are checked apart because one press can raise both
// SDL events: a key that types a character must yield nothing on key-down, or it would be read
// twice. Each row here gives a keycode with its modifiers and the one result allowed.
struct KeyCase {
  const char* name;
  SDL_Keycode key;
  // SDL modifier bits, ORed together. Lock states count too: Num Lock turns keypad 8 into typed
  // text but leaves Tab and keypad Enter alone.
  uint16_t mods;
  // nullopt means the key-down yields no key: either the combination is ignored, or the character
  // comes later as text input.
  std::optional<Key> expected;
};

// A key without a character: the zero first byte announces the scan code, so F1 is read as 0, then
// 59.
constexpr Key ext(uint8_t scan) {
  return {0, scan};
}
constexpr Key chr(uint8_t ch) {
  return {ch, 0};
}

// Function keys need two shift offsets: F1 to F10 move by 25 (59 to 84, 68 to 93), but F11 and F12
// by only 2 (133 to 135).
TEST(WindowKeys, KeyDownGivesTheConsoleCodes) {
  const KeyCase cases[] = {
      {"F1", SDLK_F1, KMOD_NONE, ext(59)},
      {"F10", SDLK_F10, KMOD_NONE, ext(68)},
      {"F11", SDLK_F11, KMOD_NONE, ext(133)},
      {"F12", SDLK_F12, KMOD_NONE, ext(134)},
      {"Shift-F1", SDLK_F1, KMOD_LSHIFT, ext(84)},
      {"Shift-F10", SDLK_F10, KMOD_RSHIFT, ext(93)},
      {"Shift-F11", SDLK_F11, KMOD_LSHIFT, ext(135)},
      {"Shift-F12", SDLK_F12, KMOD_LSHIFT, ext(136)},
      {"Ctrl-F1 is no key", SDLK_F1, KMOD_LCTRL, std::nullopt},
      {"Alt-F2 is no key", SDLK_F2, KMOD_LALT, std::nullopt},
      {"Up", SDLK_UP, KMOD_NONE, ext(72)},
      {"Shift-Down", SDLK_DOWN, KMOD_LSHIFT, ext(80)},
      {"Left", SDLK_LEFT, KMOD_NONE, ext(75)},
      {"Right", SDLK_RIGHT, KMOD_NONE, ext(77)},
      {"Ctrl-Right is no key", SDLK_RIGHT, KMOD_LCTRL, std::nullopt},
      {"Home", SDLK_HOME, KMOD_NONE, ext(71)},
      {"End", SDLK_END, KMOD_NONE, ext(79)},
      {"PgUp", SDLK_PAGEUP, KMOD_NONE, ext(73)},
      {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, ext(81)},
      {"Ins", SDLK_INSERT, KMOD_NONE, ext(82)},
      {"Del", SDLK_DELETE, KMOD_NONE, ext(83)},
      {"keypad 7 without Num Lock is Home", SDLK_KP_7, KMOD_NONE, ext(71)},
      {"keypad 0 without Num Lock is Ins", SDLK_KP_0, KMOD_NONE, ext(82)},
      {"keypad . without Num Lock is Del", SDLK_KP_PERIOD, KMOD_NONE, ext(83)},
      {"keypad 8 with Num Lock types (text input)", SDLK_KP_8, KMOD_NUM, std::nullopt},
      {"Tab", SDLK_TAB, KMOD_NONE, chr(9)},
      {"Tab with Num Lock", SDLK_TAB, KMOD_NUM, chr(9)},
      {"Shift-Tab", SDLK_TAB, KMOD_LSHIFT, ext(15)},
      {"Enter", SDLK_RETURN, KMOD_NONE, chr(13)},
      {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, chr(13)},
      {"Backspace", SDLK_BACKSPACE, KMOD_NONE, chr(8)},
      {"Esc", SDLK_ESCAPE, KMOD_NONE, chr(27)},
      {"Esc with Caps Lock", SDLK_ESCAPE, KMOD_CAPS, chr(27)},
      {"Ctrl-C", SDLK_c, KMOD_LCTRL, chr(3)},
      {"Ctrl-Shift-C", SDLK_c, KMOD_RCTRL | KMOD_LSHIFT, chr(3)},
      {"Ctrl-Break", SDLK_PAUSE, KMOD_LCTRL, chr(3)},
      {"Pause alone is no key", SDLK_PAUSE, KMOD_NONE, std::nullopt},
      {"c comes as text input", SDLK_c, KMOD_NONE, std::nullopt},
      {"space comes as text input", SDLK_SPACE, KMOD_NONE, std::nullopt},
      {"digit comes as text input", SDLK_1, KMOD_LSHIFT, std::nullopt},
      {"Ctrl-A is no key", SDLK_a, KMOD_LCTRL, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(translateKeyDown(c.key, c.mods), c.expected) << c.name;
  }
}

// Characters that cannot be typed are dropped one by one and the rest kept, so "x日y" gives "xy".
// Those whose code page byte is a control code or 127 are dropped too, since the reader could not
// tell them from real keys.
TEST(WindowKeys, TextInputBecomesCodePage437) {
  const struct {
    const char* utf8;
    std::string cp437;
  } cases[] = {
      {"a", "a"},
      {" ", " "},
      {"Forl\xC3\xAC", "Forl\x8D"},                                          // ì
      {"\xC3\xA0\xC3\xA8\xC3\xA9\xC3\xB2\xC3\xB9", "\x85\x8A\x82\x95\x97"},  // àèéòù
      {"\xC3\x9F\xC3\xB6\xC3\xBC", "\xE1\x94\x81"},                          // ßöü
      {"\xC2\xB0", "\xF8"},                                                  // °
      {"\xE2\x82\xAC", ""},      // € is not in code page 437
      {"x\xE6\x97\xA5y", "xy"},  // nor is 日
      {"\xE2\x99\xA5", ""},      // ♥ is byte 3: it must not act as Ctrl-C
      {"\xE2\x86\x90", ""},      // ← is byte 27: not Esc
      {"\xE2\x8C\x82", ""},      // ⌂ is byte 127
      {"\xC3", ""},              // a cut sequence gives nothing
  };
  // EXPECT lets the remaining rows run after a mismatch.
  for (const auto& c : cases) EXPECT_EQ(textInputToCp437(c.utf8), c.cp437) << c.utf8;
}

}  // namespace
