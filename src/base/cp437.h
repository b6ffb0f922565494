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

// The capital of a small accented Latin letter (à -> À, ç -> Ç, ÿ -> Ÿ);
// every other code point as it is, ß included. Names are stored in capitals
// with such letters small (code page 437 has few of their capitals): a text
// drawn in capitals shows them so.
char32_t capitalLetter(char32_t u);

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

// --- typed and pasted text ---
//
// What a person types or pastes is turned into what it stands for before it
// reaches a field: the typographic apostrophes and accents (’ ‘ ` ´) into ',
// the typographic quotes (“ ” „) into ", the no-break spaces into a blank, the
// hyphen characters into -, capital accented letters code page 437 has no
// capital for (À È Ì Ò Ù Á Í Ó Ú Â Ê Î Ô Û Ë Ï) into their small letters, and
// the few letters it has in neither case (Š ž č ã ł ...) into their base
// letter. A letter followed by combining accents becomes the accented letter.

// The code-page-437 byte a typed character stands for, if any.
std::optional<uint8_t> typedCharToCp437(char32_t u);

// True for the combining diacritical marks U+0300..U+036F.
bool isCombiningMark(char32_t u);

// The precomposed letter of base followed by the combining mark, or 0 when
// there is none (only the marks of the Latin letters are known).
char32_t composeMark(char32_t base, char32_t mark);

// Typed characters -> code-page-437 bytes, one at a time. A Latin letter is
// held back until the next character shows whether combining marks follow;
// flush releases it.
struct TypedComposer {
  char32_t held = 0;  // a letter that a mark may still change; 0 when none
  int dropped = 0;    // characters with no code-page-437 stand-in so far

  // Feeds one character; the bytes it completes are appended to out.
  void feed(char32_t u, std::string& out);
  void flush(std::string& out);
};

// A typed text (UTF-8) as code-page-437 bytes through TypedComposer.
// Characters with no stand-in and malformed sequences are left out; their
// number goes to *dropped.
std::string typedUtf8ToCp437(std::string_view utf8, int* dropped = nullptr);
