// Found by fuzz_text_conversions: the UTF-8 decoder took overlong forms,
// surrogates and values past U+10FFFF for characters. UTF-8 allows only the
// shortest form of each character, so these are malformed wherever UTF-8 is
// read: the table of comuni, names typed on the command line, terminal keys.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "data/builder.h"
#include "platform/terminal/key_decoder.h"

namespace {

struct Sequence {
  const char* what;
  const char* bytes;
};

// Each of these is malformed UTF-8.
const Sequence Malformed[] = {
    {"overlong A", "\xC1\x81"},
    {"overlong NUL", "\xC0\x80"},
    {"overlong a-grave in three bytes", "\xE0\x83\xA0"},
    {"overlong a-grave in four bytes", "\xF0\x80\x83\xA0"},
    {"overlong smiley in four bytes", "\xF0\x82\x98\xBA"},
    {"a surrogate", "\xED\xA0\x80"},
    {"past U+10FFFF", "\xF4\x90\x80\x80"},
    {"lead byte F5", "\xF5\x95\x97\xB6"},
};

// The keys the terminal decoder gives for bytes, a time-out after them.
std::vector<Key> keysOf(const std::string& bytes) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (char c : bytes) {
    KeyDecoder::Output out;
    decoder.feed(static_cast<uint8_t>(c), out);
    keys.insert(keys.end(), out.keys, out.keys + out.count);
  }
  KeyDecoder::Output out;
  decoder.timeout(out);
  keys.insert(keys.end(), out.keys, out.keys + out.count);
  return keys;
}

TEST(Utf8, MalformedSequencesAreRefusedEverywhere) {
  for (const Sequence& s : Malformed) {
    SCOPED_TRACE(s.what);
    char32_t bad = 0;
    EXPECT_EQ(utf8ToCp437(s.bytes, &bad), std::nullopt);
    EXPECT_EQ(bad, 0xFFFDu);  // reported as not valid UTF-8

    std::vector<TableRow> rows;
    std::string error;
    const std::string table = std::string(ComuniTableHeader) + "\n001001\tAgli" + s.bytes +
                              "\t2\t1\t1\t45.36\t7.77\t2644\n";
    EXPECT_FALSE(parseComuniTable(table, rows, error));
    EXPECT_EQ(error, "line 2: name: not valid UTF-8");

    EXPECT_TRUE(keysOf(std::string("x") + s.bytes + "y") == (std::vector<Key>{{'x', 0}, {'y', 0}}));
  }
}

// The shortest forms still read as before, at every length.
TEST(Utf8, ShortestFormsAreRead) {
  struct Case {
    const char* bytes;
    uint8_t cp437;
  } cases[] = {{"A", 'A'},
               {"\xC3\xA0", 0x85},       // a-grave
               {"\xC2\xA0", 0xFF},       // no-break space
               {"\xE2\x98\xBA", 0x01},   // smiley
               {"\xE2\x96\x88", 0xDB}};  // full block
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(utf8ToCp437(c.bytes), std::string(1, static_cast<char>(c.cp437)));
    if (c.cp437 >= 0x80) {
      EXPECT_TRUE(keysOf(c.bytes) == (std::vector<Key>{{c.cp437, 0}}));
    }
  }
  Utf8Decoder decoder;
  char32_t u = 0;
  for (char c : std::string("\xF0\x9F\x98\x80")) decoder.feed(static_cast<uint8_t>(c), &u);
  EXPECT_EQ(u, U'\U0001F600');  // four bytes (no code page 437 glyph, but a character)
}

}  // namespace
