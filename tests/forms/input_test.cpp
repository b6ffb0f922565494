// The input loop on the main form through the memory console: field order
// and wrap-around, typing and editing in both modes, cursor shapes, and the
// action code of every key that ends a run.
#include "forms/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/main_form.h"
#include "forms/console.h"
#include "forms/form.h"
#include "forms/form_builder.h"
#include "support/program_test.h"

namespace {

// Scan codes.
constexpr uint8_t ShiftTab = 15, Up = 72, Down = 80, Left = 75, Right = 77, Ins = 82, Del = 83,
                  Home = 71;
constexpr uint8_t CtrlK = 11, CtrlU = 21;

// One key of a script: a character, or an extended key (0 then scan code).
struct Key {
  uint8_t ch;
  uint8_t scan = 0;
};
Key ext(uint8_t scan) {
  return {0, scan};
}
std::vector<Key> chars(const std::string& s) {
  std::vector<Key> keys;
  for (char c : s) keys.push_back({static_cast<uint8_t>(c)});
  return keys;
}
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<Key> repeat(Key k, int n) {
  return std::vector<Key>(static_cast<size_t>(n), k);
}

// The main form as start-up leaves it; a test that calls SetUp again starts
// over on it.
class InputTest : public ProgramTest {
 protected:
  void push(const std::vector<Key>& keys) {
    for (const Key& k : keys) {
      if (k.ch == 0)
        console.pushExtended(k.scan);
      else
        console.pushKey(k.ch);
    }
  }
  // Runs the form over keys followed by Home, which ends the run without
  // moving the cursor, so the cursor shows where the keys left it.
  void runKeys(const std::vector<Key>& keys, const InputRules& rules = {}) {
    push(keys + std::vector<Key>{ext(Home)});
    runForm(ui, rules);
    ASSERT_EQ(ui.actionCode, 18);
    ASSERT_TRUE(console.keys.empty());
  }
  // Field n's whole text, blanks and all.
  std::string paddedField(uint8_t n) const { return fieldText(ui, n).str(); }
  std::pair<int, int> cursor() const {
    return {console.screen.cursorColumn, console.screen.cursorRow};
  }
};

using Position = std::pair<int, int>;  // column, row

TEST_F(InputTest, MovingKeysFollowTheFieldOrderAndWrapAround) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    Position expected;
  };
  const std::string name35(35, 'a');
  const Case cases[] = {
      {"start", {}, {28, 14}},
      {"35th character of 15", chars(name35), {28, 17}},
      {"3 digits in 24", chars(name35 + "012"), {32, 17}},
      {"2 in 26", chars(name35 + "01234"), {35, 17}},
      {"2 in 28", chars(name35 + "0123456"), {29, 18}},
      {"2 in 34", chars(name35 + "012345678"), {32, 18}},
      {"2 in 36", chars(name35 + "01234567890"), {35, 18}},
      {"filling 38 wraps", chars(name35 + "0123456789012"), {28, 14}},
      {"Tab x1", repeat({9}, 1), {28, 17}},
      {"Tab x2", repeat({9}, 2), {32, 17}},
      {"Tab x3", repeat({9}, 3), {35, 17}},
      {"Tab x4", repeat({9}, 4), {29, 18}},
      {"Tab x5", repeat({9}, 5), {32, 18}},
      {"Tab x6", repeat({9}, 6), {35, 18}},
      {"Tab x7 back to 15", repeat({9}, 7), {28, 14}},
      {"Down x7 back to 15", repeat(ext(Down), 7), {28, 14}},
      {"Down x2", repeat(ext(Down), 2), {32, 17}},
      {"Shift-Tab from 15", {ext(ShiftTab)}, {35, 18}},
      {"Up from 15", {ext(Up)}, {35, 18}},
      {"Up x2 from 15", repeat(ext(Up), 2), {32, 18}},
      {"Left on first of 15", {ext(Left)}, {36, 18}},
      {"Left inside a field", chars("ab") + std::vector<Key>{ext(Left)}, {29, 14}},
      {"Left from 24 to last of 15", {{9}, ext(Left)}, {62, 14}},
      {"Right inside a field", {ext(Right)}, {29, 14}},
      {"Right off the last of 15", repeat(ext(Right), 35), {28, 17}},
      {"Right on last of 38", {ext(Left), ext(Right)}, {28, 14}},
      {"Backspace on first char", {{8}}, {28, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    runKeys(c.keys);
    EXPECT_EQ(cursor(), c.expected);
  }
}

// Coordinates typed with a Tab after every value, as people type them: with
// tabAfterFullField a Tab right after a field filled and moved on by itself
// stays where the cursor went; the classic loop skips a field instead.
TEST_F(InputTest, ATabAfterAFullFieldSkipsNothingWhenForgiving) {
  const std::vector<Key> keys = std::vector<Key>{{9}} + chars("11") + std::vector<Key>{{9}} +
                                chars("21") + std::vector<Key>{{9}} + chars("24") +
                                std::vector<Key>{{9}} + chars("46") + std::vector<Key>{{9}} +
                                chars("29") + std::vector<Key>{{9}} + chars("58");
  struct Case {
    bool forgiving;
    const char* fields[6];  // 24, 26, 28, 34, 36, 38
    Position cursor;
  } cases[] = {
      {true, {"11 ", "21", "24", "46", "29", "58"}, {28, 14}},   // filling 38 wraps to 15
      {false, {"29 ", "58", "  ", "24", "  ", "46"}, {35, 17}},  // 29 58 went to 24, 26
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forgiving ? "forgiving" : "classic");
    SetUp();
    runKeys(keys, InputRules{c.forgiving});
    const uint8_t fields[6] = {24, 26, 28, 34, 36, 38};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(paddedField(fields[i]), c.fields[i]) << fields[i];
    EXPECT_EQ(cursor(), c.cursor);
  }
  // Only the very next key is forgiven: a Tab after another key moves on.
  SetUp();
  runKeys(std::vector<Key>{{9}, {9}} + chars("21") + std::vector<Key>{ext(Left), {9}},
          InputRules{true});
  EXPECT_EQ(cursor(), Position(35, 17));  // Left back to 26's last character, Tab to 28
}

