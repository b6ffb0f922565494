// Command lines split by a declaration, and the usage lines and option lists
// made from it, on a small command of two forms.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A command like find: a plain form and one chosen by --batch.
const CommandDecl Look = {
    "look",
    "Looks things up.\n",
    {{.operands = "NAME",
      .minOperands = 1,
      .maxOperands = 1,
      .fewer = "give the NAME",
      .options = {{"-d", "DIR", "the directory", "-d needs a directory"},
                  {"--form", nullptr, "the raw fields"},
                  {"-o", "FILE.png", "the picture", nullptr, true}}},
     {.mode = "--batch",
      .modeHelp = "many names",
      .operands = "[FILE]",
      .maxOperands = -1,
      .options = {{"-d", "DIR", "the directory", "-d needs a directory"},
                  {"--column", "NAME", "read CSV and take the names from\ncolumn NAME"},
                  {"--lat", "X", "a latitude"},
                  {"--format", "tsv|csv|jsonl", "the output"}},
      .negativeNumbersArePositional = true}}};

// One command line and what parsing it must give; with an error expected, given and operands stay
// empty and are not compared.
struct Case {
  std::vector<std::string> args;
  std::string error;  // "" when the line is sound
  std::string given;  // "name=value ..." in order, when sound
  std::string operands;
};

// Shows options in the order given, repeats included. One without a value ends in "=", as does the
// option that chose the form: "--batch= --lat=-45".
std::string givenOf(const CommandLine& line) {
  std::string s;
  for (const auto& [name, value] : line.given) s += (s.empty() ? "" : " ") + name + "=" + value;
  return s;
}

std::string join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& a : v) s += (s.empty() ? "" : " ") + a;
  return s;
}

TEST(CommandLine, SplitsByTheChosenForm) {
  // An option that is wrong is reported before a missing one or a missing operand: "-o a -d" also
  // lacks its NAME, yet the error is about -d. The last case quotes 40 characters of a
  // 62-character option, the two dashes and 38 letters.
  const Case cases[] = {
      {{"-o", "x.png", "roma"}, "", "-o=x.png", "roma"},
      // a value is the next argument whatever it looks like; the last one counts
      {{"-d", "--form", "-o", "a", "-o", "b", "-"}, "", "-d=--form -o=a -o=b", "-"},
      {{"-o", "a", "-d"}, "-d needs a directory", "", ""},
      {{"--batch", "--column"}, "--column needs a value", "", ""},
      {{"-o", "a", "--fast"}, "unknown option \"--fast\"", "", ""},
      {{"-o", "a", "-5"}, "unknown option \"-5\"", "", ""},  // a number only where declared so
      {{"--batch", "-5", "-9:11", "--lat", "-45"}, "", "--batch= --lat=-45", "-5 -9:11"},
      {{"--batch", "-x"}, "unknown option \"-x\"", "", ""},
      {{"--batch", "--format", "jsonl"}, "", "--batch= --format=jsonl", ""},
      {{"--batch", "--format", "xml"}, "--format is tsv, csv or jsonl", "", ""},
      {{"--batch", "--format", "csv|tsv"}, "--format is tsv, csv or jsonl", "", ""},
      {{"--batch", "--format", ""}, "--format is tsv, csv or jsonl", "", ""},
      {{"roma"}, "-o FILE.png is required", "", ""},
      {{"-o", "a"}, "give the NAME", "", ""},
      {{"-o", "a", "x", "y"}, "unexpected argument \"y\"", "", ""},
      {{"-o", "a", "--column", "c"}, "--column needs --batch", "", ""},
      {{"--batch", "--form"}, "--form does not go with --batch", "", ""},
      {{"-o", "a", std::string(60, 'x').insert(0, "--")},
       "unknown option \"--" + std::string(38, 'x') + "\"",
       "",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(join(c.args));
    CommandLine line;
    // The form is chosen from the arguments first, and they are then split by that form alone.
    // This is why --column without --batch is known but refused, and why "-5" is an operand in the
    // batch form and an unknown option in the plain one.
    const CommandLineError e = parseCommandLine(Look, chooseForm(Look, c.args), c.args, line);
    EXPECT_EQ(e.text, c.error);
    // After an error the contents of line are not looked at.
    if (!c.error.empty()) continue;
    EXPECT_EQ(givenOf(line), c.given);
    EXPECT_EQ(join(line.operands), c.operands);
  }
  CommandLine line;
  // Here the form is passed directly, without chooseForm.
  ASSERT_EQ(parseCommandLine(Look, Look.forms[0], {"-o", "a", "-o", "b", "n"}, line).text, "");
  EXPECT_EQ(line.value("-o"), "b");
  // The second argument is the fallback for an option that was not given.
  EXPECT_EQ(line.value("-d", "here"), "here");
  EXPECT_EQ(line.mode, nullptr);
  // The same line is parsed into again, so the new result must replace the old mode. It comes from
  // the form itself, as no "--batch" is among the arguments; an empty list is sound because this
  // form asks for no operand and has no required option.
  ASSERT_EQ(parseCommandLine(Look, Look.forms[1], {}, line).text, "");
  EXPECT_STREQ(line.mode, "--batch");
}

// Options that stand alone, and a program's unknown arguments.
TEST(CommandLine, ProgramArguments) {
  // In each option the fifth member says it is required, as with -o above, and the sixth that it
  // stands alone. No operands are declared, so any plain word is an error.
  const CommandDecl program = {
      "",
      "Runs.\n",
      {{.options = {{"--classic", nullptr, "as first made"},
                    {"--help", nullptr, "this text", nullptr, false, true},
                    {"--version", nullptr, "the version", nullptr, false, true}}}}};
  // Repeating --classic is allowed. Of two options that stand alone, the first is the one
  // reported, with what follows it: "--help --version" blames --help.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, ""},
      {{"--classic", "--classic"}, ""},
      {{"--help"}, ""},
      {{"--help", "--version"}, "--help takes nothing after it"},
      {{"--classic", "--version"}, "--version takes nothing before it"},
      {{"roma"}, "unknown argument \"roma\""},
      {{"-x"}, "unknown argument \"-x\""},
  };
  for (const auto& [args, error] : cases) {
    CommandLine line;
    EXPECT_EQ(parseProgramArguments(program, args, line), error) << join(args);
  }
  // Only the start is compared, up to the first option's name. Options that stand alone appear as
  // alternatives after a bar, not in brackets like --classic.
  EXPECT_EQ(programHelp("prog", program)
                .rfind("usage: prog [--classic] | --help | --version\n"
                       "\nRuns.\n\noptions:\n  --classic ",
                       0),
            0u)
      << programHelp("prog", program);
}

