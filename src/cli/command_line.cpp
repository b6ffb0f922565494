// Command lines split by their declarations, and the usage lines and option
// lists made from the same declarations.
#include "cli/command_line.h"

#include <algorithm>
#include <cassert>

namespace {

constexpr std::size_t LabelColumn = 24;  // the option list's left column, after two blanks
// failure cuts its argument to this same length, so parseProgramArguments can pass that argument
// to quoted again without losing more of it.
constexpr std::size_t ShownLength = 40;  // of an argument quoted in a message

// Matches the whole argument, so "--column=NAME" does not find "--column". The pointer leads into
// form.options and holds only while that vector is unchanged.
const OptionDecl* declared(const FormDecl& form, const std::string& name) {
  for (const OptionDecl& o : form.options)
    if (name == o.name) return &o;
  return nullptr;
}

std::string quoted(const std::string& a) {
  return "\"" + a.substr(0, ShownLength) + "\"";
}

CommandLineError failure(CommandLineError::Kind kind, const std::string& argument,
                         std::string text) {
  return CommandLineError{kind, argument.substr(0, ShownLength), std::move(text)};
}

// "-o FILE.png", "--german": an option as its usage item shows it, unbracketed.
std::string item(const OptionDecl& o) {
  return o.value == nullptr ? o.name : std::string(o.name) + " " + o.value;
}

// True when value is one of the choices "tsv|csv|jsonl".
bool isChoice(const std::string& choices, const std::string& value) {
  // The added bars make find match whole choices only: "sv" becomes "|sv|", which is not in
  // "|tsv|csv|jsonl|". A value with a bar of its own, such as "tsv|csv", would be found there, so
  // the second test refuses it.
  return ("|" + choices + "|").find("|" + value + "|") != std::string::npos &&
         value.find('|') == std::string::npos;
}

// "tsv, csv or jsonl": the choices as a message says them.
std::string choiceList(const std::string& choices) {
  std::string text = choices;
  // The last bar goes first, leaving the loop only those that need a comma. There must be at least
  // one bar, since replace throws at npos; parseCommandLine calls this only after finding one.
  const std::size_t last = text.rfind('|');
  text.replace(last, 1, " or ");
  for (std::size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|'))
    text.replace(bar, 1, ", ");
  return text;
}

}  // namespace

// The form's own switch is in given too, so has("--batch") works like any option.
bool CommandLine::has(const std::string& name) const {
  return std::any_of(given.begin(), given.end(),
                     [&name](const auto& g) { return g.first == name; });
}

// Searched from the back so that a repeated option's last value wins. A switch that was given
// yields its stored empty value, not fallback.
std::string CommandLine::value(const std::string& name, const std::string& fallback) const {
  for (auto g = given.rbegin(); g != given.rend(); ++g)
    if (g->first == name) return g->second;
  return fallback;
}

bool looksLikeOption(const std::string& a, bool negativeNumbersArePositional) {
  if (a.size() < 2 || a[0] != '-') return false;
  // Only the character after the dash decides: "-9:11" is positional, while "-.5" still looks like
  // an option.
  return !negativeNumbersArePositional || !(a[1] >= '0' && a[1] <= '9');
}

// With the switches of two forms in args, the form declared first wins, whatever their order in
// args. The result refers into command, which must outlive it.
const FormDecl& chooseForm(const CommandDecl& command, const std::vector<std::string>& args) {
  assert(!command.forms.empty() && command.forms.front().mode == nullptr);
  for (const FormDecl& form : command.forms)
    if (form.mode != nullptr && std::find(args.begin(), args.end(), form.mode) != args.end())
      return form;
  return command.forms.front();
}

// Stops at the first error and leaves line filled up to that point, so its contents count only
// when the kind is None.
CommandLineError parseCommandLine(const CommandDecl& command, const FormDecl& form,
                                  const std::vector<std::string>& args, CommandLine& line) {
  using Kind = CommandLineError::Kind;
  line = CommandLine();
  line.mode = form.mode;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (form.mode != nullptr && a == form.mode) {
      line.given.emplace_back(a, "");
      continue;
    }
    // Declarations are consulted before the look of the argument, so a declared "-9" stays an
    // option even where negative numbers are positional.
    const OptionDecl* o = declared(form, a);
    if (o == nullptr) {
      if (!looksLikeOption(a, form.negativeNumbersArePositional)) {
        line.operands.push_back(a);
        continue;
      }
      // If only the "--batch" form declares "--column", the plain form answers "--column needs
      // --batch". In the other direction, an option of the plain form alone gives "does not go
      // with --batch".
      for (const FormDecl& other : command.forms) {  // an option of another form: say which
        if (&other == &form || declared(other, a) == nullptr) continue;
        if (other.mode != nullptr) return failure(Kind::OtherForm, a, a + " needs " + other.mode);
        if (form.mode != nullptr)
          return failure(Kind::OtherForm, a, a + " does not go with " + form.mode);
      }
      return failure(Kind::UnknownOption, a, "unknown option " + quoted(a));
    }
    // The size counts the option itself, so more than one means company. "--help x" is told
    // nothing may follow, "x --help" that nothing may precede.
    if (o->alone && args.size() > 1)
      return failure(Kind::NotAlone, a,
                     a + (i == 0 ? " takes nothing after it" : " takes nothing before it"));
    if (o->value == nullptr) {
      line.given.emplace_back(a, "");
      continue;
    }
    if (i + 1 >= args.size())
      return failure(Kind::MissingValue, a,
                     o->missing != nullptr ? o->missing : a + " needs a value");
    // Advancing i here keeps the loop from examining the value as an argument: in "-o --help",
    // "--help" is the value of "-o".
    const std::string& value = args[++i];
    if (const std::string choices = o->value;
        choices.find('|') != std::string::npos && !isChoice(choices, value))
      return failure(Kind::NotAChoice, a, a + " is " + choiceList(choices));
    line.given.emplace_back(a, value);
  }
  for (const OptionDecl& o : form.options)
    if (o.required && !line.has(o.name))
      return failure(Kind::Required, o.name, item(o) + " is required");
  const auto count = static_cast<int>(line.operands.size());
  if (count < form.minOperands)
    return failure(Kind::FewerOperands, "",
                   form.fewer != nullptr ? form.fewer : std::string("give ") + form.operands);
  // A negative maximum switches the check off. With a maximum of 1 and operands "a" and "b", index
  // 1 is "b", the first one too many.
  if (form.maxOperands >= 0 && count > form.maxOperands) {
    const std::string& extra = line.operands[static_cast<std::size_t>(form.maxOperands)];
    return failure(Kind::MoreOperands, extra,
                   form.more != nullptr ? form.more : "unexpected argument " + quoted(extra));
  }
  return {};
}

