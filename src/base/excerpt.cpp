// quotedExcerpt.
#include "base/excerpt.h"

namespace {

// Length of the UTF-8 sequence at s of a printable character (U+00A0 and
// up, no surrogate, no overlong form), or 0.
std::size_t printableUtf8(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  // Reads the first byte unchecked, so s must not be empty. Bytes above F4 come out as length 3
  // here and are turned away on the next line.
  std::size_t n = b(0) >= 0xF0 && b(0) <= 0xF4 ? 4 : b(0) >= 0xE0 ? 3 : b(0) >= 0xC2 ? 2 : 0;
  if (n == 0 || b(0) > 0xF4 || s.size() < n) return 0;
  char32_t cp = b(0) & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  // Indexed by sequence length. The two-byte entry is 0xA0 rather than 0x80, so C2 85, a control
  // character, is refused and gets escaped.
  const char32_t lowest[] = {0, 0, 0xA0, 0x800, 0x10000};
  if (cp < lowest[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
  return n;
}

}  // namespace

std::string quotedExcerpt(std::string_view text) {
  static const char Hex[] = "0123456789abcdef";
  std::string out = "'";
  std::size_t i = 0;
  // The limit counts bytes of text, not of output, and a character begun at byte 31 is still
  // copied whole, so up to 35 bytes may be taken.
  while (i < text.size() && i < ExcerptBytes) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (const std::size_t n = b >= 0x80 ? printableUtf8(text.substr(i)) : 0) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    if (b == '\\' || b == '\'') {
      out += '\\';
      out += static_cast<char>(b);
    } else if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
    } else {
      out += "\\x";
      out += Hex[b >> 4];
      out += Hex[b & 15];
    }
    ++i;
  }
  out += '\'';
  if (i < text.size()) out += "...";
  return out;
}
