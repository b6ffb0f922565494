// Tests of the region and province tables and of the coordinate and
// population formatting, the coordinate fields of the main form included.
#include <gtest/gtest.h>

#include <string>

#include "commands/coordinate_fields.h"
#include "commands/main_form.h"
#include "data/format.h"
#include "data/tables.h"
#include "forms/form.h"
#include "map/ui_context.h"

// Region and province numbers count from 1. Number 0 and the first number past each table, 21 for
// regions and 104 for provinces, must give "?" instead of an entry.
TEST(Tables, SpotChecks) {
  struct Case {
    Text got;
    std::string expected;
  } cases[] = {
      {regionName(1), "Piemonte"},
      {regionName(6), "Friuli Venezia Giulia"},  // all 21 characters
      {regionName(12), "Lazio"},
      {regionName(20), "Sardegna"},
      {provinceName(1), "Torino"},
      {provinceName(40), "Forl\x8D"},
      {provinceCode(40), "FO"},
      {provinceCode(45), "MS"},
      {provinceCode(101), "KR"},
      {provinceName(58), "Roma"},
      {provinceName(66), "L'Aquila"},
      {provinceName(103), "Verbano-Cusio-Ossola"},
      {provinceCode(103), "VB"},
      // Outside the tables: a visible placeholder.
      {regionName(0), "?"},
      {regionName(21), "?"},
      {provinceName(0), "?"},
      {provinceName(104), "?"},
      {provinceCode(255), "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got.str(), c.expected);
}

TEST(Tables, EveryEntryFitsItsCapacity) {
  // Starts at 1 because number 0 yields the one-character "?", which would fail the lower bound of
  // 4 below.
  for (int r = 1; r <= RegionTableSize; ++r) {
    Text t = regionName(static_cast<uint8_t>(r));
    EXPECT_GE(t.size(), 4u);
    EXPECT_LE(t.size(), 21u);
  }
  for (int p = 1; p <= ProvinceTableSize; ++p) {
    Text name = provinceName(static_cast<uint8_t>(p));
    Text code = provinceCode(static_cast<uint8_t>(p));
    EXPECT_LE(name.size(), 20u) << p;
    // Must be an ASSERT: the next line reads code[0] and code[1], so a code of another length has
    // to end the test first.
    ASSERT_EQ(code.size(), 2u) << p;
    EXPECT_TRUE(code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z') << p;
  }
}

// The sign is kept apart from the parts, which stay non-negative: -59 seconds is '-' with 0, 0,
// 59, where the degrees alone could not show the sign.
TEST(Format, DegreesMinutesSeconds) {
  struct Case {
    int32_t seconds;
    char sign;
    int d, m, s;
  } cases[] = {
      {0, '+', 0, 0, 0},      {-(1 * 3600 + 2 * 60 + 5), '-', 1, 2, 5},
      {3599, '+', 0, 59, 59}, {126000 + 65535, '+', 53, 12, 15},
      {-59, '-', 0, 0, 59},
  };
  for (const Case& c : cases) {
    Dms d = toDms(c.seconds);
    EXPECT_EQ(d.sign, c.sign) << c.seconds;
    EXPECT_EQ(d.degrees, c.d) << c.seconds;
    EXPECT_EQ(d.minutes, c.m) << c.seconds;
    EXPECT_EQ(d.seconds, c.s) << c.seconds;
  }
  // Offsets are seconds north of 35 degrees and east of 5 degrees. The largest, 65535, is 18
  // degrees 12 minutes 15 seconds, giving 53 12 15 and 23 12 15.
  struct OffsetCase {
    uint16_t lat, lon;
    int latD, latM, latS, lonD, lonM, lonS;
  } offsets[] = {
      {0, 0, 35, 0, 0, 5, 0, 0},
      {65535, 65535, 53, 12, 15, 23, 12, 15},
      {10 * 3600 + 28 * 60, 4 * 3600 + 11 * 60, 45, 28, 0, 9, 11, 0},
  };
  for (const OffsetCase& c : offsets) {
    LatLonDms d = offsetsToDms(c.lat, c.lon);
    EXPECT_EQ(d.latDeg, c.latD);
    EXPECT_EQ(d.latMin, c.latM);
    EXPECT_EQ(d.latSec, c.latS);
    EXPECT_EQ(d.lonDeg, c.lonD);
    EXPECT_EQ(d.lonMin, c.lonM);
    EXPECT_EQ(d.lonSec, c.lonS);
  }
}

TEST(Format, TwoDigitsAndPopulation) {
  EXPECT_EQ(twoDigits(0).str(), "00");
  EXPECT_EQ(twoDigits(7).str(), "07");
  EXPECT_EQ(twoDigits(59).str(), "59");
  EXPECT_EQ(twoDigits(99).str(), "99");
  // One unit is 50 inhabitants, so 19999 units read 999.950. Text is right-aligned to 9
  // characters, which even the largest uint16_t value, 3.276.750, just fills.
  struct Case {
    uint16_t units;
    std::string text;
  } cases[] = {
      {0, "        0"},     {1, "       50"},     {20, "    1.000"},
      {19999, "  999.950"}, {20000, "1.000.000"}, {52344, "2.617.200"},
      {65535, "3.276.750"}, {2000, "  100.000"},  {200, "   10.000"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatPopulation(c.units).str(), c.text) << c.units;
}

// The form is loaded and prepared before its fields are written. Degrees are blank-padded, to
// three places for longitude and two for latitude, while minutes and seconds are zero-padded.
// Directions are filled to the longer word of their pair, "Est  " to match "Ovest". The last case
// has latitude 0 with '-', so "Sud " can come only from the sign.
TEST(Format, CoordinateFieldsOfTheMainForm) {
  UiContext ui;
  loadForm(ui, StoredMainForm);
  prepareForm(ui, MainFormSeed);
  struct Case {
    char latSign;
    uint8_t latDeg, latMin, latSec;
    char lonSign;
    uint8_t lonDeg, lonMin, lonSec;
    // fields 24, 26, 28, 30, 34, 36, 38, 40
    const char* texts[8];
  } cases[] = {
      {'+', 45, 28, 0, '+', 9, 11, 0, {"  9", "11", "00", "Est  ", "45", "28", "00", "Nord"}},
      {'+', 9, 5, 59, '+', 12, 0, 7, {" 12", "00", "07", "Est  ", " 9", "05", "59", "Nord"}},
      {'-', 0, 0, 0, '-', 123, 59, 1, {"123", "59", "01", "Ovest", " 0", "00", "00", "Sud "}},
  };
  // Same order as texts, longitude first, although showCoordinates takes latitude first.
  const uint8_t fields[8] = {FieldLonDegrees, FieldLonMinutes, FieldLonSeconds, FieldLonDirection,
                             FieldLatDegrees, FieldLatMinutes, FieldLatSeconds, FieldLatDirection};
  for (const Case& c : cases) {
    showCoordinates(ui, c.latSign, c.latDeg, c.latMin, c.latSec, c.lonSign, c.lonDeg, c.lonMin,
                    c.lonSec);
    // The field number is widened to int for the message, since a uint8_t would print as a
    // character.
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(fieldText(ui, fields[i]).str(), c.texts[i]) << "field " << int{fields[i]};
  }
}
