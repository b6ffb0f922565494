// The stored main form: its block, the geometry of every field, the texts it
// decodes to, the messages the commands put into its fields, and how it
// looks once drawn.
#include "commands/main_form.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "base/cp437.h"
#include "commands/messages.h"
#include "forms/console.h"
#include "forms/form.h"
#include "support/program_test.h"

namespace {

// Checks the stored main form from its raw bytes to the drawn screen. The hand-written Layout is
// compared with both the stored block and the loaded form, and the readable table supplies the
// text that each field must decode to. The fixture loads and prepares the form afresh for each of
// its tests, so a test that changes a field or draws the screen starts from the stored state.
// Field numbers count from 1 and both columns of a field are inclusive, so width is last - first +
// 1.
struct Geometry {
  uint8_t row, first, last, attribute, kind;
};

// Field n is Layout[n - 1]: row, first and last column, attribute, kind.
constexpr Geometry Layout[51] = {
    {1, 2, 79, 0x1F, 0},   {2, 2, 79, 0x1F, 0},   {3, 2, 79, 0x1F, 0},   {4, 2, 79, 0x1F, 0},
    {5, 2, 79, 0x1F, 0},   {6, 2, 79, 0x1F, 0},   {7, 2, 79, 0x1F, 0},   {8, 2, 79, 0x1F, 0},
    {9, 2, 79, 0x1F, 0},   {10, 2, 79, 0x1F, 0},  {11, 2, 79, 0x1F, 0},  {12, 2, 79, 0x1F, 0},
    {13, 2, 79, 0x1F, 0},  {14, 2, 26, 0x1F, 0},  {14, 28, 62, 0x70, 1}, {14, 79, 79, 0x1F, 0},
    {15, 2, 26, 0x1F, 0},  {15, 28, 36, 0x1F, 0}, {15, 38, 79, 0x1F, 0}, {16, 2, 26, 0x1F, 0},
    {16, 28, 77, 0x1F, 0}, {16, 79, 79, 0x1F, 0}, {17, 2, 26, 0x1F, 0},  {17, 28, 30, 0x70, 1},
    {17, 31, 31, 0x70, 0}, {17, 32, 33, 0x70, 1}, {17, 34, 34, 0x70, 0}, {17, 35, 36, 0x70, 1},
    {17, 37, 37, 0x70, 0}, {17, 39, 43, 0x1F, 0}, {17, 79, 79, 0x1F, 0}, {18, 2, 26, 0x1F, 0},
    {18, 28, 28, 0x70, 0}, {18, 29, 30, 0x70, 1}, {18, 31, 31, 0x70, 0}, {18, 32, 33, 0x70, 1},
    {18, 34, 34, 0x70, 0}, {18, 35, 36, 0x70, 1}, {18, 37, 37, 0x70, 0}, {18, 39, 42, 0x1F, 0},
    {18, 48, 77, 0x9E, 0}, {18, 79, 79, 0x1F, 0}, {19, 2, 79, 0x1F, 0},  {20, 2, 79, 0x1F, 0},
    {21, 2, 79, 0x1F, 0},  {22, 2, 79, 0x1F, 0},  {23, 2, 79, 0x1F, 0},  {24, 2, 59, 0x1F, 0},
    {24, 61, 68, 0x1F, 0}, {24, 79, 79, 0x1F, 0}, {25, 2, 79, 0x1F, 0},
};

// Field number -> its text in the readable table, as code page 437.
std::map<int, std::string> tableTexts() {
  std::ifstream in(TERRIX_SOURCE_DIR "/src/commands/main_form.fields");
  std::map<int, std::string> texts;
  std::string line;
  while (std::getline(in, line)) {
    const size_t first = line.find_first_not_of(' ');
    // Only lines whose first character after blanks is a digit describe a field; other lines of
    // the table are passed over.
    if (first == std::string::npos || line[first] < '0' || line[first] > '9') continue;
    // Taking the outermost bars keeps blanks at either end of the text, and a bar inside it.
    const size_t open = line.find('|'), close = line.rfind('|');
    // stoi stops at the first character after the field number. Text that cannot be converted
    // becomes "?", which then fails the comparison with the decoded field.
    texts[std::stoi(line)] = utf8ToCp437(line.substr(open + 1, close - open - 1)).value_or("?");
  }
  return texts;
}

// The stored form loaded and prepared, its texts as stored (not blanked).
class MainFormTest : public ProgramTest {
 protected:
  MainFormTest() : ProgramTest(ProgramStart::BeforeStartUp) {}
  void SetUp() override {
    ProgramTest::SetUp();
    // The order matters: the block has to be loaded before it can be prepared with its seed, and
    // the tests read the texts only after both.
    initForms(ui);
    loadForm(ui, StoredMainForm);
    prepareForm(ui, MainFormSeed);
  }
};

TEST_F(MainFormTest, StoredBlockHasTheMainFormHeaderAndFieldLayout) {
  EXPECT_EQ(sizeof(StoredMainForm), 4449u);
  // A length byte comes before the name: 6 for the six letters in bytes 1 to 6.
  EXPECT_EQ(StoredMainForm[0], 6);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&StoredMainForm[1]), 6), "TERRIX");
  EXPECT_EQ(StoredMainForm[9], 1);
  EXPECT_EQ(StoredMainForm[10], 20);
  EXPECT_EQ(StoredMainForm[11], 51);
  // An assertion, not an expectation, because the loop below asks the form for all 51 fields.
  ASSERT_EQ(ui.form.fieldCount, 51);
  for (int n = 1; n <= 51; ++n) {
    SCOPED_TRACE(n);
    // Fields are numbered from 1, so field 1 starts right after the header and field n lies n - 1
    // records further on.
    const uint8_t* stored = &StoredMainForm[FormHeaderSize + (n - 1) * FormFieldSize];
    const Geometry& g = Layout[n - 1];
    EXPECT_EQ(stored[0], n);                     // id
    EXPECT_EQ(stored[6], g.last - g.first + 1);  // stored length = width
    const FormField& f = formField(ui, static_cast<uint8_t>(n));
    EXPECT_EQ(f.row, g.row);
    EXPECT_EQ(f.column, g.first);
    EXPECT_EQ(f.width, g.last - g.first + 1);
    EXPECT_EQ(f.attribute, g.attribute);
    EXPECT_EQ(f.kind, g.kind);
  }
}