// The usage lines wrap between items, never inside one, and name every
// option; the option list names each option once, its text aligned.
TEST(CommandLine, UsageLinesAndOptionList) {
  // The required -o has no brackets, and the operand comes last.
  EXPECT_EQ(usageLine("usage: x ", Look, Look.forms[0], 4),
            "usage: x look [-d DIR] [--form] -o FILE.png NAME\n");
  // Width 31 with continuation lines indented by 4. The first line is 30 characters long;
  // "[--column NAME]" would make it 46, so it moves down. "[FILE]" would stretch the --format line
  // from 28 to 35 and gets its own.
  const std::string narrow = usageLine("usage: x ", Look, Look.forms[1], 4, 31);
  EXPECT_EQ(narrow,
            "usage: x look --batch [-d DIR]\n"
            "    [--column NAME] [--lat X]\n"
            "    [--format tsv|csv|jsonl]\n"
            "    [FILE]\n");
  // The texts start two blanks after the longest entry, "--format tsv|csv|jsonl": 2 + 22 + 2 = 26
  // columns, which is also the indent after a line break in a help text. -d is declared by both
  // forms but listed once, where it first occurs.
  EXPECT_EQ(optionList(Look),
            "  -d DIR                  the directory\n"
            "  --form                  the raw fields\n"
            "  -o FILE.png             the picture\n"
            "  --batch                 many names\n"
            "  --column NAME           read CSV and take the names from\n"
            "                          column NAME\n"
            "  --lat X                 a latitude\n"
            "  --format tsv|csv|jsonl  the output\n");
  // The names follow the order of the option list, with the form's own --batch before its options.
  EXPECT_EQ(join(declaredOptions(Look)), "-d --form -o --batch --column --lat --format");
}

}  // namespace
