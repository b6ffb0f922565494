// Coordinates and map keys given as text, for driving the map without the
// form: terrix-data map and the golden images.
#include "map/position_text.h"

#include <gtest/gtest.h>

#include <string>

#include "map/coordinates.h"
#include "map_fixture.h"

namespace {

using namespace std::string_literals;

// Checks the path from position text to the numbers the map reads, and from key text to console
// codes. Coordinate text is parsed into three field strings, which writeCoordinateFields puts into
// the form and readTypedCoordinates turns back into numbers. Refused text yields an empty optional
// instead of a partial result, for coordinates and keys alike.
TEST(PositionText, CoordinateTextBecomesTheFieldsTheFormWouldHold) {
  struct Row {
    const char* text;
    // Characters in the degrees field, 2 for latitude and 3 for longitude; shorter degrees are
    // padded with blanks on the left. It also decides the sign's room: -12.5 fits in 3 but is
    // refused in 2.
    int width;
    const char *deg, *min, *sec;  // nullptr: refused
  } rows[] = {
      {"45:28:00", 2, "45", "28", "00"},
      {"9:11:00", 3, "  9", "11", "00"},
      {"45.4667", 2, "45", "28", "00"},
      {"9.1833", 3, "  9", "11", "00"},
      {"45:28", 2, "45", "28", "00"},
      {"45", 2, "45", "00", "00"},
      {"7:5:3", 2, " 7", "05", "03"},
      {"009:11", 3, "  9", "11", "00"},
      {"45:61:00", 2, nullptr, nullptr, nullptr},  // refused, never carried
      {"45:28:29.5", 2, "45", "28", "30"},         // to the nearest second
      {" 45:28 N", 2, "45", "28", "00"},
      {"9:11W", 3, " -9", "11", "00"},
      {"+45", 2, "45", "00", "00"},
      {"-9:11:00", 3, " -9", "11", "00"},
      {"-12.5", 3, "-12", "30", "00"},
      {"180", 3, "180", "00", "00"},
      {"300", 3, "300", "00", "00"},  // beyond 180: the map's range refuses it
      {"0.99999", 2, " 1", "00", "00"},
      {"-12.5", 2, nullptr, nullptr, nullptr},
      {"-0.5", 3, nullptr, nullptr, nullptr},  // the sign would be lost
      {"100:00", 2, nullptr, nullptr, nullptr},
      {"45:123:00", 2, nullptr, nullptr, nullptr},
      {"45:-5:00", 2, nullptr, nullptr, nullptr},
      {"45:28:00:00", 2, nullptr, nullptr, nullptr},
      {"", 2, nullptr, nullptr, nullptr},
      {"45.", 2, nullptr, nullptr, nullptr},
      {"4 5", 2, nullptr, nullptr, nullptr},
      {"45E", 2, nullptr, nullptr, nullptr},  // a longitude's letter
      {"1e1", 2, nullptr, nullptr, nullptr},
      {"-0", 2, nullptr, nullptr, nullptr},
  };
  for (const Row& r : rows) {
    std::optional<CoordinateFieldTexts> f = parseCoordinateText(r.text, r.width);
    SCOPED_TRACE(r.text);
    if (r.deg == nullptr) {
      EXPECT_FALSE(f.has_value());
      // An empty optional has no fields to compare, so a refused row ends here.
      continue;
    }
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->degrees, r.deg);
    EXPECT_EQ(f->minutes, r.min);
    EXPECT_EQ(f->seconds, r.sec);
  }
}

TEST(PositionText, KeyLettersBecomeConsoleCodes) {
  EXPECT_EQ(mapKeyScript("Zx+-pdL"), "ZX+-PDL");
  // Arrows become two bytes, a zero and then a scan code. The s suffix keeps the embedded zeros,
  // where a plain literal would end at the first one.
  EXPECT_EQ(mapKeyScript("<>^vV"), "\0\x4b\0\x4d\0\x48\0\x50\0\x50"s);
  EXPECT_EQ(mapKeyScript(""), "");
  // One unknown character, even a blank, refuses the whole script; it is not skipped.
  EXPECT_FALSE(mapKeyScript("zq").has_value());
  EXPECT_FALSE(mapKeyScript("z z").has_value());
  // Named keys in braces mix with letters, and {Left} gives the same two bytes as <.
  EXPECT_EQ(mapKeyScript("{Left}z{Down}"), "\0\x4bZ\0\x50"s);
  EXPECT_FALSE(mapKeyScript("{F1}").has_value());
  EXPECT_FALSE(mapKeyScript("{Click 5,5}").has_value());
  EXPECT_FALSE(mapKeyScript("{Left").has_value());
}

using PositionFieldsTest = MapTest;

// What is written reads back as the same numbers, negative ones in 8 bits.
TEST_F(PositionFieldsTest, WrittenFieldsReadBackAsTheMapsCoordinates) {
  // Both optionals are dereferenced unchecked, so these texts must be ones the parser accepts.
  writeCoordinateFields(ui, *parseCoordinateText("45.4667", 2),
                        *parseCoordinateText("-9:11:05", 3));
  std::optional<TypedCoordinates> t = readTypedCoordinates(ui);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->latDeg, 45);
  EXPECT_EQ(t->latMin, 28);
  EXPECT_EQ(t->latSec, 0);
  // The field holds -9, kept in eight bits as 256 - 9 = 247. Only the degrees carry the sign;
  // minutes and seconds stay positive.
  EXPECT_EQ(t->lonDeg, 247);
  EXPECT_EQ(t->lonMin, 11);
  EXPECT_EQ(t->lonSec, 5);
}

}  // namespace
