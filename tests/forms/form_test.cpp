// The form facility: scrambling, loading, the field store, drawing and the
// two string operations, on small hand-made forms.
#include "forms/form.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/console.h"
#include "forms/form_builder.h"
#include "platform/memory/memory_console.h"
#include "support/program_test.h"

namespace {

class FormTest : public ProgramTest {
 protected:
  FormTest() : ProgramTest(ProgramStart::BeforeStartUp) {}
  void SetUp() override {
    ProgramTest::SetUp();
    initForms(ui);
  }

  void load(const std::vector<FieldSpec>& fields, uint8_t background = 1, uint8_t seed = 0x33) {
    stored = buildStoredForm(fields, background, seed);
    loadForm(ui, stored.data());
    prepareForm(ui, seed);
  }

  std::vector<uint8_t> stored;
};

std::string textOf(const FormField& f) {
  return std::string(f.text, f.width);
}

TEST(ScrambleFieldText, KeyRunsFromSeedAndSkipsZeroAfter255) {
  struct Case {
    uint8_t seed;
    std::vector<uint8_t> keys;
  };
  const Case cases[] = {
      {250, {250, 251, 252, 253, 254, 255, 1, 2, 3}},
      {255, {255, 1, 2}},
      {0x5A, {0x5A, 0x5B, 0x5C}},
      {0, {0, 1, 2}},  // a seed of 0 starts at 0; only the step past 255 skips it
  };
  for (const Case& c : cases) {
    std::string bytes(c.keys.size(), '\0');  // XOR with zeros shows the key
    scrambleFieldText(bytes.data(), static_cast<int>(bytes.size()), c.seed);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), c.keys) << int(c.seed);
  }
  std::string text = "Comune di prova, 80 caratteri al massimo";
  const std::string original = text;
  scrambleFieldText(text.data(), static_cast<int>(text.size()), 200);
  EXPECT_NE(text, original);
  scrambleFieldText(text.data(), static_cast<int>(text.size()), 200);
  EXPECT_EQ(text, original);  // the same call undoes itself
}

TEST_F(FormTest, InitFormsSwitchesOffBreakAbort) {
  console.screen.breakAbortDisabled = false;
  initForms(ui);
  EXPECT_TRUE(console.screen.breakAbortDisabled);
}

TEST_F(FormTest, PrepareFormRestartsTheKeyForEveryFieldAndSetsLengths) {
  std::vector<uint8_t> block =
      buildStoredForm({{1, 1, 3, 0x1F, 0, ""}, {2, 1, 2, 0x1F, 1, ""}}, 1, 0);
  for (int n = 0; n < 2; ++n) {  // zero texts and lengths, so the keys show
    FormField* f = reinterpret_cast<FormField*>(&block[FormHeaderSize + n * FormFieldSize]);
    std::memset(f->text, 0, FieldTextCapacity);
    f->textLength = 0;
  }
  loadForm(ui, block.data());
  prepareForm(ui, 254);
  EXPECT_EQ(textOf(formField(ui, 1)), "\xFE\xFF\x01");
  EXPECT_EQ(textOf(formField(ui, 2)), "\xFE\xFF");
  EXPECT_EQ(formField(ui, 1).textLength, 3);
  EXPECT_EQ(formField(ui, 2).textLength, 2);
  EXPECT_EQ(formField(ui, 1).text[3], 0);  // nothing beyond the width is touched
}

TEST_F(FormTest, LoadFormCopiesHeaderAndExactlyFieldCountFields) {
  std::vector<uint8_t> block = buildStoredForm(
      {{1, 2, 5, 0x1F, 0, "uno"}, {2, 2, 9, 0x70, 1, "due"}, {3, 3, 4, 0x1F, 0, "tre"}}, 3, 7);
  block[11] = 2;  // the third record is not part of the form
  loadForm(ui, block.data());
  EXPECT_EQ(ui.form.nameLength, 4);
  EXPECT_EQ(std::string(ui.form.name, 4), "TEST");
  EXPECT_EQ(ui.form.background, 3);
  EXPECT_EQ(ui.form.format, 20);
  EXPECT_EQ(ui.form.fieldCount, 2);
  EXPECT_EQ(formField(ui, 2).column, 2);
  EXPECT_EQ(formField(ui, 2).width, 9);
  EXPECT_EQ(formField(ui, 2).kind, 1);
  EXPECT_EQ(formField(ui, 3).width, 0);  // left as initForms made it
  prepareForm(ui, 7);
  EXPECT_EQ(textOf(formField(ui, 1)), "uno  ");
}

