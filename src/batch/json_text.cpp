// JSON strings and numbers appended to text as nlohmann-json dumps them.
#include "batch/json_text.h"

#include <array>
#include <cassert>
#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_set>

namespace {

// True when s is well-formed UTF-8 (no overlong form, no surrogate, at
// most U+10FFFF) holding no byte below 0x20, no quote and no backslash:
// then nlohmann-json writes it unchanged.
bool copiedAsIs(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      if (c < 0x20 || c == '"' || c == '\\') return false;
      ++p;
      continue;
    }
    int more;
    unsigned char low = 0x80, high = 0xBF;  // the bounds of the byte after the first
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end - p <= more) return false;
    if (p[1] < low || p[1] > high) return false;
    for (int i = 2; i <= more; ++i)
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    p += more + 1;
  }
  return true;
}

}  // namespace

void appendJsonString(std::string& out, std::string_view s) {
  if (copiedAsIs(s)) {
    out += '"';
    out += s;
    out += '"';
    return;
  }
  out += nlohmann::ordered_json(std::string(s))
             .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void appendJsonNumber(std::string& out, uint64_t n) {
  out += std::to_string(n);
}

void appendJsonNumber(std::string& out, double x) {
  if (!std::isfinite(x)) {  // as nlohmann-json writes them
    out += "null";
    return;
  }
  std::array<char, 64> buffer{};
  // The routine dump uses for a double (nlohmann/detail/conversions/to_chars.hpp).
  const char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), x);
  out.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

void appendJsonKey(std::string& out, std::string_view key) {
  out += '"';
  out += key;
  out += "\":";
}

bool distinctKeys(const std::vector<std::string>& keys) {
  std::unordered_set<std::string_view> seen;
  for (const std::string& k : keys)
    if (!seen.insert(k).second) return false;
  return true;
}
