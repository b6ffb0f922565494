// Coordinates as text: every form the programs read, and every refusal
// with its reason.
#include "base/coordinate_text.h"

#include <gtest/gtest.h>

namespace {

using Axis = CoordinateAxis;
using Error = CoordinateTextError;

// Minutes count as 1/60 and seconds as 1/3600 of a degree: 45:27:36 is 45 + 0.45 + 0.01 = 45.46. A
// hemisphere letter may stand before or after the number in either case, S and W negate, and it
// excludes a sign.
TEST(CoordinateText, FormsSignsHemispheresAndLimits) {
  struct Case {
    const char* text;
    Axis axis;
    Error error;
    // Checked for refusals too: 0 for Malformed and MinuteOf60, but the value as read for
    // OutOfRange.
    double degrees;
  };
  // Minutes of 60 are refused, not carried, so 45:60 never becomes 46. The limits themselves are
  // allowed and depend on the axis: 100 passes as a longitude and fails as a latitude. A decimal
  // point needs digits on both sides, and a number with too many digits is Malformed, not
  // OutOfRange.
  const Case cases[] = {
      {"45.4667", Axis::Latitude, Error::None, 45.4667},
      {"-9.19", Axis::Longitude, Error::None, -9.19},
      {"+9.19", Axis::Longitude, Error::None, 9.19},
      {"45:30", Axis::Latitude, Error::None, 45.5},
      {"45:30.6", Axis::Latitude, Error::None, 45.51},
      {"45:27:36", Axis::Latitude, Error::None, 45.46},
      {"45:27:35.964", Axis::Latitude, Error::None, 45.45999},
      {" \t45 : 27 : 36 ", Axis::Latitude, Error::None, 45.46},
      {"45:27:36N", Axis::Latitude, Error::None, 45.46},
      {"s 33:54", Axis::Latitude, Error::None, -33.9},
      {"9:11 w", Axis::Longitude, Error::None, -9 - 11.0 / 60},
      {"E9", Axis::Longitude, Error::None, 9},
      {"90", Axis::Latitude, Error::None, 90},
      {"180:00:00", Axis::Longitude, Error::None, 180},
      {"45:59:59.99", Axis::Latitude, Error::None, 45 + 59.0 / 60 + 59.99 / 3600},
      // minutes and seconds of 60 and more
      {"45:60", Axis::Latitude, Error::MinuteOf60, 0},
      {"45:75:00", Axis::Latitude, Error::MinuteOf60, 0},
      {"9:11:60", Axis::Longitude, Error::MinuteOf60, 0},
      {"9:11:59.999", Axis::Longitude, Error::None, 9 + 11.0 / 60 + 59.999 / 3600},
      // the limits
      {"90.0001", Axis::Latitude, Error::OutOfRange, 90.0001},  // the value kept
      {"-181", Axis::Longitude, Error::OutOfRange, -181},
      {"100", Axis::Latitude, Error::OutOfRange, 100},
      {"100", Axis::Longitude, Error::None, 100},
      // malformed
      {"", Axis::Latitude, Error::Malformed, 0},
      {"  ", Axis::Latitude, Error::Malformed, 0},
      {"45N", Axis::Longitude, Error::Malformed, 0},  // a latitude's letter
      {"-45S", Axis::Latitude, Error::Malformed, 0},  // sign and letter
      {"N45S", Axis::Latitude, Error::Malformed, 0},
      {"4 5", Axis::Latitude, Error::Malformed, 0},
      {"45.5:30", Axis::Latitude, Error::Malformed, 0},  // a fraction before the last part
      {"45:28:00:00", Axis::Latitude, Error::Malformed, 0},
      {"45:", Axis::Latitude, Error::Malformed, 0},
      {"45.", Axis::Latitude, Error::Malformed, 0},
      {".5", Axis::Latitude, Error::Malformed, 0},
      {"1e1", Axis::Latitude, Error::Malformed, 0},
      {"45:-5", Axis::Latitude, Error::Malformed, 0},
      {"--45", Axis::Latitude, Error::Malformed, 0},
      {"45,5", Axis::Latitude, Error::Malformed, 0},
      {"12345678901234567", Axis::Longitude, Error::Malformed, 0},
  };
  for (const Case& c : cases) {
    const CoordinateText t = parseCoordinate(c.text, c.axis);
    EXPECT_EQ(t.error, c.error) << '"' << c.text << '"';
    // Sixtieths are rarely exact in binary, hence the tolerance; 1e-9 of a degree is about a tenth
    // of a millimetre on the ground.
    EXPECT_NEAR(t.degrees, c.degrees, 1e-9) << '"' << c.text << '"';
  }
  // The third argument admits a comma as the decimal mark, which the table above refuses without
  // it. It works in the last part as well: 9:11,5 is 9 degrees and 11.5 minutes.
  EXPECT_NEAR(parseCoordinate("45,5", Axis::Latitude, true).degrees, 45.5, 1e-12);
  EXPECT_NEAR(parseCoordinate("9:11,5", Axis::Longitude, true).degrees, 9 + 11.5 / 60, 1e-12);
  // STREQ compares the characters; EXPECT_EQ on C strings would compare their addresses.
  EXPECT_STREQ(coordinateErrorText(Error::MinuteOf60), "minutes and seconds run from 0 to 59");
}

}  // namespace