TEST_F(FormTest, LoadFormCutsOversizedDefinitionsToTheWorkingForm) {
  std::vector<FieldSpec> many(MaxFormFields + 10, FieldSpec{1, 1, 1, 0x1F, 0, "x"});
  std::vector<uint8_t> block = buildStoredForm(many, 1, 9);
  block[11] = static_cast<uint8_t>(many.size());
  block[FormHeaderSize + 3] = 120;  // field 1 claims a width above 80
  loadForm(ui, block.data());
  EXPECT_EQ(ui.form.fieldCount, MaxFormFields);
  EXPECT_EQ(formField(ui, 1).width, FieldTextCapacity);
  prepareForm(ui, 9);  // stays inside field 1's 80 characters
  EXPECT_EQ(formField(ui, 2).text[0], 'x');
}

TEST_F(FormTest, SetFieldTextCutsOrPadsToTheWidth) {
  load({{1, 1, 5, 0x1F, 0, "ZZZZZ"}, {1, 7, 30, 0x1F, 0, ""}, {2, 1, 5, 0x1F, 0, "AFTER"}});
  struct Case {
    uint8_t field;
    std::string text;
    std::string expected;
  };
  const std::string hundred(100, 'x');
  const Case cases[] = {
      {1, "", "     "},
      {1, "AB", "AB   "},
      {1, "ABCDEFG", "ABCDE"},
      {1, "  a  ", "  a  "},
      {2, hundred, std::string(30, 'x')},
  };
  for (const Case& c : cases) {
    setFieldText(ui, c.field, Text(c.text));
    EXPECT_EQ(fieldText(ui, c.field).str(), c.expected) << c.text;
    EXPECT_EQ(fieldText(ui, c.field).size(), formField(ui, c.field).width);
    EXPECT_EQ(formField(ui, c.field).textLength, formField(ui, c.field).width);
  }
  EXPECT_EQ(fieldText(ui, 3).str(), "AFTER");  // neighbours untouched
}

TEST_F(FormTest, ClearInputFieldsBlanksOnlyInputFields) {
  load({{1, 1, 4, 0x1F, 0, "lab"},
        {1, 6, 4, 0x70, 1, "abcd"},
        {2, 1, 3, 0x1F, 2, "two"},
        {2, 6, 2, 0x70, 1, "zz"}});
  clearInputFields(ui);
  EXPECT_EQ(fieldText(ui, 1).str(), "lab ");
  EXPECT_EQ(fieldText(ui, 2).str(), "    ");
  EXPECT_EQ(fieldText(ui, 3).str(), "two");  // any kind other than 1 is a display field
  EXPECT_EQ(fieldText(ui, 4).str(), "  ");
}

TEST_F(FormTest, DrawFormClearsInBackgroundWritesFieldsAndResetsActionCode) {
  load({{2, 3, 4, 0x1F, 0, "ABCD"}, {2, 5, 3, 0x4E, 0, "xyz"}, {25, 78, 3, 0x70, 1, "end"}}, 6);
  console.screen.currentAttribute = 0x8A;  // blink and foreground survive setBackground
  ui.actionCode = 9;
  drawForm(ui);
  EXPECT_EQ(ui.actionCode, 0);
  EXPECT_EQ(console.cell(1, 1).attribute, 0xEA);
  EXPECT_EQ(console.cell(80, 24).ch, ' ');
  EXPECT_EQ(console.rowText(2, 3, 7), "ABxyz");  // the later field wins the overlap
  EXPECT_EQ(console.cell(3, 2).attribute, 0x1F);
  EXPECT_EQ(console.cell(5, 2).attribute, 0x4E);
  EXPECT_EQ(console.rowText(25, 78, 80), "end");
  EXPECT_EQ(console.screen.cursorColumn, 81);  // behind the last field, in its attribute
  EXPECT_EQ(console.screen.cursorRow, 25);
  EXPECT_EQ(console.screen.currentAttribute, 0x70);
}

TEST_F(FormTest, SetFieldTextAloneLeavesTheScreenAsDrawn) {
  load({{3, 10, 6, 0x1F, 0, "prima"}});
  drawForm(ui);
  setFieldText(ui, 1, "dopo");
  EXPECT_EQ(console.rowText(3, 10, 15), "prima ");
  drawForm(ui);
  EXPECT_EQ(console.rowText(3, 10, 15), "dopo  ");
}

