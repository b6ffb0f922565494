// Code page 437 <-> Unicode tables and UTF-8 helpers.
#include "base/cp437.h"

#include <array>

namespace {

// Glyph of every byte, in byte order; 0x00-0x1F and 0x7F are the classic
// display glyphs, not control characters.
constexpr std::array<char32_t, 256> Cp437Glyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// ASCII stand-ins, one per byte.
constexpr char AsciiFallback[] =
    " ..................!............ "
    "!\"#$%&'()*+,-./"
    "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~."
    "CueaaaaceeeiiiAAE..ooouuyOU.....aiounNao...11...+++||||++||++++++++|-+||++++|-++++++++++++++++"
    "++............................n2..";
static_assert(sizeof(AsciiFallback) == 257);

}  // namespace

char32_t cp437ToUnicode(uint8_t b) {
  return Cp437Glyphs[b];
}

std::optional<uint8_t> unicodeToCp437(char32_t u) {
  // Answering ASCII before the scan makes a blank come back as 0x20, although byte 0x00 shows the
  // same glyph. U+007F is left out because byte 0x7F shows U+2302, so U+007F itself finds no byte.
  if (u >= 0x20 && u < 0x7F) return static_cast<uint8_t>(u);  // plain ASCII
  // The table is ordered by byte, so the reverse lookup is a linear scan. Control code points such
  // as U+000A are nobody's glyph and end as nullopt.
  for (int b = 0; b < 256; ++b)
    if (Cp437Glyphs[b] == u && !(b == 0 && u == 0x20)) return static_cast<uint8_t>(b);
  return std::nullopt;
}

char cp437ToAscii(uint8_t b) {
  return AsciiFallback[b];
}

// The size of u picks one to four bytes, the lead byte taking the top bits and each further byte
// six more. U+00E9 gives 0xC0|3 and 0x80|0x29, that is C3 A9. Surrogates and values past U+10FFFF
// are not checked for here, so the caller must pass a real code point.
void appendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

char32_t capitalLetter(char32_t u) {
  // The small letters lie 0x20 above their capitals, so 0xE7 becomes 0xC7. ß at 0xDF falls just
  // below the range, and ASCII small letters also pass through unchanged.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return u - 0x20;  // Latin-1: à..þ -> À..Þ, not ÷
  if (u == 0xFF) return 0x178;                               // ÿ -> Ÿ
  return u;
}

