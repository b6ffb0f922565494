// Every character of every name the record files hold, in both languages,
// has a glyph in the styles the map draws names in.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "data/records.h"
#include "map_fixture.h"

namespace {

const std::string RealData = std::string(TERRIX_BINARY_DIR) + "/data";

class NameGlyphsTest : public MapTest {};

// True when byte b alone draws at least one pixel in style.
bool drawsSomething(uint8_t b, TextStyle style) {
  auto r = std::make_unique<Raster>();
  r->backgroundColor = 0;
  r->drawColor = 15;
  rasterClear(*r);
  rasterSetTextStyle(*r, style.font, style.size);
  rasterSetTextScale(*r, style.multX, style.divX, style.multY, style.divY);
  rasterText(*r, 100, 100, std::string(1, static_cast<char>(b)));
  for (uint8_t p : r->pixels)
    if (p != 0) return true;
  return false;
}

TEST_F(NameGlyphsTest, EveryStoredCharacterHasAGlyphAtEveryZoom) {
  if (!std::filesystem::exists(RealData + "/terrix.nom")) GTEST_SKIP() << "no real data";
  ds = openRecordFiles(RealData);
  std::set<uint8_t> bytes;
  std::set<uint8_t> kinds;
  for (int32_t i = 0; i < ds.nameCount; ++i) {
    const NameRecord current = readNameRecord(ds.names, static_cast<uint16_t>(i), &ui.reads);
    kinds.insert(current.kind);
    for (char c : current.name) bytes.insert(static_cast<uint8_t>(c));
  }
  EXPECT_EQ(kinds, (std::set<uint8_t>{ItalianOnly, BothLanguages, GermanOnly}));
  bytes.erase(' ');
  // the accented letters stay small in the records (CANTù), and ß stays ß
  for (uint8_t accented : {0x85, 0x8A, 0x82, 0x8D, 0x95, 0x97, 0x94, 0x81, 0xE1})
    EXPECT_TRUE(bytes.count(accented)) << int{accented};
  for (uint8_t b : bytes) {
    EXPECT_TRUE(drawsSomething(b, NameStyle)) << "byte " << int{b} << " up to 5 cells";
    EXPECT_TRUE(drawsSomething(b, SmallNameStyle)) << "byte " << int{b} << " from 7 cells";
  }
}

}  // namespace
