// Typed positions and map key scripts for driving the map without a person:
// coordinate text into the form's fields, key letters into console codes.
#include "map/position_text.h"

#include <cmath>
#include <cstdint>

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

std::optional<CoordinateFieldTexts> parseDms(std::string_view text, int width) {
  std::string_view parts[3] = {text, "0", "0"};
  int count = 1;
  for (std::size_t colon; (colon = parts[count - 1].find(':')) != std::string_view::npos;) {
    if (count == 3) return std::nullopt;  // more than three parts
    parts[count] = parts[count - 1].substr(colon + 1);
    parts[count - 1] = parts[count - 1].substr(0, colon);
    ++count;
  }
  std::optional<std::string> d = degreesText(parts[0], width);
  std::optional<std::string> m = partText(parts[1]);
  std::optional<std::string> s = partText(parts[2]);
  if (!d || !m || !s) return std::nullopt;
  return CoordinateFieldTexts{*d, *m, *s};
}

// Decimal degrees, rounded to the nearest arc-second.
std::optional<CoordinateFieldTexts> parseDecimal(std::string_view text, int width) {
  bool negative = !text.empty() && text[0] == '-';
  std::string_view body = negative ? text.substr(1) : text;
  std::size_t dot = body.find('.');
  std::string_view whole = body.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? "" : body.substr(dot + 1);
  if (!allDigits(whole) || (dot != std::string_view::npos && !allDigits(fraction)) ||
      whole.size() > 3 || fraction.size() > 9)
    return std::nullopt;
  double value = std::stod(std::string(whole) + "." + std::string(fraction) + "0");
  int64_t seconds = roundHalfAway(value * 3600);
  std::string degrees = std::to_string(seconds / 3600);
  std::string minutes = std::to_string(seconds % 3600 / 60);
  std::string secs = std::to_string(seconds % 60);
  std::optional<std::string> d = degreesText((negative ? "-" : "") + degrees, width);
  if (!d) return std::nullopt;
  return CoordinateFieldTexts{*d, *partText(minutes), *partText(secs)};
}

struct ScriptEntry {
  char letter;
  const char* codes;  // what the console gives for it
  int length;
};

// Map keys by letter; the arrows are 0 then their scan code.
constexpr ScriptEntry ScriptKeys[] = {
    {'Z', "Z", 1},      {'X', "X", 1},      {'+', "+", 1},      {'-', "-", 1},
    {'P', "P", 1},      {'D', "D", 1},      {'L', "L", 1},      {'<', "\0\x4B", 2},
    {'>', "\0\x4D", 2}, {'^', "\0\x48", 2}, {'V', "\0\x50", 2}, {'C', "C", 1},
};

}  // namespace

std::optional<CoordinateFieldTexts> parseCoordinateText(std::string_view text, int degreesWidth) {
  if (text.find(':') != std::string_view::npos) return parseDms(text, degreesWidth);
  return parseDecimal(text, degreesWidth);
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
  std::string codes;
  for (char c : keys) {
    char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    const ScriptEntry* found = nullptr;
    for (const ScriptEntry& e : ScriptKeys)
      if (e.letter == upper) found = &e;
    if (found == nullptr) return std::nullopt;
    codes.append(found->codes, static_cast<std::size_t>(found->length));
  }
  return codes;
}
