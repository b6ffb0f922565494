// Tests of the shared pieces: cp437 <-> Unicode, whole-number conversion,
// rounding, the fixed-capacity Text and the fatal I/O report.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/cp437.h"
#include "base/fatal.h"
#include "base/rounding.h"
#include "base/text.h"
#include "base/whole_number.h"

// Byte 0 stays outside the loop because it cannot round-trip: it shows as a blank, and a blank
// converts back to byte 32.
TEST(Cp437, EveryByteHasAPrintableGlyphAndRoundTrips) {
  for (int b = 1; b < 256; ++b) {
    char32_t u = cp437ToUnicode(static_cast<uint8_t>(b));
    EXPECT_GE(u, 0x20u) << "byte " << b << " would reach a terminal as a control";
    // DEL is a control above the 0x20 bound, so byte 0x7F has to map elsewhere, to ⌂.
    EXPECT_NE(u, 0x7Fu);
    auto back = unicodeToCp437(u);
    // ASSERT, not EXPECT, because the next check dereferences the optional.
    ASSERT_TRUE(back.has_value()) << b;
    EXPECT_EQ(*back, b);
    char a = cp437ToAscii(static_cast<uint8_t>(b));
    EXPECT_TRUE(a >= 0x20 && a < 0x7F) << b;
  }
  EXPECT_EQ(cp437ToUnicode(0), U' ');
}

TEST(Cp437, KnownGlyphsAndNames) {
  struct Case {
    const char* utf8;
    // A hex escape swallows every hex digit after it, so each one here ends its string or is
    // followed by a blank.
    std::string cp437;
  } cases[] = {
      {"Forlì", "Forl\x8D"},
      {"°", "\xF8"},
      {"ß", "\xE1"},
      {"Città", "Citt\x85"},
      {"☺", "\x01"},
      {"⌂", "\x7F"},
      {"Sankt Ulrich", "Sankt Ulrich"},
      {"è é ò ù ö ü ç", "\x8A \x82 \x95 \x97 \x94 \x81 \x87"},
  };
  for (const Case& c : cases) {
    auto got = utf8ToCp437(c.utf8);
    ASSERT_TRUE(got.has_value()) << c.utf8;
    EXPECT_EQ(*got, c.cp437) << c.utf8;
    EXPECT_EQ(cp437ToUtf8(c.cp437), c.utf8);
  }
}

// The character reported is the first without a byte: ó has one, and ź, which has none either,
// comes after Ł.
TEST(Cp437, RejectsWhatItCannotHold) {
  char32_t bad = 0;
  EXPECT_FALSE(utf8ToCp437("Łódź", &bad).has_value());
  EXPECT_EQ(bad, U'Ł');
  // For malformed UTF-8 only the refusal is checked, not what bad holds.
  EXPECT_FALSE(utf8ToCp437("\xC3", &bad).has_value());    // truncated sequence
  EXPECT_FALSE(utf8ToCp437("a\x80z", &bad).has_value());  // stray continuation
}

// Blanks may lead but not trail, and a sign goes before the $: "-$10" is -(1 * 16) = -16. The
// range is lopsided, so -2147483648 fits while 2147483648 is refused.
TEST(WholeNumber, ConversionTable) {
  struct Case {
    const char* text;
    bool hex;
    std::optional<int32_t> value;
  } cases[] = {
      {"123", false, 123},
      {" 7", false, 7},
      {"7 ", false, std::nullopt},
      {"", false, std::nullopt},
      {"  ", false, std::nullopt},
      {"-3", false, -3},
      {"+12", false, 12},
      {"012", false, 12},
      {"1a", false, std::nullopt},
      {"-", false, std::nullopt},
      {"$0C", false, std::nullopt},
      {"$0C", true, 12},
      {"$ff", true, 255},
      {"-$10", true, -16},
      {"$", true, std::nullopt},
      {"$G", true, std::nullopt},
      {"99999999999", false, std::nullopt},
      {"-2147483648", false, INT32_MIN},
      {"2147483648", false, std::nullopt},
  };
  for (const Case& c : cases) {
    auto got = c.hex ? parseWholeNumber(c.text) : parseDecimalNumber(c.text);
    // Optionals are compared whole, so a refusal can never pass for the value 0.
    EXPECT_EQ(got, c.value) << '"' << c.text << '"';
  }
}

// A number typed at the start of a blank-padded field: blanks after it are
// allowed, blanks inside it are not.
TEST(WholeNumber, PaddedConversionTable) {
  // A sign must touch its digits, so "+ 9" is refused like "4 5", and a field of blanks alone
  // gives no value instead of 0.
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  } cases[] = {
      {"9  ", 9},
      {" 9 ", 9},
      {"  9", 9},
      {"12 ", 12},
      {"-1 ", -1},
      {"4 5", std::nullopt},
      {"   ", std::nullopt},
      {"", std::nullopt},
      {"9x ", std::nullopt},
      {"+ 9", std::nullopt},
      {"$9 ", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parsePaddedDecimalNumber(c.text), c.value) << '"' << c.text << '"';
}

// Both 2.5 and -2.5 are exact in binary, so they are true halves. Rounding to even would give 2
// and -2, and floor(x + 0.5) would turn -2.5 into -2.
TEST(Rounding, HalvesGoAwayFromZero) {
  EXPECT_EQ(roundHalfAway(2.5), 3);
  EXPECT_EQ(roundHalfAway(-2.5), -3);
  EXPECT_EQ(roundHalfAway(2.4999), 2);
  EXPECT_EQ(roundHalfAway(-0.4), 0);
  EXPECT_EQ(truncToward0(-2.7), -2);
}

// The 300 characters must exceed Text::Capacity for the cut to show. Appending to a full text
// drops the excess and leaves the size alone.
TEST(TextType, CutsAtCapacity) {
  std::string longText(300, 'x');
  Text t(longText);
  EXPECT_EQ(t.size(), Text::Capacity);
  t += "more";
  EXPECT_EQ(t.size(), Text::Capacity);
  Text u("ab");
  u += 'c';
  EXPECT_EQ(u, "abc");
  // Positions count from 0 and start at the first character, not at a length byte.
  EXPECT_EQ(u.byte(0), 'a');
}

// The cleanup hook first, then the one report line, then the exit with the
// error number as status.
TEST(FatalIoError, HookThenOneLineThenTheExitStatus) {
  // The codes double as exit statuses, of which POSIX passes on only the low 8 bits, so each case
  // stays below 256.
  struct Case {
    int code;
    const char* file;
    const char* what;
    std::string line;
  } cases[] = {
      {IoFileNotFound, "terrix.nom", "opening", "2: opening terrix.nom: file not found"},
      {IoAccessDenied, "terrix.coo", "opening", "5: opening terrix.coo: access denied"},
      {IoShortRead, "terrix.nom", "reading", "100: reading terrix.nom: read shorter than a record"},
      {EISDIR, "data", "opening", "21: opening data: " + std::string(std::strerror(EISDIR))},
  };
  for (const Case& c : cases) {
    // The block runs in a child process, so the hook and the throw setting do not leak into other
    // tests. The hook writes to stderr as the report does, which lets the one pattern check their
    // order.
    EXPECT_EXIT(
        {
          setFatalIoErrorThrows(false);
          setFatalCleanupHook([] { std::fputs("cleanup\n", stderr); });
          fatalIoError(c.code, c.file, c.what);
        },
        ::testing::ExitedWithCode(c.code), "^cleanup\nterrix: fatal I/O error " + c.line + "\n$")
        << c.line;
  }
}
