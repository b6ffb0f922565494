// The names of keys in key scripts (terrix-data screen --keys, map --keys,
// the tests): typed text with {NAME} for a key that types nothing and
// {Click X,Y} for a click of the pointer on the graphics screen.
//
// The names, one table (key_names.cpp): {F1} ... {F12}, {Enter}, {Esc},
// {Tab}, {BackTab}, {Up}, {Down}, {Left}, {Right}, {Ins}, {Del}, {Home},
// {End}, {PgUp}, {PgDn}, {Backspace}. Names are matched exactly (case
// included).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/keys.h"

// The key called name ("F1", "Esc"), nothing for any other text.
std::optional<Key> keyNamed(std::string_view name);

// The name of key in scripts, "" when it has none.
std::string_view nameOfKey(Key key);

// One step of a key script.
struct KeyScriptStep {
  enum class Kind { Text, NamedKey, Click };
  Kind kind = Kind::Text;
  std::string text;  // Text: as written (UTF-8), never empty
  Key key;           // NamedKey
  int x = 0, y = 0;  // Click: the pixel, not checked against a screen
};

// Splits script into its steps, in order. False, with *error saying why
// (a '{' without its '}', an unknown {NAME}), for a script that is not one.
bool splitKeyScript(std::string_view script, std::vector<KeyScriptStep>& steps, std::string* error);
