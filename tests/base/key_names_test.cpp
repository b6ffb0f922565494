// Key names and key scripts: every name to its key and back, and scripts
// split into typed text, named keys and clicks.
#include "base/key_names.h"

#include <gtest/gtest.h>

namespace {

// Each row is checked in both directions, so a key that answered to two names could be listed only
// under the one nameOfKey gives back.
TEST(KeyNames, EveryNameIsItsKeyAndBack) {
  const struct {
    const char* name;
    Key key;
  } cases[] = {
      {"F1", extendedKey(ScanF1)},     {"F10", extendedKey(ScanF10)},
      {"F11", extendedKey(ScanF11)},   {"F12", extendedKey(ScanF12)},
      {"Enter", charKey(CharEnter)},   {"Esc", charKey(CharEsc)},
      {"Tab", charKey(CharTab)},       {"BackTab", extendedKey(ScanShiftTab)},
      {"PgDn", extendedKey(ScanPgDn)}, {"Backspace", charKey(CharBackspace)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keyNamed(c.name), c.key) << c.name;
    EXPECT_EQ(nameOfKey(c.key), c.name);
  }
  EXPECT_EQ(keyNamed("esc"), std::nullopt);  // exact names
  EXPECT_EQ(keyNamed("F13"), std::nullopt);
  // A key without a name gives an empty string, whereas an unknown name gives nullopt.
  EXPECT_EQ(nameOfKey(charKey('a')), "");
}

TEST(KeyNames, ScriptsSplitIntoTextKeysAndClicks) {
  std::vector<KeyScriptStep> steps;
  std::string error;
  // The '{' after \xB9 also ends the hex escape; a hex digit there would be read as part of it.
  ASSERT_TRUE(splitKeyScript("Cant\xC3\xB9{F1}{F10}{Click 320,200}x", steps, &error));
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[0].kind, KeyScriptStep::Kind::Text);
  EXPECT_EQ(steps[0].text, "Cant\xC3\xB9");
  EXPECT_EQ(steps[1].key, extendedKey(ScanF1));
  EXPECT_EQ(steps[2].key, extendedKey(ScanF10));
  EXPECT_EQ(steps[3].kind, KeyScriptStep::Kind::Click);
  EXPECT_EQ(steps[3].x, 320);
  EXPECT_EQ(steps[3].y, 200);
  EXPECT_EQ(steps[4].text, "x");
  // steps still holds the five from the call above, so finding it empty shows that old steps are
  // dropped, not appended to.
  EXPECT_TRUE(splitKeyScript("", steps, &error));
  EXPECT_TRUE(steps.empty());

  // One bad part fails the whole script, even after good text as in "ab{F1"; a click with a
  // negative or missing coordinate is reported as an unknown key, braces included.
  const struct {
    const char* script;
    const char* error;
  } bad[] = {
      {"ab{F1", "a '{' without its '}'"},
      {"{Foo}", "unknown key {Foo}"},
      {"{Click -1,5}", "unknown key {Click -1,5}"},
      {"{Click 5}", "unknown key {Click 5}"},
      {"{}", "unknown key {}"},
  };
  for (const auto& b : bad) {
    EXPECT_FALSE(splitKeyScript(b.script, steps, &error)) << b.script;
    EXPECT_EQ(error, b.error);
  }
}

}  // namespace
