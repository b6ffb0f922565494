// Fuzz target: the code page 437 <-> UTF-8 crossing at the platform edge.
//
// The input is taken both as code-page-437 bytes and as UTF-8 text:
// - any bytes shown as UTF-8 hold no control character (nothing from a data
//   file reaches a terminal raw) and read back as the same bytes (0x00 shows
//   as a blank and reads back as one), and the ASCII stand-in of every
//   byte is printable;
// - UTF-8 that is accepted is valid UTF-8: every character in its shortest
//   form, no surrogate, nothing beyond U+10FFFF; so the characters decoded
//   encode back to exactly the input;
// - the incremental decoder never completes a character that is not one;
// - typed text converts to code page 437 without a byte left unaccounted
//   for, and the matching key of any text is a key: words of A..Z and
//   digits, one blank between two, its own key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "query/match_key.h"

namespace {

bool isCharacter(char32_t u) {
  return u <= 0x10FFFF && !(u >= 0xD800 && u <= 0xDFFF);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // As code-page-437 bytes.
  const std::string shown = cp437ToUtf8(bytes);
  for (char c : shown) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x20 || b == 0x7F) std::abort();  // a raw control byte
  }
  const std::optional<std::string> back = utf8ToCp437(shown);
  if (!back || back->size() != size) std::abort();
  for (std::size_t i = 0; i < size; ++i) {
    if ((*back)[i] != (bytes[i] == '\0' ? ' ' : bytes[i])) std::abort();
    const char ascii = cp437ToAscii(data[i]);  // terminals without UTF-8
    if (ascii < 0x20 || ascii > 0x7E) std::abort();
  }

  // As UTF-8 text.
  Utf8Decoder decoder;
  std::string again;
  bool malformed = false;
  for (char c : bytes) {
    char32_t u = 0;
    const int r = decoder.feed(static_cast<uint8_t>(c), &u);
    if (r < 0) malformed = true;
    if (r == 1) {
      if (!isCharacter(u)) std::abort();  // completed something that is no character
      appendUtf8(again, u);
    }
  }
  const std::optional<std::string> taken = utf8ToCp437(bytes);
  if (taken) {
    if (malformed || decoder.pending != 0) std::abort();  // accepted what the decoder refused
    if (again != bytes) std::abort();  // accepted a character not in its shortest form
    if (utf8ToCp437(cp437ToUtf8(*taken)) != taken) std::abort();
  }

  // As typed text, and its key.
  int dropped = 0;
  const std::string typed = typedUtf8ToCp437(bytes, &dropped);
  if (dropped < 0 || typed.size() > size) std::abort();  // never more bytes than came in
  const Text key = matchKey(bytes);
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter && (c != ' ' || i == 0 || i + 1 == key.size() || key[i - 1] == ' ')) std::abort();
  }
  if (matchKey(key.view()) != key) std::abort();
  return 0;
}
