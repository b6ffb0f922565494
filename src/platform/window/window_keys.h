// Window keys: SDL key events to the console's character and scan codes.
//
// Keys without a printable character (function, cursor and editing keys,
// Enter, Tab, Backspace, Esc, Ctrl-C, Ctrl-Break) come from key-down events
// through one table; printable characters come only from text input events,
// converted from UTF-8 to code page 437, so a printable key is never
// delivered twice.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/keys.h"

// The console key of a key-down event (SDL key code and modifier state), or
// nothing when the key is not one of the table's (printable keys included:
// their characters arrive as text input).
std::optional<Key> translateKeyDown(SDL_Keycode key, uint16_t modifiers);

// The code-page-437 bytes of a text input event. Characters code page 437
// lacks are dropped, and so are those whose byte is a control code (below 32,
// and 127): a typed symbol must never act as Enter, Esc or Ctrl-C.
std::string textInputToCp437(std::string_view utf8);