TEST_F(InputTest, TypingAndEditingChangeOnlyTheCurrentField) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    std::string name;  // field 15, trailing blanks omitted
    Position expected;
  };
  const std::string a34(34, 'a');
  const std::string digits = "0123456789012345678901234567890123X";  // 35 characters
  const Case cases[] = {
      {"overwrite", chars("abc"), "abc", {31, 14}},
      {"overwrite inside", chars("abc") + repeat(ext(Left), 2) + chars("X"), "aXc", {30, 14}},
      {"insert inside",
       chars("abc") + std::vector<Key>{ext(Left), ext(Left), ext(Ins)} + chars("X"),
       "aXbc",
       {30, 14}},
      {"insert in a full field loses the last",
       chars(digits) + std::vector<Key>{ext(ShiftTab), ext(Ins)} + chars("Y"),
       "Y0123456789012345678901234567890123",
       {29, 14}},
      {"insert on the last character replaces it and moves on",
       chars(a34 + "b") + std::vector<Key>{ext(Left), ext(Ins)} + chars("Z"),
       a34 + "Z",
       {28, 17}},
      {"Backspace on the first character",
       chars("abc") + repeat(ext(Left), 3) + chars("\b"),
       "abc",
       {28, 14}},
      {"Backspace", chars("abc\b"), "ab", {30, 14}},
      {"Backspace inside",
       chars("abc") + std::vector<Key>{ext(Left)} + chars("\b"),
       "ac",
       {29, 14}},
      {"Del inside",
       chars("abc") + std::vector<Key>{ext(Left), ext(Left), ext(Del)},
       "ac",
       {29, 14}},
      {"Del on the last character",
       chars(a34 + "b") + std::vector<Key>{ext(Left), ext(Del)},
       a34,
       {62, 14}},
      {"control characters", chars("a\x01\x02\x07\x0A\x1F\x7F"), "a\x7F", {30, 14}},
      {"unknown extended keys",
       chars("a") + std::vector<Key>{ext(30), ext(0x98), ext(20), ext(0)},
       "a",
       {29, 14}},
      {"cp437 typed as is", chars("citt\x85 \x7F\xE1\xFF"), "citt\x85 \x7F\xE1\xFF", {37, 14}},
      {"Ctrl-U blanks the field, cursor to its start",
       chars("abc") + std::vector<Key>{ext(Left), {CtrlU}},
       "",
       {28, 14}},
      {"Ctrl-U then typing", chars("abc\x15xy"), "xy", {30, 14}},
      {"Ctrl-K blanks from the cursor on",
       chars("abcd") + std::vector<Key>{ext(Left), ext(Left), {CtrlK}},
       "ab",
       {30, 14}},
      {"Ctrl-K on the first character",
       chars("abcd") + repeat(ext(Left), 4) + chars("\x0B"),
       "",
       {28, 14}},
      {"Ctrl-K on the last character",
       chars(a34 + "b") + std::vector<Key>{ext(Left), {CtrlK}},
       a34,
       {62, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    runKeys(c.keys);
    std::string expected = c.name;
    expected.resize(35, ' ');
    EXPECT_EQ(paddedField(15), expected);
    EXPECT_EQ(console.rowText(14, 28, 62), expected);  // the screen shows the text
    EXPECT_EQ(console.cell(28, 14).attribute, 0x70);
    EXPECT_EQ(cursor(), c.expected);
  }
}

TEST_F(InputTest, CtrlUAndCtrlKClearOnlyTheCurrentField) {
  setFieldText(ui, 15, "ROMA");
  setFieldText(ui, 26, "28");
  setFieldText(ui, 28, "00");
  // Field 26 cleared, then field 28 from its second character.
  runKeys(std::vector<Key>{{9}, {9}, {CtrlU}, ext(Right), ext(Right), ext(Right), {CtrlK}});
  EXPECT_EQ(paddedField(15).substr(0, 5), "ROMA ");
  EXPECT_EQ(paddedField(26), "  ");
  EXPECT_EQ(paddedField(28), "0 ");
  EXPECT_EQ(console.rowText(17, 32, 36), "  '0 ");
}

// A name a command wrote (ui.replaceOnTyping) goes at the first character typed
// on it; a key that moves or edits first keeps it, a key that ends the run
// leaves the mark for the next run.
TEST_F(InputTest, TheFirstCharacterTypedReplacesAWrittenName) {
  struct Case {
    const char* what;
    uint8_t marked;
    std::vector<Key> keys;
    std::string name;  // field 15, trailing blanks omitted
  };
  const Case cases[] = {
      {"typed over", 15, chars("bozen"), "bozen"},
      {"in insert mode too", 15, std::vector<Key>{ext(Ins)} + chars("b"), "bREGGIO EMILIA"},
      {"Right first keeps it", 15, std::vector<Key>{ext(Right)} + chars("x"), "RxGGIO EMILIA"},
      {"Left and Right back keep it", 15, std::vector<Key>{ext(Left), ext(Right)} + chars("x"),
       "xEGGIO EMILIA"},
      {"Tab away and back keeps it", 15, repeat({9}, 7) + chars("x"), "xEGGIO EMILIA"},
      {"Del first edits it", 15, std::vector<Key>{ext(Del)} + chars("x"), "xGGIO EMILIA"},
      {"only the first character replaces", 15,
       chars("ab") + std::vector<Key>{ext(Left)} + chars("c"), "ac"},
      {"a key that means nothing keeps the mark", 15, std::vector<Key>{{1}, ext(30)} + chars("x"),
       "x"},
      {"no mark: typed over as usual", 0, chars("bozen"), "bozenO EMILIA"},
      {"a mark on another field", 24, chars("bozen"), "bozenO EMILIA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    setFieldText(ui, 15, "REGGIO EMILIA");
    ui.replaceOnTyping = c.marked;
    runKeys(c.keys);
    std::string expected = c.name;
    expected.resize(35, ' ');
    EXPECT_EQ(paddedField(15), expected);
    EXPECT_EQ(console.rowText(14, 28, 62), expected);
    EXPECT_EQ(ui.replaceOnTyping, 0);
  }
}

TEST_F(InputTest, KeysThatEndTheRunKeepTheMarkForTheNextRun) {
  setFieldText(ui, 15, "ROMA");
  ui.replaceOnTyping = 15;
  for (Key k : {Key{13}, ext(61), Key{3}, ext(Home)}) {  // Enter, F3, Ctrl-C, Home
    push({k});
    runForm(ui);
    EXPECT_EQ(ui.replaceOnTyping, 15);
  }
  runKeys(chars("N"));
  EXPECT_EQ(paddedField(15).substr(0, 5), "N    ");
}

TEST_F(InputTest, TypingLeavesOtherFieldsAndCellsAlone) {
  runKeys(chars("abc") + std::vector<Key>{ext(Left), ext(Del), {8}});
  EXPECT_EQ(console.rowText(14, 2, 26), fieldText(ui, 14).str());
  EXPECT_EQ(console.cell(63, 14).attribute & 0x70, 0x10);  // uncovered cell: background only
  EXPECT_EQ(console.cell(27, 14).ch, ' ');
  for (uint8_t n : {24, 26, 28, 34, 36, 38}) EXPECT_EQ(trimBlanks(fieldText(ui, n)).str(), "");
}

TEST_F(InputTest, EveryActionKeyEndsTheRunWithItsCode) {
  struct Case {
    Key key;
    uint8_t action;
  };
  std::vector<Case> cases = {{{13}, 1}, {{3}, 2}, {{27}, 3}};
  for (int n = 1; n <= 10; ++n)
    cases.push_back({ext(static_cast<uint8_t>(58 + n)), uint8_t(3 + n)});
  for (int n = 1; n <= 10; ++n)
    cases.push_back({ext(static_cast<uint8_t>(83 + n)), uint8_t(20 + n)});
  const Case others[] = {{ext(133), 14}, {ext(134), 15}, {ext(73), 16},  {ext(81), 17},
                         {ext(71), 18},  {ext(79), 19},  {ext(135), 31}, {ext(136), 32}};
  cases.insert(cases.end(), std::begin(others), std::end(others));
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.action));
    console.screen.currentAttribute = 0x4E;
    push(chars("ab") + std::vector<Key>{c.key});
    runForm(ui);
    EXPECT_EQ(ui.actionCode, c.action);
    EXPECT_TRUE(console.keys.empty());
    EXPECT_EQ(console.screen.currentAttribute, 0x4E);  // restored on return
    EXPECT_EQ(cursor(), (Position{30, 14}));           // Home and End do not move it
  }
}

