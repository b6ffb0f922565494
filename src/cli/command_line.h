// Command lines read by declaration: each command declares its options
// once, and the same declaration splits its arguments and writes its usage
// line and option list, so that what --help says and what is accepted
// cannot disagree.
//
// A command has one or more forms: the plain one, and forms chosen by a
// switch among the arguments (find --batch). A form lists its options in
// the order the help shows them. parseCommandLine splits arguments by one
// form: an option with a value takes the next argument whatever it is, a
// repeated one counts by its last value, and anything that does not look
// like an option is an operand ("-" is standard input; with
// negativeNumbersArePositional "-0.5" and "-9:11" are coordinates). It
// checks what the declaration says (required options, a value among its
// choices, how many operands); what the values and operands mean is the
// command's to check.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct OptionDecl {
  const char* name;               // "--column", "-n"
  const char* value;              // the value's name in the help ("NAME"); nullptr: a switch;
                                  // "tsv|csv|jsonl": one of these, refused otherwise
  const char* help;               // its text in the option list; lines after the first are
                                  // indented to it
  const char* missing = nullptr;  // the error when the value is missing;
                                  // nullptr: "NAME needs a value"
  bool required = false;          // refused when not given: "-o FILE.png is required"
  bool alone = false;             // stands alone on the command line (--help, --version)
};

struct FormDecl {
  const char* mode = nullptr;       // the switch that chooses this form ("--batch"); nullptr: plain
  const char* modeHelp = nullptr;   // the switch's text in the option list
  const char* operands = "";        // the operands after the options in the usage line ("NAME")
  int minOperands = 0;              // how many it takes
  int maxOperands = 0;              // -1: any number
  const char* fewer = nullptr;      // the error with fewer: "give the NAME to look up"
  const char* more = nullptr;       // with more; nullptr: "unexpected argument \"X\""
  std::vector<OptionDecl> options;  // in the order of the usage line and option list
  bool negativeNumbersArePositional = false;
};

struct CommandDecl {
  const char* name;             // "find"; "" for a program without commands
  const char* help;             // what it does, before the option list
  std::vector<FormDecl> forms;  // the plain form first
};

struct CommandLine {
  const char* mode = nullptr;  // the chosen form's switch, nullptr for the plain form
  std::vector<std::pair<std::string, std::string>> given;  // options and values, in order
  std::vector<std::string> operands;

  bool has(const std::string& name) const;
  // The last value given to option name, or fallback.
  std::string value(const std::string& name, const std::string& fallback = {}) const;
};

// What is wrong with a command line; kind None when nothing.
struct CommandLineError {
  enum class Kind {
    None,
    UnknownOption,
    OtherForm,
    MissingValue,
    NotAChoice,
    Required,
    NotAlone,
    FewerOperands,
    MoreOperands
  };
  Kind kind = Kind::None;
  std::string argument;  // the option concerned, as given (at most 40 bytes)
  std::string text;      // the message: "unknown option \"--fast\"", "-o needs a file name"
};

// True when a looks like an option ("-x", "--word"); with
// negativeNumbersArePositional a negative number ("-0.5", "-9:11") does not.
bool looksLikeOption(const std::string& a, bool negativeNumbersArePositional);

// The form of command that args choose: the first whose switch is among
// them, else the plain one.
const FormDecl& chooseForm(const CommandDecl& command, const std::vector<std::string>& args);

// Splits args by form, one of command's forms, into line. An option that
// only another form declares is refused as needing that form's switch.
// Checked in this order: each argument, the required options, the number
// of operands.
CommandLineError parseCommandLine(const CommandDecl& command, const FormDecl& form,
                                  const std::vector<std::string>& args, CommandLine& line);

// prefix then "find --batch [-d DIR] [--column NAME] ... [FILE]": the usage
// line of a form, wrapped between its items before width columns, each
// continuation line indented by indent blanks; ends with a newline.
std::string usageLine(const std::string& prefix, const CommandDecl& command, const FormDecl& form,
                      std::size_t indent, std::size_t width = 80);

// The option list of a command: each option of its forms once, in order,
// its name and value in a column of 24 after two blanks, then its text.
std::string optionList(const CommandDecl& command);

// A program without commands (command.name ""): args split by its one
// form; the message when they cannot be used, else "". An operand too many
// or an unknown option is an "unknown argument".
std::string parseProgramArguments(const CommandDecl& program, const std::vector<std::string>& args,
                                  CommandLine& line);

// The --help of such a program: its usage line after "usage: " and name,
// an empty line, its help and its option list.
std::string programHelp(const char* name, const CommandDecl& program);

// Every option name of a command's forms, their switches included, once each.
std::vector<std::string> declaredOptions(const CommandDecl& command);
