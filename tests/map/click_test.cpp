// Clicking the map: which comune a click chooses, and the form showing it
// as a lookup of its name would.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "commands/main_form.h"
#include "forms/form.h"
#include "map/frame.h"
#include "map/hits.h"
#include "map/map_view.h"
#include "map/plot.h"
#include "map_fixture.h"
#include "query/language.h"
#include "shell/shell.h"

namespace {

// The worked example's window: 45 25 00 .. 45 32 30 N, 9 05 .. 9 20 E.
constexpr uint16_t CentreLat = 37725, CentreLon = 15150;

class ClickTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    console.marking = false;
    // Drawn in latitude order (south to north): later ones lie on top.
    auto place = [](const char* name, uint16_t lat, uint16_t lon, uint16_t population,
                    uint8_t kind = BothLanguages) {
      Place p;
      p.name = name;
      p.kind = kind;
      p.lat = lat;
      p.lon = lon;
      p.population = population;
      return p;
    };
    useTowns(
        {
            place("APART", 37550, 14800, 20),
            place("BIG", CentreLat, CentreLon, 800),            // h 30: a large square
            place("SMALL", CentreLat + 20, CentreLon + 40, 1),  // inside BIG's square
            place("UNDER", 37850, 15400, 100),
            place("OVER", 37851, 15400, 100),  // its name over UNDER's
            place("ZWEITNAME", 37900, 14900, 100, GermanOnly),
            place("ASTRAY", 37910, 15500, 100),  // its record names APART's name
        },
        [](std::vector<NameRecord>& names, std::vector<CoordRecord>& coords) {
          auto isNamed = [](const NameRecord& n, std::string_view s) {
            return std::string_view(n.name.data(), s.size()) == s && n.name[s.size()] == ' ';
          };
          uint16_t apart = 0;
          for (size_t i = 0; i < names.size(); ++i)
            if (isNamed(names[i], "APART")) apart = static_cast<uint16_t>(i);
          for (CoordRecord& c : coords)
            if (c.latOffset == 37910) c.nameIndex = apart;
        });
    typeCoordinates("  9", "11", "00", "45", "28", "00");
    openAt(45, 28, 0, 9, 11, 0);
  }
  void draw() {
    drawMapFrame(ds, ui);
    plotMunicipalities(ds, ui);
  }
  // The entry of the comune of that name whose records point at each other.
  const MapHit& hitNamed(const std::string& name) {
    for (const MapHit& h : ui.hits) {
      const NameRecord current = readNameRecord(ds.names, h.coord.nameIndex, &ui.reads);
      if (std::string(current.name.data(), name.size()) == name &&
          current.name[name.size()] == ' ' && current.coordIndex == h.coordIndex)
        return h;
    }
    ADD_FAILURE() << name << " not drawn";
    return ui.hits.front();
  }
  static PixelBox at(int x, int y) { return PixelBox{x, y, x, y}; }
  static int centreX(const PixelBox& b) { return (b.left + b.right) / 2; }
  static int centreY(const PixelBox& b) { return (b.top + b.bottom) / 2; }
};

std::string trimmed(const UiContext& ui, uint8_t field) {
  return std::string(trimBlanks(fieldText(ui, field)).view());
}

