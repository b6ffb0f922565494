// Code page 437 <-> Unicode, for the platform edges only.
//
// The core keeps code-page-437 bytes. Terminals, the window's text input, the
// data tools and the converter speak UTF-8: these functions are the only
// crossing. Every byte, controls included, maps to a printable glyph (the
// classic glyphs of 0x00-0x1F and 0x7F), so nothing from a data file can reach
// a terminal as a raw control byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The Unicode code point of the glyph of byte b (0x00 shows as a blank).
char32_t cp437ToUnicode(uint8_t b);

// The code-page-437 byte whose glyph is code point u, if there is one.
std::optional<uint8_t> unicodeToCp437(char32_t u);

// A printable ASCII stand-in for byte b, for terminals without UTF-8.
char cp437ToAscii(uint8_t b);

// UTF-8 encoding of one code point, appended to out.
void appendUtf8(std::string& out, char32_t u);

// cp437 bytes -> UTF-8 text (every byte shown as its glyph).
std::string cp437ToUtf8(std::string_view cp437);

// UTF-8 text -> cp437 bytes. Returns nothing when the text is not valid UTF-8
// or holds a character that code page 437 lacks; badChar then receives it.
std::optional<std::string> utf8ToCp437(std::string_view utf8, char32_t* badChar = nullptr);

// Incremental UTF-8 decoder for key input: feed bytes one at a time.
struct Utf8Decoder {
  char32_t partial = 0;
  int pending = 0;        // continuation bytes still expected
  char32_t shortest = 0;  // smallest code point the current sequence's length may hold
  // Returns 1 with *out set when a code point is complete, 0 when more bytes
  // are needed, -1 on a malformed sequence (the decoder is then reset). An
  // overlong form, a surrogate or a value past U+10FFFF is malformed.
  int feed(uint8_t byte, char32_t* out);
};