TEST_F(MainFormTest, EveryFieldDecodesToItsTableText) {
  const std::map<int, std::string> texts = tableTexts();
  // Stops here if a field is absent from the table, since texts.at(n) would throw below.
  ASSERT_EQ(texts.size(), 51u);
  int scrambled = 0;
  for (int n = 1; n <= 51; ++n) {
    SCOPED_TRACE(n);
    const FormField& f = formField(ui, static_cast<uint8_t>(n));
    std::string expected = texts.at(n);
    // Pads the table's text with blanks to the full width: "Est" in field 30, columns 39 to 43,
    // becomes "Est  ".
    expected.resize(f.width, ' ');
    EXPECT_EQ(fieldText(ui, static_cast<uint8_t>(n)).str(), expected);
    EXPECT_EQ(f.textLength, f.width);
    // The text follows seven bytes of field data, the last of which is the stored length.
    const char* stored = reinterpret_cast<const char*>(
        &StoredMainForm[FormHeaderSize + (n - 1) * FormFieldSize + 7]);
    // The length is passed explicitly because scrambled bytes may include a zero, which would end
    // a C string early.
    if (std::string(stored, f.width) != expected) ++scrambled;
  }
  EXPECT_EQ(scrambled, 51);  // no field is stored readable
}

TEST_F(MainFormTest, TextsFitTheirRoles) {
  EXPECT_NE(fieldText(ui, 2).str().find("TERRIX"), std::string::npos);
  EXPECT_EQ(fieldText(ui, 49).str(), "Italiano");
  EXPECT_EQ(fieldText(ui, 30).str(), "Est  ");
  EXPECT_EQ(fieldText(ui, 40).str(), "Nord");
  EXPECT_EQ(trimBlanks(fieldText(ui, 41)).str(), "");
  // Field 20 is listed twice because its one label must contain both words.
  const std::pair<uint8_t, const char*> labels[] = {
      {14, "comune"},      {17, "Popolazione"}, {20, "Provincia"}, {20, "regione"},
      {23, "Longitudine"}, {32, "Latitudine"},  {48, "Lingua"}};
  for (const auto& [n, word] : labels)
    EXPECT_NE(fieldText(ui, n).str().find(word), std::string::npos) << word;
  // The blank after each key name matters: without it "F1" would also be found inside "F10".
  for (const char* key : {"F1 ", "F2 ", "F8 ", "F10 ", "Esc "})
    EXPECT_NE(fieldText(ui, 51).str().find(key), std::string::npos) << key;
}

// Field 41 is 30 characters, the hemisphere fields 5 and 4, the language
// field 8: the words fill theirs, the messages leave at least two blanks.
TEST(FieldMessages, FitTheirFields) {
  for (MessageId id : {7, 8, 9, 23, 31}) EXPECT_LE(messageText(id).size(), 28u) << int(id);
  EXPECT_EQ(messageText(MsgWest).size(), 5u);
  EXPECT_EQ(messageText(MsgNorth).size(), 4u);
  EXPECT_EQ(messageText(MsgItalian).size(), 8u);
}

TEST_F(MainFormTest, DrawingLeavesFirstAndLastColumnBlueOnEveryRow) {
  // A background other than blue, so a margin cell painted with the caller's attribute would fail:
  // 0x4E & 0x70 is 0x40, not 0x10.
  console.screen.currentAttribute = 0x4E;
  // Any value but 0 would do; it shows that drawing clears the code.
  ui.actionCode = 5;
  drawForm(ui);
  EXPECT_EQ(ui.actionCode, 0);
  for (int row = 1; row <= 25; ++row) {
    SCOPED_TRACE(row);
    for (int column : {1, 80}) {
      EXPECT_EQ(console.cell(column, row).ch, ' ');
      // The mask keeps the background bits only, as the foreground colour of a blank cannot be
      // seen.
      EXPECT_EQ(console.cell(column, row).attribute & 0x70, 0x10);
    }
    EXPECT_EQ(console.cell(79, row).attribute, 0x1F);  // column 79 is covered on every row
  }
  EXPECT_EQ(console.cell(48, 18).attribute, 0x9E);
  EXPECT_EQ(console.cell(28, 18).attribute, 0x70);  // pad before the latitude degrees
}

TEST_F(MainFormTest, MessageLongerThanTheLineShowsItsFirstThirty) {
  setFieldText(ui, 41, Text("Questo messaggio e' piu' lungo di trenta caratteri"));
  drawForm(ui);
  // Columns 48 to 77 are the 30 cells of field 41.
  EXPECT_EQ(console.rowText(18, 48, 77), "Questo messaggio e' piu' lungo");
  EXPECT_EQ(console.cell(78, 18).ch, ' ');
  // The 31st character of the message is itself a blank, so the check of the character above would
  // pass even if the text ran over; only the colour tells.
  EXPECT_NE(console.cell(78, 18).attribute, 0x9E);  // not in the message's colour
}

}  // namespace