// Names are stored in capitals with their accented letters small: the
// console marks those of a word in capitals to be drawn as capitals, and
// marks again the words a later write touches.
TEST(Console, MarksTheAccentedLettersOfWordsInCapitals) {
  auto marks = [](const MemoryConsole& con, int last) {
    std::string m;
    for (int c = 1; c <= last; ++c) m += con.cell(c, 1).capital ? '^' : '.';
    return m;
  };
  struct Case {
    const char* text;
    const char* marks;
  } cases[] = {
      {"CANT\x97", "....^"},  // CANTÙ
      {"CITT\x85 DI CASTELLO",
       "....^"
       "..............."},
      {"PATERN\x95 (CT)",
       "......^"
       "....."},
      {"M\x81NCHEN",
       ".^"
       "....."},                            // ü of a word in capitals too
      {"Forl\x8D-Cesena", "............"},  // a word of small letters
      {"coste: s\x8D", "........."},
      {"\x85 \x8A", "..."},  // no capital beside them
      {"L'AQUIL\x85", ".......^"},
  };
  for (const Case& c : cases) {
    MemoryConsole con;
    con.screen.accentedCapitals = true;
    writeText(con, c.text);
    EXPECT_EQ(marks(con, static_cast<int>(std::strlen(c.marks))), c.marks) << c.text;
  }
  MemoryConsole con;
  con.screen.accentedCapitals = true;
  writeText(con, "CANT\x97");
  const struct {
    int column;
    const char* text;
    const char* marks;
  } edits[] = {
      {1, "c", "....."},  // cANTù: a small letter in the word
      {1, "C", "....^"},
      {4, " ", "....."},  // the blank leaves ù alone
      {4, "T", "....^"},
  };
  for (const auto& e : edits) {
    moveCursor(con, e.column, 1);
    writeText(con, e.text);
    EXPECT_EQ(marks(con, 5), e.marks) << e.column << e.text;
  }
  moveCursor(con, 79, 2);  // at the row's end: what is past column 80 is dropped
  writeText(con, "T\x97X");
  EXPECT_TRUE(con.cell(80, 2).capital);
  writeText(con, "\x97");  // at column 81: nothing written, nothing read beside the row
  EXPECT_EQ(con.rowText(3, 1, 1), " ");
  MemoryConsole classic;  // accentedCapitals off: the screen as first made
  writeText(classic, "CANT\x97");
  EXPECT_EQ(marks(classic, 5), ".....");
}

TEST(TextOperations, UpperTextAndTrimBlanks) {
  struct Case {
    std::string in, upper, trimmed;
  };
  const Case cases[] = {
      {"roma", "ROMA", "roma"},
      {"  l'aquila  ", "  L'AQUILA  ", "l'aquila"},
      {"citt\x85 d\x8a 3 ", "CITT\x85 D\x8a 3 ", "citt\x85 d\x8a 3"},  // cp437 letters stay
      {"m\x81nster az{}`", "M\x81NSTER AZ{}`", "m\x81nster az{}`"},
      {"     ", "     ", ""},
      {"", "", ""},
      {"a  b", "A  B", "a  b"},
      {"\ttab\t", "\tTAB\t", "\ttab\t"},  // only character 32 is a blank
  };
  for (const Case& c : cases) {
    EXPECT_EQ(upperText(Text(c.in)).str(), c.upper) << c.in;
    EXPECT_EQ(trimBlanks(Text(c.in)).str(), c.trimmed) << c.in;
  }
}

}  // namespace

// A typed line: Esc ends it only for a caller that asks (the listing's
// prompt), which the notice of a terminal too small then offers.
namespace {

class EscapeConsole : public MemoryConsole {
 public:
  uint8_t readKey() override {
    usesSeen.push_back(screen.escapeUse);
    return MemoryConsole::readKey();
  }
  std::vector<EscapeUse> usesSeen;
};

class ReadLineTest : public ProgramTestWith<EscapeConsole> {};

TEST_F(ReadLineTest, EscEndsALineOnlyWhenAsked) {
  console.screen.escapeUse = EscapeUse::EndProgram;
  console.pushKeys(
      "1\x1b"
      "2\r");
  EXPECT_EQ(readLine(console).str(), "12");  // Esc is one more control character
  EXPECT_EQ(console.usesSeen.front(), EscapeUse::Nothing);
  EXPECT_EQ(console.screen.escapeUse, EscapeUse::EndProgram);

  console.usesSeen.clear();
  console.pushKeys(
      "3\x1b"
      "4\r");
  bool escaped = false;
  EXPECT_EQ(readLine(console, &escaped).str(), "");
  EXPECT_TRUE(escaped);
  EXPECT_EQ(console.usesSeen.front(), EscapeUse::LeaveList);
  EXPECT_EQ(console.screen.escapeUse, EscapeUse::EndProgram);
  EXPECT_EQ(console.keys.size(), 2u);  // "4\r" still waits
  EXPECT_EQ(readLine(console, &escaped).str(), "4");
  EXPECT_FALSE(escaped);
}

}  // namespace
