// One declaration per command line: the options a command takes, from which
// both its parsing and the option list of its --help are made, so the two
// cannot disagree.
//
// A declaration is a table of options in the order the help lists them.
// parseCommandLine splits the arguments by it: an option with a value takes
// the next argument, a repeated one counts by its last value, anything not
// an option is positional ("-" is standard input; with
// negativeNumbersArePositional "-0.5" and "-9:11" are coordinates). The
// values are the command's to check, in the order they were given.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "apps/terrix-data/commands.h"

struct OptionDecl {
  const char* name;             // "--column", "-n"
  const char* value;            // the value's name in the help ("NAME"); nullptr: a switch
  const char* help;             // its text in the option list (lines after the first
                                // indented to it); nullptr: told of in the prose only
  const char* label = nullptr;  // the option list's left column, when not "name value"
  const char* missing =
      nullptr;  // the usage error without its value; nullptr: "NAME needs a value"
};

using OptionTable = std::vector<OptionDecl>;

struct CommandLine {
  std::vector<std::pair<std::string, std::string>> given;  // option names and values, in order
  std::vector<std::string> positional;

  bool has(const std::string& name) const;
};

// Splits args by options; false after the usage error (an unknown option,
// a missing value) of command.
bool parseCommandLine(const char* command, const OptionTable& options, const Args& args,
                      CommandLine& line, bool negativeNumbersArePositional = false);

// The option list of a command's help: a line for each option with help,
// its name and value (or label) in a column of 24, then the text.
std::string optionListHelp(const OptionTable& options);

// The declarations of the commands that list their options.
const OptionTable& findBatchOptions();  // find --batch
const OptionTable& nearOptions();       // near, near --batch