std::string usageLine(const std::string& prefix, const CommandDecl& command, const FormDecl& form,
                      std::size_t indent, std::size_t width) {
  std::vector<std::string> items;
  if (*command.name != '\0') items.emplace_back(command.name);
  if (form.mode != nullptr) items.emplace_back(form.mode);
  // Options that stand alone are held back until after the operands, giving "[-n] NAME | --help".
  for (const OptionDecl& o : form.options)
    if (!o.alone) items.push_back(o.required ? item(o) : "[" + item(o) + "]");
  if (*form.operands != '\0') items.emplace_back(form.operands);
  for (const OptionDecl& o : form.options)
    if (o.alone) items.push_back("| " + item(o));

  std::string text = prefix;
  std::size_t column = prefix.size();
  bool first = true;
  for (const std::string& it : items) {
    // The 1 is the blank before the item. At width 80 and column 70, an item of 8 ends at 79 and
    // stays, one of 9 would reach 80 and wraps. The first item never wraps, however long.
    if (!first && column + 1 + it.size() >= width) {
      text += "\n" + std::string(indent, ' ');
      column = indent;
    } else if (!first) {
      text += ' ';
      ++column;
    }
    text += it;
    column += it.size();
    first = false;
  }
  return text + "\n";
}

namespace {

// "  --jobs N                answer on N threads ...": one entry of an option list.
std::string listEntry(const std::string& label, const char* help) {
  assert(help != nullptr);
  std::string text = "  " + label;
  // "--jobs N" has 8 characters and gets 16 blanks. A label of 24 or more gets two blanks and
  // pushes its text to the right on the same line.
  text += label.size() < LabelColumn ? std::string(LabelColumn - label.size(), ' ') : "  ";
  for (const char* c = help; *c != '\0'; ++c) {
    text += *c;
    // The indent is the two leading blanks plus the label column, 26 in all. A newline that ends
    // the help gets none, so no line of bare blanks follows.
    if (*c == '\n' && c[1] != '\0') text += std::string(2 + LabelColumn, ' ');
  }
  return text + '\n';
}

}  // namespace

std::string optionList(const CommandDecl& command) {
  std::string text;
  std::vector<std::string> listed;
  // Tests and records a name in one step. An option shared by several forms therefore shows the
  // value name and help of the first form declaring it.
  auto once = [&listed](const char* name) {
    if (std::find(listed.begin(), listed.end(), name) != listed.end()) return false;
    listed.emplace_back(name);
    return true;
  };
  for (const FormDecl& form : command.forms) {
    if (form.mode != nullptr && once(form.mode)) text += listEntry(form.mode, form.modeHelp);
    for (const OptionDecl& o : form.options)
      if (once(o.name)) text += listEntry(item(o), o.help);
  }
  return text;
}

std::string parseProgramArguments(const CommandDecl& program, const std::vector<std::string>& args,
                                  CommandLine& line) {
  assert(program.forms.size() == 1);
  // With a single form OtherForm cannot arise. Success gives an empty text, which is returned as
  // it is.
  const CommandLineError e = parseCommandLine(program, program.forms.front(), args, line);
  // These two kinds get the common wording even when the form has its own text in more.
  if (e.kind == CommandLineError::Kind::UnknownOption ||
      e.kind == CommandLineError::Kind::MoreOperands)
    return "unknown argument " + quoted(e.argument);
  return e.text;
}

std::string programHelp(const char* name, const CommandDecl& program) {
  assert(program.forms.size() == 1);
  // The prefix length serves as the indent, so wrapped lines start under the first item: "usage:
  // tool " gives 12 blanks.
  const std::string prefix = std::string("usage: ") + name + " ";
  return usageLine(prefix, program, program.forms.front(), prefix.size()) + "\n" + program.help +
         "\noptions:\n" + optionList(program);
}

std::vector<std::string> declaredOptions(const CommandDecl& command) {
  std::vector<std::string> names;
  auto add = [&names](const char* name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
  };
  for (const FormDecl& form : command.forms) {
    if (form.mode != nullptr) add(form.mode);
    for (const OptionDecl& o : form.options) add(o.name);
  }
  return names;
}
