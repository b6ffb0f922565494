// The locale's single-byte character set as a table, one conversion a byte.
#include "platform/terminal/input_charset.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

bool isUtf8OrAscii(const char* codeset) {
  constexpr const char* Names[] = {"UTF-8", "utf8", "UTF8", "ANSI_X3.4-1968", "ASCII", "US-ASCII"};
  for (const char* n : Names)
    if (std::strcmp(codeset, n) == 0) return true;
  return false;
}

}  // namespace

std::optional<std::array<char32_t, 128>> singleByteCharset(const char* codeset) {
  if (codeset == nullptr || *codeset == '\0' || isUtf8OrAscii(codeset)) return std::nullopt;
  iconv_t cd = iconv_open("UTF-32LE", codeset);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's own failure value
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;  // not a set it knows
  std::array<char32_t, 128> table{};
  bool singleByte = true;
  for (int b = 0x80; b <= 0xFF && singleByte; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[8] = {};
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh state for every byte
    const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    if (r == static_cast<std::size_t>(-1)) {
      if (errno == EINVAL) singleByte = false;  // the start of a longer character
      continue;                                 // EILSEQ: the byte stands for nothing
    }
    if (sizeof out - outLeft == 4)
      table[b - 0x80] = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
  }
  iconv_close(cd);
  if (!singleByte) return std::nullopt;
  return table;
}
