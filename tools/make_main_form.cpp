// make_main_form: turns the readable main-form table (src/commands/main_form.fields)
// into the stored, scrambled FormDefinition block compiled into the program.
//
//   make_main_form <main_form.fields> <main_form_block.cpp>
//
// The table is checked before anything is written: the header lines, field
// numbers 1..51 in order, every field on the 80x25 screen, no two fields
// sharing a cell, every text valid UTF-8 in code page 437 and no wider than
// its field. Any fault ends the tool with status 1 and a message naming the
// line, so the build fails instead of storing a broken form. Texts are padded
// with blanks to the field width and scrambled under MainFormSeed with the
// same routine that descrambles them at start-up.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "commands/main_form.h"
#include "forms/console.h"
#include "forms/form.h"

namespace {

constexpr uint8_t MainFormFormat = 20;

// One field line as parsed. parseInt limits the numbers to 0..255, so they fit the bytes of
// FormField; tighter limits are left to checkTable.
struct FieldLine {
  int number = 0;
  int row = 0;
  int column = 0;
  int width = 0;
  int attribute = 0;
  int kind = 0;
  std::string text;  // code page 437, not yet padded
  int line = 0;      // line of the table, for messages
};

struct Table {
  std::string name;
  // parseInt never yields a negative number, so -1 marks a header line that did not appear, and
  // checkTable refuses it.
  int background = -1;
  int format = -1;
  std::vector<FieldLine> fields;
};

// Set by main before the table is read, because refuse puts it in front of every message.
std::string SourceName;

[[noreturn]] void refuse(int line, const std::string& what) {
  if (line > 0)
    std::fprintf(stderr, "make_main_form: %s:%d: %s\n", SourceName.c_str(), line, what.c_str());
  else
    std::fprintf(stderr, "make_main_form: %s: %s\n", SourceName.c_str(), what.c_str());
  std::exit(1);
}

std::string fieldLabel(const FieldLine& f) {
  return "field " + std::to_string(f.number);
}

bool parseInt(const std::string& word, int base, int* out) {
  // Needed for missing words: strtol would read an empty string as 0 with nothing left over, and
  // it would pass as a valid number.
  if (word.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an older error would
  // otherwise look like a bad number.
  errno = 0;
  const long v = std::strtol(word.c_str(), &end, base);
  // The test on end refuses trailing characters such as "12x".
  if (errno != 0 || *end != '\0' || v < 0 || v > 255) return false;
  *out = static_cast<int>(v);
  return true;
}

// "n row column width attribute kind |text|"
FieldLine parseField(const std::string& lineText, int line) {
  // The text runs from the first bar to the last, so it may itself contain '|' and keeps its
  // leading and trailing blanks. With a single bar both searches find the same place.
  const size_t open = lineText.find('|');
  const size_t close = lineText.rfind('|');
  if (open == std::string::npos || close == open)
    refuse(line, "a field line needs its text between two '|'");
  std::istringstream numbers(lineText.substr(0, open));
  std::string words[6];
  // With fewer than six words the remaining ones stay empty, and parseInt then reports the first
  // missing value by name.
  for (std::string& w : words) numbers >> w;
  std::string extra;
  if (numbers >> extra) refuse(line, "more than six numbers before the text");
  FieldLine f;
  f.line = line;
  int* targets[6] = {&f.number, &f.row, &f.column, &f.width, &f.attribute, &f.kind};
  const char* names[6] = {"number", "row", "column", "width", "attribute", "kind"};
  // Only the attribute, index 4, is hexadecimal: "1F" becomes 31, while a width of "10" is ten.
  for (int i = 0; i < 6; ++i)
    if (!parseInt(words[i], i == 4 ? 16 : 10, targets[i]))
      refuse(line, std::string("bad or missing ") + names[i] + " '" + words[i] + "'");
  char32_t bad = 0;
  const auto text = utf8ToCp437(lineText.substr(open + 1, close - open - 1), &bad);
  if (!text) {
    // Room for "U+", up to eight hexadecimal digits and the closing zero.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(bad));
    refuse(line, fieldLabel(f) + ": text is not UTF-8 of code-page-437 characters (" + code + ")");
  }
  f.text = *text;
  return f;
}

Table readTable(const std::string& path) {
  std::ifstream in(path);
  if (!in) refuse(0, std::string("cannot read: ") + std::strerror(errno));
  Table t;
  std::string lineText;
  for (int line = 1; std::getline(in, lineText); ++line) {
    // With CR LF line ends, a blank line would otherwise still hold a '\r' and be refused as an
    // unknown line.
    if (!lineText.empty() && lineText.back() == '\r') lineText.pop_back();
    const size_t first = lineText.find_first_not_of(" \t");
    if (first == std::string::npos || lineText[first] == '#') continue;
    std::istringstream words(lineText);
    std::string key, value;
    words >> key >> value;
    if (key == "name") {
      // Only the first word after the key counts, and a repeated header line replaces the earlier
      // value.
      t.name = value;
    } else if (key == "background") {
      if (!parseInt(value, 10, &t.background)) refuse(line, "bad background '" + value + "'");
    } else if (key == "format") {
      if (!parseInt(value, 10, &t.format)) refuse(line, "bad format '" + value + "'");
    } else if (key[0] >= '0' && key[0] <= '9') {
      // The whole line is passed on, as the words split above would lose the blanks inside the
      // text.
      t.fields.push_back(parseField(lineText, line));
    } else {
      refuse(line, "unknown line '" + key + "'");
    }
  }
  return t;
}

// Everything the program relies on in the stored form.
void checkTable(const Table& t) {
  // Eight is the room in the stored header: the length is in byte 0, the name in bytes 1..8 and
  // the background in byte 9.
  if (t.name.empty() || t.name.size() > 8) refuse(0, "the form needs a name of 1 to 8 characters");
  if (t.background < 0 || t.background > 7) refuse(0, "the form needs a background colour 0..7");
  if (t.format != MainFormFormat) refuse(0, "the form's format must be 20");
  if (static_cast<int>(t.fields.size()) != MainFormFieldCount)
    refuse(0, "the main form has " + std::to_string(t.fields.size()) + " fields, not " +
                  std::to_string(MainFormFieldCount));
  // One row and one column more than the screen, so the 1-based positions index it directly. Zero
  // means free, which works because field numbers start at 1.
  int owner[ScreenRows + 1][ScreenColumns + 1] = {};  // field covering each cell
  for (size_t i = 0; i < t.fields.size(); ++i) {
    const FieldLine& f = t.fields[i];
    const std::string label = fieldLabel(f);
    // buildBlock places a field by its number, so gaps, repeats and swapped lines must all end
    // here.
    if (f.number != static_cast<int>(i) + 1)
      refuse(f.line, label + " stands where field " + std::to_string(i + 1) + " belongs");
    if (f.row < 1 || f.row > ScreenRows) refuse(f.line, label + ": row outside 1..25");
    if (f.width < 1 || f.width > FieldTextCapacity) refuse(f.line, label + ": width outside 1..80");
    // The last column is column + width - 1: a field at 70 with width 12 would end at 81 and is
    // refused. This and the row check also keep the owner index below within the array.
    if (f.column < 1 || f.column + f.width - 1 > ScreenColumns)
      refuse(f.line, label + ": columns " + std::to_string(f.column) + ".." +
                         std::to_string(f.column + f.width - 1) + " leave the screen");
    // The text is already in code page 437, one byte a character, so its size is the number of
    // cells it needs.
    if (static_cast<int>(f.text.size()) > f.width)
      refuse(f.line, label + ": text is " + std::to_string(f.text.size()) +
                         " characters, wider than the field's " + std::to_string(f.width));
    for (int c = f.column; c < f.column + f.width; ++c) {
      if (owner[f.row][c] != 0)
        refuse(f.line, label + " overlaps field " + std::to_string(owner[f.row][c]) + " in row " +
                           std::to_string(f.row) + ", column " + std::to_string(c));
      owner[f.row][c] = f.number;
    }
  }
}

std::vector<uint8_t> buildBlock(const Table& t) {
  // Starts as zeros, so a name shorter than eight characters leaves zero bytes behind it.
  std::vector<uint8_t> block(StoredMainFormSize, 0);
  block[0] = static_cast<uint8_t>(t.name.size());
  std::memcpy(&block[1], t.name.data(), t.name.size());
  block[9] = static_cast<uint8_t>(t.background);
  block[10] = static_cast<uint8_t>(t.format);
  block[11] = static_cast<uint8_t>(t.fields.size());
  for (const FieldLine& f : t.fields) {
    FormField stored{};
    stored.id = static_cast<uint8_t>(f.number);
    stored.row = static_cast<uint8_t>(f.row);
    stored.column = static_cast<uint8_t>(f.column);
    stored.width = static_cast<uint8_t>(f.width);
    stored.attribute = static_cast<uint8_t>(f.attribute);
    stored.kind = static_cast<uint8_t>(f.kind);
    // The stored length is the full width, since the padding blanks belong to the text.
    stored.textLength = static_cast<uint8_t>(f.width);
    // The order matters: blanks first, the text over them, then scrambling across the full width,
    // so that the padding is scrambled too.
    std::memset(stored.text, ' ', static_cast<size_t>(f.width));
    std::memcpy(stored.text, f.text.data(), f.text.size());
    scrambleFieldText(stored.text, f.width, MainFormSeed);
    // The bytes of the struct are copied as they are, so the memory layout of FormField is the
    // stored format. Field 1 follows the header directly, field 2 starts FormFieldSize bytes
    // later.
    std::memcpy(&block[FormHeaderSize + static_cast<size_t>(f.number - 1) * FormFieldSize], &stored,
                FormFieldSize);
  }
  return block;
}

void writeBlock(const std::vector<uint8_t>& block, const std::string& path) {
  std::ostringstream out;
  out << "// Generated by tools/make_main_form.cpp from src/commands/main_form.fields: do not "
         "edit.\n"
      << "// The main form's FormDefinition, field texts scrambled under MainFormSeed.\n"
      << "#include \"commands/main_form.h\"\n\n"
      << "const uint8_t StoredMainForm[StoredMainFormSize] = {\n";
  for (size_t i = 0; i < block.size(); ++i) {
    if (i % 16 == 0) out << "   ";
    // Without the cast a uint8_t would be written as a character, not as a number.
    out << ' ' << static_cast<int>(block[i]) << ',';
    // Ends a row after 16 values and also after the last value, when that row is not full.
    if (i % 16 == 15 || i + 1 == block.size()) out << '\n';
  }
  out << "};\n";
  // Binary mode keeps '\n' as one byte, so the generated file is the same on every platform.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << out.str();
  // One test covers opening, writing and flushing, because a stream that failed earlier stays
  // failed.
  if (!file.flush()) {
    std::fprintf(stderr, "make_main_form: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_main_form <main_form.fields> <output.cpp>\n");
    return 2;
  }
  SourceName = argv[1];
  const Table table = readTable(argv[1]);
  // Must come before buildBlock, which copies names and texts without checking their lengths.
  checkTable(table);
  writeBlock(buildBlock(table), argv[2]);
  return 0;
}