TEST_F(ClickTest, TheClickChoosesNameFirstThenTheSmallestSymbolThenTheTag) {
  draw();
  const PixelBox big = hitNamed("BIG").symbol, small = hitNamed("SMALL").symbol;
  const PixelBox bigName = hitNamed("BIG").name, underName = hitNamed("UNDER").name;
  ASSERT_TRUE(big.contains(centreX(small), centreY(small)));
  struct Case {
    const char* what;
    GraphicsClick click;
    const char* chosen;  // nullptr: none
  } cases[] = {
      {"a small town's point inside a large square", {at(centreX(small), centreY(small))}, "SMALL"},
      {"a probe that also touches the large square's outline",
       {PixelBox{centreX(small) - 2, centreY(small) - 2, big.right, centreY(small) + 2}},
       "SMALL"},
      {"inside the large square, away from the small one",
       {at(big.left + 3, big.bottom - 3)},
       "BIG"},
      {"the large town's name", {at(centreX(bigName), centreY(bigName))}, "BIG"},
      {"two names on each other: the one on top",
       {at(centreX(underName), centreY(underName))},
       "OVER"},
      {"nothing there", {at(600, 470)}, nullptr},
      {"a tag names the comune whatever the pixels", {at(600, 470), 0}, "APART"},
      {"a tag that is no comune's", {at(600, 470), 99}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<MapHit> hit = comuneAt(ui.hits, c.click);
    ASSERT_EQ(hit.has_value(), c.chosen != nullptr);
    if (!hit) continue;
    const NameRecord current = readNameRecord(ds.names, hit->coord.nameIndex, &ui.reads);
    EXPECT_EQ(std::string(current.name.data(), std::string(c.chosen).size()), c.chosen);
  }
  // Each entry's name box is its name's text in the layer, with the tag.
  for (const LayerText& t : raster().layer.texts)
    if (t.role.kind == LayerKind::Name) {
      ASSERT_GE(t.role.tag, 0);
      EXPECT_EQ(ui.hits[static_cast<size_t>(t.role.tag)].name, t.box);
    }
}

// A click on a comune ends the map and shows it in the form as F1 would;
// a click beside every comune redraws and the map goes on.
TEST_F(ClickTest, AClickOnAComuneShowsItInTheForm) {
  struct Case {
    const char* what;
    const char* clicked;
    uint8_t language;
    const char* name;     // field 15 afterwards
    const char* message;  // field 41 afterwards
    uint8_t languageAfter;
    const char* latSeconds;  // of the comune clicked
  } cases[] = {
      {"a comune", "SMALL", LanguageItalian, "SMALL", "", LanguageItalian, "05"},
      {"a German name in German mode", "ZWEITNAME", LanguageGerman, "ZWEITNAME", "", LanguageGerman,
       "40"},
      {"a record whose name does not point back", "ASTRAY", LanguageItalian, "APART",
       "ERRORE NEI FILE!", LanguageItalian, "50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.nameLanguage = c.language;
    typeCoordinates("  9", "11", "00", "45", "28", "00");
    setFieldText(ui, FieldName, "TYPED");
    setFieldText(ui, FieldMessage, "");
    openAt(45, 28, 0, 9, 11, 0);
    draw();
    PixelBox target;
    if (std::string(c.clicked) == "ASTRAY") {  // the entry whose name points elsewhere
      for (const MapHit& h : ui.hits) {
        const NameRecord current = readNameRecord(ds.names, h.coord.nameIndex, &ui.reads);
        if (current.coordIndex != h.coordIndex) target = h.symbol;
      }
    } else {
      target = hitNamed(c.clicked).symbol;
    }
    ASSERT_FALSE(target.empty());
    graphics.clicks = {GraphicsClick{at(600, 470)},  // beside everything: one more redraw
                       GraphicsClick{at(centreX(target), centreY(target))}};
    console.keys.clear();
    console.pushExtended(ScanGraphicsClick);
    console.pushExtended(ScanGraphicsClick);
    console.pushKey('Z');  // never read: the click ended the map
    showMap(ds, ui);
    EXPECT_FALSE(graphics.open);
    EXPECT_EQ(console.keys.size(), 1u);
    EXPECT_TRUE(graphics.clicks.empty());
    EXPECT_EQ(trimmed(ui, FieldName), c.name);
    EXPECT_EQ(trimmed(ui, FieldMessage), c.message);
    EXPECT_EQ(trimmed(ui, FieldPlace).empty(), false);
    EXPECT_EQ(ui.nameLanguage, c.languageAfter);
    EXPECT_EQ(trimmed(ui, FieldLatDegrees), "45");  // the clicked comune's coordinates
    EXPECT_EQ(trimmed(ui, FieldLatSeconds), c.latSeconds);
  }
}

}  // namespace
