// Whole-number conversion of typed text: blanks, sign, digits, nothing after.
#include "base/whole_number.h"

#include <cstdint>

namespace {

int digitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v;
}

// Shared scanner; hexAllowed enables the '$' form.
std::optional<int32_t> parseNumber(std::string_view s, bool hexAllowed) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;  // leading blanks only
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = (s[i++] == '-');
  int base = 10;
  if (hexAllowed && i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == s.size()) return std::nullopt;  // no digits at all
  int64_t value = 0;
  for (; i < s.size(); ++i) {
    int d = digitValue(s[i], base);
    if (d < 0) return std::nullopt;  // anything left over makes it invalid
    value = value * base + d;
    if (value > INT32_MAX + int64_t{1}) return std::nullopt;  // out of range
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace

std::optional<int32_t> parseDecimalNumber(std::string_view text) { return parseNumber(text, false); }
std::optional<int32_t> parsePaddedDecimalNumber(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return parseNumber(text, false);
}
std::optional<int32_t> parseWholeNumber(std::string_view text) { return parseNumber(text, true); }
