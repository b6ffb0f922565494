// Typed positions and map key scripts for driving the map without a person:
// coordinate text into the form's fields, key letters into console codes.
#include "map/position_text.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/coordinate_text.h"
#include "base/key_names.h"
#include "base/keys.h"
#include "base/rounding.h"
#include "commands/main_form.h"
#include "forms/form.h"
#include "forms/form_context.h"

namespace {

constexpr int PartWidth = 2;  // minutes and seconds fields

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Right-aligned in width, as showCoordinates writes degrees.
std::string padLeft(std::string s, int width) {
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), ' ');
  return s;
}

// A minutes or seconds part: one digit gets a leading 0, as twoDigits does.
std::optional<std::string> partText(std::string_view digits) {
  if (!allDigits(digits) || digits.size() > PartWidth) return std::nullopt;
  std::string s(digits);
  if (s.size() == 1) s.insert(s.begin(), '0');
  return s;
}

std::optional<std::string> degreesText(std::string_view text, int width) {
  bool negative = !text.empty() && text[0] == '-';
  std::string_view digits = negative ? text.substr(1) : text;
  if (!allDigits(digits)) return std::nullopt;
  while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);  // "009" -> "9"
  std::string s = (negative ? "-" : "") + std::string(digits);
  if (negative && digits == "0") return std::nullopt;  // the sign would be lost
  if (static_cast<int>(s.size()) > width) return std::nullopt;
  return padLeft(s, width);
}

struct ScriptEntry {
  uint8_t code;  // the letter, upper-cased
  Key key;       // what the console gives for it
};

// Map keys by letter; < > ^ v are the arrows.
constexpr ScriptEntry ScriptKeys[] = {
    {'Z', charKey('Z')},           {'X', charKey('X')},        {'+', charKey('+')},
    {'-', charKey('-')},           {'P', charKey('P')},        {'D', charKey('D')},
    {'L', charKey('L')},           {'C', charKey('C')},        {'<', extendedKey(ScanLeft)},
    {'>', extendedKey(ScanRight)}, {'^', extendedKey(ScanUp)}, {'V', extendedKey(ScanDown)},
};

// The named keys a map script may hold: the arrows.
bool mapNamedKey(Key key) {
  return key == extendedKey(ScanLeft) || key == extendedKey(ScanRight) ||
         key == extendedKey(ScanUp) || key == extendedKey(ScanDown);
}

void appendKey(std::string& codes, Key key) {
  codes += static_cast<char>(key.ch);
  if (key.ch == 0) codes += static_cast<char>(key.scan);
}

}  // namespace

std::optional<CoordinateFieldTexts> parseCoordinateText(std::string_view text, int degreesWidth,
                                                        CoordinateTextError* error) {
  assert(degreesWidth == 2 || degreesWidth == 3);
  const CoordinateText c = parseCoordinate(
      text, degreesWidth == 2 ? CoordinateAxis::Latitude : CoordinateAxis::Longitude);
  if (error != nullptr) *error = c.error;
  // Beyond 90 or 180 is the map's to judge (it holds a smaller range).
  if (!c.ok() && c.error != CoordinateTextError::OutOfRange) return std::nullopt;
  const int64_t seconds = roundHalfAway(std::fabs(c.degrees) * 3600);  // to the nearest second
  const bool negative = std::signbit(c.degrees);
  std::optional<std::string> d =
      degreesText((negative ? "-" : "") + std::to_string(seconds / 3600), degreesWidth);
  if (!d) return std::nullopt;
  return CoordinateFieldTexts{*d, *partText(std::to_string(seconds % 3600 / 60)),
                              *partText(std::to_string(seconds % 60))};
}

int64_t coordinateSeconds(const CoordinateFieldTexts& texts) {
  const int64_t degrees = std::stoll(texts.degrees);  // leading blanks skipped
  const int64_t rest = std::stoll(texts.minutes) * 60 + std::stoll(texts.seconds);
  const bool negative = texts.degrees.find('-') != std::string::npos;
  return degrees * 3600 + (negative ? -rest : rest);
}

void writeCoordinateFields(FormContext& ui, const CoordinateFieldTexts& lat,
                           const CoordinateFieldTexts& lon) {
  setFieldText(ui, FieldLonDegrees, Text(lon.degrees));
  setFieldText(ui, FieldLonMinutes, Text(lon.minutes));
  setFieldText(ui, FieldLonSeconds, Text(lon.seconds));
  setFieldText(ui, FieldLatDegrees, Text(lat.degrees));
  setFieldText(ui, FieldLatMinutes, Text(lat.minutes));
  setFieldText(ui, FieldLatSeconds, Text(lat.seconds));
}

std::optional<std::string> mapKeyScript(std::string_view keys) {
  std::vector<KeyScriptStep> steps;
  std::string error;
  if (!splitKeyScript(keys, steps, &error)) return std::nullopt;
  std::string codes;
  for (const KeyScriptStep& step : steps) {
    if (step.kind == KeyScriptStep::Kind::NamedKey && mapNamedKey(step.key)) {
      appendKey(codes, step.key);
      continue;
    }
    if (step.kind != KeyScriptStep::Kind::Text) return std::nullopt;  // no clicks, no F1 ...
    for (char c : step.text) {
      const auto upper = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
      const ScriptEntry* e = findKeyEntry(ScriptKeys, upper);
      if (e == nullptr) return std::nullopt;
      appendKey(codes, e->key);
    }
  }
  return codes;
}
