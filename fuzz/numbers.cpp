// Fuzz target: the whole-number conversions of typed text.
//
// Any text either gives no value or a value that the same text, converted
// again, gives back; a decimal value is also a value of the '$'-aware form,
// and of the padded form, which reads the text as the decimal one does once
// its trailing blanks are gone.
// Both are compared with a second reading written another way: the text
// taken apart with std::from_chars after the blanks and the sign.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "base/whole_number.h"

namespace {

// Leading blanks, an optional sign, then (with hex allowed) an optional '$',
// then nothing but digits of the base, at least one; within 32 bits.
std::optional<int32_t> secondReading(std::string_view s, bool hexAllowed) {
  std::size_t start = s.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  s.remove_prefix(start);
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (hexAllowed && !s.empty() && s[0] == '$') {
    base = 16;
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  for (char c : s) {
    const bool digit = c >= '0' && c <= '9';
    const bool hex = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!digit && !(base == 16 && hex)) return std::nullopt;
  }
  std::size_t zeros = s.find_first_not_of('0');
  s.remove_prefix(zeros == std::string_view::npos ? s.size() - 1 : zeros);  // keep one digit
  if (s.size() > 10) return std::nullopt;  // beyond 32 bits in either base
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  if (ec != std::errc() || end != s.data() + s.size()) std::abort();  // checked above
  const int64_t value =
      negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto decimal = parseDecimalNumber(text);
  auto whole = parseWholeNumber(text);
  if (decimal && (!whole || *whole != *decimal)) std::abort();  // hex form is a superset
  if (decimal != parseDecimalNumber(text)) std::abort();        // no hidden state
  if (decimal != secondReading(text, false)) std::abort();
  if (whole != secondReading(text, true)) std::abort();
  std::string_view unpadded = text.substr(0, text.find_last_not_of(' ') + 1);
  if (parsePaddedDecimalNumber(text) != secondReading(unpadded, false)) std::abort();
  return 0;
}