TEST_F(InputTest, NextRunRedrawsInOverwriteModeWithTextsKept) {
  console.screen.cursorFirst = 6;  // the console's own shape, until Ins is used
  console.screen.cursorLast = 7;
  push(chars("ab") + std::vector<Key>{ext(61)});  // F3
  runForm(ui);
  EXPECT_EQ(console.screen.cursorFirst, 6);  // runForm leaves the shape alone
  EXPECT_EQ(ui.actionCode, 6);

  push(std::vector<Key>{ext(Ins)});
  push(std::vector<Key>{{13}});
  console.screen.cells[0][0] = Cell{'#', 0x07};
  runForm(ui);
  EXPECT_EQ(console.cell(1, 1).ch, ' ');      // redrawn
  EXPECT_EQ(console.screen.cursorFirst, 14);  // insert mode at the end: underline again
  EXPECT_EQ(console.screen.cursorLast, 15);

  runKeys(chars("X"));  // overwrite again, on field 15's first character
  EXPECT_EQ(paddedField(15).substr(0, 3), "Xb ");
}

TEST_F(InputTest, InsToggleSetsBlockThenUnderlineCursor) {
  struct Case {
    const char* what;
    std::vector<Key> keys;  // the run is cut off when they run out, unless they end it
    uint8_t first, last;
  };
  const Case cases[] = {
      {"ending in insert mode puts the underline back", {ext(Ins), ext(Home)}, 14, 15},
      {"insert mode shows the block", {ext(Ins)}, 0, 15},
      {"a new run starts in overwrite mode", {ext(Ins), ext(Ins)}, 14, 15},
      {"no Ins leaves the shape alone", {}, 6, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console.screen.cursorFirst = 6;
    console.screen.cursorLast = 7;
    push(c.keys);
    try {
      runForm(ui);
    } catch (const KeysExhausted&) {
    }
    EXPECT_EQ(console.screen.cursorFirst, c.first);
    EXPECT_EQ(console.screen.cursorLast, c.last);
  }
}

TEST_F(InputTest, StepInputFieldWrapsBothWays) {
  struct Case {
    uint8_t from;
    int step;
    uint8_t to;
  };
  const Case cases[] = {{51, 1, 15}, {15, 1, 24},  {38, 1, 15}, {15, -1, 38},
                        {1, -1, 38}, {24, -1, 15}, {16, 1, 24}, {40, -1, 38}};
  for (const Case& c : cases) {
    EXPECT_EQ(stepInputField(ui, c.from, c.step), c.to) << int(c.from) << " " << c.step;
    const FormField& f = formField(ui, c.to);
    EXPECT_EQ(cursor(), (Position{f.column, f.row}));
    EXPECT_EQ(console.screen.currentAttribute, f.attribute);
  }
  EXPECT_EQ(nextInputField(ui, 28), 34);
  EXPECT_EQ(previousInputField(ui, 34), 28);
}

TEST_F(InputTest, OneInputFieldKeepsTheCursorInIt) {
  const std::vector<uint8_t> block = buildStoredForm(
      {{1, 1, 10, 0x1F, 0, "Campo:"}, {1, 12, 3, 0x70, 1, ""}, {2, 1, 10, 0x1F, 0, "fine"}}, 1, 77);
  loadForm(ui, block.data());
  prepareForm(ui, 77);
  clearInputFields(ui);
  struct Case {
    const char* what;
    std::vector<Key> keys;
    Position expected;
  };
  const Case cases[] = {
      {"start", {}, {12, 1}},
      {"Tab", {{9}}, {12, 1}},
      {"Shift-Tab", {ext(ShiftTab)}, {12, 1}},
      {"Up", {ext(Up)}, {12, 1}},
      {"Down", {ext(Down)}, {12, 1}},
      {"Left wraps to its last", {ext(Left)}, {14, 1}},
      {"Right off its end", repeat(ext(Right), 3), {12, 1}},
      {"filling it", chars("xyz"), {12, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runKeys(c.keys);
    EXPECT_EQ(cursor(), c.expected);
  }
  EXPECT_EQ(paddedField(2), "xyz");
  EXPECT_EQ(paddedField(3), "fine      ");
}

}  // namespace
