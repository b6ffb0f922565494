// Command lines split by their declarations, and the help made from them.
#include "apps/terrix-data/command_line.h"

#include <algorithm>

namespace {

constexpr std::size_t LabelColumn = 24;  // the option list's left column, after two blanks

// Names must match whole and in the same case; the pointer is good for as long as the table is
// left unchanged.
const OptionDecl* declared(const OptionTable& options, const std::string& name) {
  for (const OptionDecl& o : options)
    if (name == o.name) return &o;
  return nullptr;
}

}  // namespace

bool CommandLine::has(const std::string& name) const {
  return std::any_of(given.begin(), given.end(),
                     [&name](const auto& g) { return g.first == name; });
}

bool parseCommandLine(const char* command, const OptionTable& options, const Args& args,
                      CommandLine& line, bool negativeNumbersArePositional) {
  line = CommandLine();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const OptionDecl* o = declared(options, a);
    if (o == nullptr) {
      // The length test keeps a lone "-" positional, so that it can stand for standard input.
      const bool option = negativeNumbersArePositional ? isOption(a) : a.size() > 1 && a[0] == '-';
      if (option) {
        usageError(command, "unknown option \"" + a.substr(0, 40) + "\"");
        return false;
      }
      line.positional.push_back(a);
      continue;
    }
    if (o->value == nullptr) {
      line.given.emplace_back(a, "");
      continue;
    }
    if (i + 1 >= args.size()) {
      usageError(command, o->missing != nullptr ? o->missing : a + " needs a value");
      return false;
    }
    // The next argument is taken whatever it looks like: "-n -5" gives -n the value "-5". The ++i
    // keeps it from being parsed again as an option.
    line.given.emplace_back(a, args[++i]);
  }
  return true;
}

std::string optionListHelp(const OptionTable& options) {
  std::string text;
  for (const OptionDecl& o : options) {
    if (o.help == nullptr) continue;
    std::string label = o.label != nullptr ? o.label : o.name;
    if (o.label == nullptr && o.value != nullptr) label += std::string(" ") + o.value;
    text += "  " + label;
    // "-n K" has 4 characters and gets 20 blanks; a label of 24 or more gets two, so its text
    // starts further right.
    text += label.size() < LabelColumn ? std::string(LabelColumn - label.size(), ' ') : "  ";
    for (const char* c = o.help; *c != '\0'; ++c) {
      text += *c;
      // Lines after the first are indented by 26 blanks to the text column; a newline that ends
      // the text gets none.
      if (*c == '\n' && c[1] != '\0') text += std::string(2 + LabelColumn, ' ');
    }
    text += '\n';
  }
  return text;
}
