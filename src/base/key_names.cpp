// Key names: the table, and scripts split into text, keys and clicks.
#include "base/key_names.h"

#include <charconv>

namespace {

struct KeyNameEntry {
  const char* name;
  Key key;
};

// Names are matched exactly, including case, so "enter" is unknown. The table serves both
// directions; if two entries shared a key, the first would give its name.
constexpr KeyNameEntry KeyNames[] = {
    {"F1", extendedKey(ScanF1)},
    {"F2", extendedKey(ScanF2)},
    {"F3", extendedKey(ScanF3)},
    {"F4", extendedKey(ScanF4)},
    {"F5", extendedKey(ScanF5)},
    {"F6", extendedKey(ScanF6)},
    {"F7", extendedKey(ScanF7)},
    {"F8", extendedKey(ScanF8)},
    {"F9", extendedKey(ScanF9)},
    {"F10", extendedKey(ScanF10)},
    {"F11", extendedKey(ScanF11)},
    {"F12", extendedKey(ScanF12)},
    {"Enter", charKey(CharEnter)},
    {"Esc", charKey(CharEsc)},
    {"Tab", charKey(CharTab)},
    {"BackTab", extendedKey(ScanShiftTab)},
    {"Up", extendedKey(ScanUp)},
    {"Down", extendedKey(ScanDown)},
    {"Left", extendedKey(ScanLeft)},
    {"Right", extendedKey(ScanRight)},
    {"Ins", extendedKey(ScanIns)},
    {"Del", extendedKey(ScanDel)},
    {"Home", extendedKey(ScanHome)},
    {"End", extendedKey(ScanEnd)},
    {"PgUp", extendedKey(ScanPgUp)},
    {"PgDn", extendedKey(ScanPgDn)},
    {"Backspace", charKey(CharBackspace)},
};

// "Click X,Y" with X and Y whole numbers from 0: the pixel.
bool clickNamed(std::string_view name, int* x, int* y) {
  constexpr std::string_view Prefix = "Click ";
  if (name.substr(0, Prefix.size()) != Prefix) return false;
  name.remove_prefix(Prefix.size());
  const char* end = name.data() + name.size();
  // from_chars takes no leading blank or plus sign, so "Click 10, 20" fails, but it does take a
  // minus, hence the sign test at the end. x may already be written when the result is false.
  const auto [afterX, ex] = std::from_chars(name.data(), end, *x);
  if (ex != std::errc() || afterX == end || *afterX != ',') return false;
  const auto [afterY, ey] = std::from_chars(afterX + 1, end, *y);
  return ey == std::errc() && afterY == end && *x >= 0 && *y >= 0;
}

}  // namespace

std::optional<Key> keyNamed(std::string_view name) {
  for (const KeyNameEntry& e : KeyNames)
    if (name == e.name) return e.key;
  return std::nullopt;  // not a key's name
}

// The view points into the table's string literals and so stays valid; it is empty for a key
// without a name.
std::string_view nameOfKey(Key key) {
  for (const KeyNameEntry& e : KeyNames)
    if (e.key == key) return e.name;
  return {};
}

// On failure steps keeps what was split before the fault, and error is written without a null
// check. "ab{Enter}c" gives the text "ab", the key and the text "c".
bool splitKeyScript(std::string_view script, std::vector<KeyScriptStep>& steps,
                    std::string* error) {
  steps.clear();
  std::string text;  // the typed text before the next {NAME}
  auto endText = [&]() {
    if (text.empty()) return;
    KeyScriptStep step;
    // The swap also leaves text empty for the next run.
    step.text.swap(text);
    steps.push_back(std::move(step));
  };
  for (std::size_t i = 0; i < script.size(); ++i) {
    // There is no escape for '{', so it cannot be typed as text; a '}' outside a name is ordinary
    // text.
    if (script[i] != '{') {
      text += script[i];
      continue;
    }
    const std::size_t end = script.find('}', i);
    if (end == std::string_view::npos) {
      *error = "a '{' without its '}'";
      return false;
    }
    // Text collected so far must become a step before the key or click that follows it.
    endText();
    const std::string_view name = script.substr(i + 1, end - i - 1);
    KeyScriptStep step;
    if (clickNamed(name, &step.x, &step.y)) {
      step.kind = KeyScriptStep::Kind::Click;
    } else if (const std::optional<Key> key = keyNamed(name)) {
      step.kind = KeyScriptStep::Kind::NamedKey;
      step.key = *key;
    } else {
      *error = "unknown key {" + std::string(name.substr(0, 40)) + "}";
      return false;
    }
    steps.push_back(std::move(step));
    // Stops on the '}', which the loop's own increment then passes.
    i = end;
  }
  endText();
  return true;
}