std::string cp437ToUtf8(std::string_view cp437) {
  std::string out;
  // An estimate, not a limit: ASCII takes one byte, accented letters two and line-drawing glyphs
  // three, and the string grows if needed.
  out.reserve(cp437.size() * 2);
  // The cast matters where char is signed: byte 0x82 would otherwise be a negative value.
  for (char c : cp437) appendUtf8(out, cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

// pending tells the two states apart: 0 means this byte must start a character, otherwise it must
// continue one. E2 82 AC builds partial as 0x2, 0x82 and 0x20AC, returning 0, 0 and 1. *out is
// written only together with a return of 1.
int Utf8Decoder::feed(uint8_t byte, char32_t* out) {
  if (pending == 0) {
    if (byte < 0x80) {
      *out = byte;
      return 1;
    }
    // The lead byte's high bits give the length and its low bits start the value. Leads that
    // cannot give a valid character, such as C0 or F5, are still accepted here and fail the range
    // check once their sequence is complete.
    if ((byte & 0xE0) == 0xC0) {
      partial = byte & 0x1F;
      pending = 1;
      shortest = 0x80;
    } else if ((byte & 0xF0) == 0xE0) {
      partial = byte & 0x0F;
      pending = 2;
      shortest = 0x800;
    } else if ((byte & 0xF8) == 0xF0) {
      partial = byte & 0x07;
      pending = 3;
      shortest = 0x10000;
    } else {
      return -1;  // stray continuation or invalid lead byte
    }
    return 0;
  }
  // The byte that breaks a sequence is used up with it: C3 followed by 41 returns -1 and gives no
  // 'A'. The next byte starts afresh.
  if ((byte & 0xC0) != 0x80) {
    pending = 0;
    return -1;
  }
  partial = (partial << 6) | (byte & 0x3F);
  if (--pending > 0) return 0;
  // pending is already 0 here, so the decoder is ready for a new character whichever way this
  // goes. C0 80 gives 0, below shortest 0x80, and ED A0 80 gives the surrogate 0xD800.
  if (partial < shortest || partial > 0x10FFFF || (partial >= 0xD800 && partial <= 0xDFFF))
    return -1;  // not the shortest form, or no character at all
  *out = partial;
  return 1;
}

// All or nothing: the first malformed sequence or unmapped character discards what was converted
// so far. Line feeds and tabs are refused too, since no byte has them as its glyph.
std::optional<std::string> utf8ToCp437(std::string_view utf8, char32_t* badChar) {
  std::string out;
  Utf8Decoder dec;
  for (char c : utf8) {
    char32_t u = 0;
    int r = dec.feed(static_cast<uint8_t>(c), &u);
    if (r < 0) {
      // Malformed bytes have no code point to report, so the replacement character stands for
      // them.
      if (badChar) *badChar = 0xFFFD;
      return std::nullopt;
    }
    if (r == 0) continue;
    auto b = unicodeToCp437(u);
    if (!b) {
      if (badChar) *badChar = u;
      return std::nullopt;
    }
    out += static_cast<char>(*b);
  }
  // Text that stops inside a sequence never made feed return -1, so it has to be caught after the
  // loop.
  if (dec.pending != 0) {
    if (badChar) *badChar = 0xFFFD;
    return std::nullopt;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Typed and pasted text
// ---------------------------------------------------------------------------

namespace {

struct StandIn {
  char32_t u;
  uint8_t b;
};

// Characters that stand for another code-page-437 byte than their own glyph,
// or that code page 437 lacks; checked before the glyph table.
constexpr StandIn TypedStandIns[] = {
    // apostrophes and the accents typed as one
    {0x2018, '\''},
    {0x2019, '\''},
    {0x201B, '\''},
    {0x0060, '\''},
    {0x00B4, '\''},
    {0x02BC, '\''},
    {0x2032, '\''},
    // double quotes
    {0x201C, '"'},
    {0x201D, '"'},
    {0x201E, '"'},
    {0x201F, '"'},
    {0x2033, '"'},
    // no-break and figure spaces (0xFF would be a no-break space glyph)
    {0x00A0, ' '},
    {0x2007, ' '},
    {0x202F, ' '},
    // hyphens
    {0x2010, '-'},
    {0x2011, '-'},
    // capitals without a code-page-437 capital: their small letters
    {0x00C0, 0x85},
    {0x00C1, 0xA0},
    {0x00C2, 0x83},
    {0x00C8, 0x8A},
    {0x00CA, 0x88},
    {0x00CB, 0x89},
    {0x00CC, 0x8D},
    {0x00CD, 0xA1},
    {0x00CE, 0x8C},
    {0x00CF, 0x8B},
    {0x00D2, 0x95},
    {0x00D3, 0xA2},
    {0x00D4, 0x93},
    {0x00D9, 0x97},
    {0x00DA, 0xA3},
    {0x00DB, 0x96},
    {0x0178, 0x98},
    // letters code page 437 has in neither case: the base letter
    {0x00C3, 'A'},
    {0x00E3, 'a'},
    {0x00D5, 'O'},
    {0x00F5, 'o'},
    {0x00D8, 'O'},
    {0x00F8, 'o'},
    {0x00DD, 'Y'},
    {0x00FD, 'y'},
    {0x0106, 'C'},
    {0x0107, 'c'},
    {0x010C, 'C'},
    {0x010D, 'c'},
    {0x0110, 'D'},
    {0x0111, 'd'},
    {0x011A, 'E'},
    {0x011B, 'e'},
    {0x0141, 'L'},
    {0x0142, 'l'},
    {0x0143, 'N'},
    {0x0144, 'n'},
    {0x0150, 'O'},
    {0x0151, 'o'},
    {0x0158, 'R'},
    {0x0159, 'r'},
    {0x015A, 'S'},
    {0x015B, 's'},
    {0x0160, 'S'},
    {0x0161, 's'},
    {0x016E, 'U'},
    {0x016F, 'u'},
    {0x0170, 'U'},
    {0x0171, 'u'},
    {0x0179, 'Z'},
    {0x017A, 'z'},
    {0x017B, 'Z'},
    {0x017C, 'z'},
    {0x017D, 'Z'},
    {0x017E, 'z'},
};

// The Latin letters a combining mark makes: for each mark, the base letters
// and, at the same positions, the letters they become.
struct MarkRow {
  // One mark may have several rows, as the acute does, so a lookup must not stop at the first row
  // with the right mark.
  char32_t mark;
  // Plain ASCII letters ended by a NUL, which is what stops the loops over a row.
  const char* bases;
  // Slots beyond the listed letters are zero, the same value composeMark returns for no letter.
  char32_t composed[16];
};

constexpr MarkRow MarkRows[] = {
    {0x0300, "AEIOUaeiou", {0xC0, 0xC8, 0xCC, 0xD2, 0xD9, 0xE0, 0xE8, 0xEC, 0xF2, 0xF9}},  // grave
    {0x0301,
     "AEIOUYaeiouy",
     {0xC1, 0xC9, 0xCD, 0xD3, 0xDA, 0xDD, 0xE1, 0xE9, 0xED, 0xF3, 0xFA, 0xFD}},
    {0x0301, "CcNnSsZz", {0x106, 0x107, 0x143, 0x144, 0x15A, 0x15B, 0x179, 0x17A}},  // acute
    {0x0302,
     "AEIOUaeiou",
     {0xC2, 0xCA, 0xCE, 0xD4, 0xDB, 0xE2, 0xEA, 0xEE, 0xF4, 0xFB}},  // circumflex
    {0x0303, "ANOano", {0xC3, 0xD1, 0xD5, 0xE3, 0xF1, 0xF5}},        // tilde
    {0x0308, "AEIOUaeiouy", {0xC4, 0xCB, 0xCF, 0xD6, 0xDC, 0xE4, 0xEB, 0xEF, 0xF6, 0xFC, 0xFF}},
    {0x030A, "AaUu", {0xC5, 0xE5, 0x16E, 0x16F}},  // ring
    {0x0327, "Cc", {0xC7, 0xE7}},                  // cedilla
    {0x030C, "CcEeRrSsZz", {0x10C, 0x10D, 0x11A, 0x11B, 0x158, 0x159, 0x160, 0x161, 0x17D, 0x17E}},
};

constexpr bool markRowsFit() {
  for (const MarkRow& row : MarkRows) {
    int n = 0;
    while (row.bases[n] != '\0') ++n;
    // 16 is the size of composed, and the two must change together; the bound keeps composeMark's
    // shared index inside the array.
    if (n > 16) return false;
  }
  return true;
}
static_assert(markRowsFit(), "each base letter needs its composed letter");

}  // namespace

std::optional<uint8_t> typedCharToCp437(char32_t u) {
  for (const StandIn& s : TypedStandIns)
    if (s.u == u) return s.b;
  return unicodeToCp437(u);
}

bool isCombiningMark(char32_t u) {
  return u >= 0x0300 && u <= 0x036F;
}

char32_t composeMark(char32_t base, char32_t mark) {
  // A letter that already took a mark lies above this limit, so a second mark yields 0 and the
  // caller counts it as dropped.
  if (base >= 0x80) return 0;  // only plain letters take a mark here
  for (const MarkRow& row : MarkRows) {
    if (row.mark != mark) continue;
    for (int i = 0; row.bases[i] != '\0'; ++i)
      if (static_cast<char32_t>(row.bases[i]) == base) return row.composed[i];
  }
  return 0;
}

// Output lags one letter behind the input: 'e' is held, U+0301 turns held into U+00E9, and byte
// 0x82 is written only when the next unmarked character or a flush arrives.
void TypedComposer::feed(char32_t u, std::string& out) {
  if (isCombiningMark(u)) {
    const char32_t composed = held != 0 ? composeMark(held, u) : 0;
    if (composed != 0) {
      held = composed;  // a further mark is dropped: no letter takes two here
      return;
    }
    // The held letter stays as it was: 'x' with an acute still comes out as 'x', and just the mark
    // is counted.
    ++dropped;  // a mark with nothing to go on
    return;
  }
  // The earlier letter has to go out before u is handled, or the two would change places in out.
  flush(out);
  // These letters cover all bases in MarkRows; a base outside them would never be held and so
  // never meet its mark.
  const bool latinLetter = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
  if (latinLetter) {
    held = u;
    return;
  }
  const std::optional<uint8_t> b = typedCharToCp437(u);
  if (b)
    out += static_cast<char>(*b);
  else
    ++dropped;
}

// The caller must call this after the last character, or a final letter is lost. With nothing held
// it does nothing, so repeated calls do no harm.
void TypedComposer::flush(std::string& out) {
  if (held == 0) return;
  const std::optional<uint8_t> b = typedCharToCp437(held);
  held = 0;
  if (b)
    out += static_cast<char>(*b);
  else
    ++dropped;
}

// Unlike utf8ToCp437 this never gives up: what cannot be converted is skipped and counted, and the
// rest is kept.
std::string typedUtf8ToCp437(std::string_view utf8, int* dropped) {
  std::string out;
  TypedComposer composer;
  Utf8Decoder decoder;
  int malformed = 0;
  for (char c : utf8) {
    char32_t u = 0;
    const int r = decoder.feed(static_cast<uint8_t>(c), &u);
    if (r < 0) ++malformed;
    if (r == 1) composer.feed(u, out);
  }
  if (decoder.pending != 0) ++malformed;  // cut short at the end
  composer.flush(out);
  // Read after the flush, because releasing the last letter may still raise the count.
  if (dropped) *dropped = composer.dropped + malformed;
  return out;
}
