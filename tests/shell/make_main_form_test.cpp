// make_main_form, the build step that stores the main form: it reproduces
// the block the program holds, and it refuses a broken table.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs the real tool through the shell on form tables written to a scratch directory, and judges
// it by its exit status, its error text and the block it leaves. The unchanged table must give the
// same bytes as the block generated in the build tree. The broken tables are each made from the
// good one by a single edit, so a refusal can be traced to that edit.
const std::string Tool = TERRIX_BINARY_DIR "/tools/make_main_form";
const std::string Table = TERRIX_SOURCE_DIR "/src/commands/main_form.fields";

// Replaces the first occurrence of `from` in text; the case must match.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // If the table's wording changes and `from` is no longer found, the test fails here instead of
  // quietly running the tool on a good table.
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class MakeMainFormTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir.path.empty()); }

  // Runs the tool on table text; returns its exit status, stderr in `errors`.
  int run(const std::string& table) {
    writeFile(dir.file("form.fields"), table);
    // Cases share one directory, so a block left by an earlier run would otherwise be taken for
    // this run's output.
    fs::remove(dir.file("block.cpp"));
    // The single quotes keep paths containing blanks whole in the shell.
    const std::string command = "'" + Tool + "' '" + dir.file("form.fields") + "' '" +
                                dir.file("block.cpp") + "' 2> '" + dir.file("errors") + "'";
    const int status = std::system(command.c_str());
    errors = readFile(dir.file("errors"));
    // A tool ended by a signal gives -1, which matches neither the success status 0 nor the
    // refusal status 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  ScratchDir dir;
  std::string errors;
};

TEST_F(MakeMainFormTest, ReproducesTheStoredBlock) {
  ASSERT_EQ(run(readFile(Table)), 0) << errors;
  EXPECT_EQ(readFile(dir.file("block.cpp")),
            readFile(TERRIX_BINARY_DIR "/generated/commands/main_form_block.cpp"));
}

TEST_F(MakeMainFormTest, RefusesABrokenTable) {
  const std::string good = readFile(Table);
  struct Case {
    const char* what;
    std::string table;
    const char* message;
  };
  // Runs from the start of field 51's line to the end of the table; the + 1 drops the newline that
  // anchored the search. Removing this piece leaves 50 fields, and appending it makes 52.
  const std::string line51 = good.substr(good.find("\n 51 ") + 1);
  // Field 15 ends at column 62, so starting field 16 there overlaps it by one column. The bytes
  // added to "Nord" are valid UTF-8 for the euro sign, which code page 437 lacks.
  const Case cases[] = {
      {"text wider than its field", replaced(good, "|Italiano|", "|Italiano!|"),
       "field 49: text is 9 characters, wider than the field's 8"},
      {"overlap", replaced(good, " 16   14   79", " 16   14   62"), "field 16 overlaps field 15"},
      {"off the right edge", replaced(good, " 50   24   79", " 50   24   81"), "leave the screen"},
      {"row 26", replaced(good, " 51   25", " 51   26"), "row outside 1..25"},
      {"width 0", replaced(good, " 33   18   28      1", " 33   18   28      0"), "width outside"},
      {"a field missing", replaced(good, line51, ""), "50 fields, not 51"},
      {"a field too many", good + line51, "52 fields, not 51"},
      {"out of order", replaced(good, "\n 30   17", "\n 31   17"), "stands where field 30 belongs"},
      {"not code page 437", replaced(good, "|Nord|", "|Nord\xE2\x82\xAC|"), "code-page-437"},
      {"bad attribute", replaced(good, "    9E  ", "    9G  "), "attribute"},
      {"no format", replaced(good, "format      20", "format      21"), "format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run(c.table), 1);
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(dir.file("block.cpp")));  // nothing half-written
  }
}

}  // namespace
