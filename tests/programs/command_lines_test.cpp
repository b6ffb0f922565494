// terrix-data against its own command table: for every form of every
// command, each declared option (and each that every command takes) is taken, an undeclared one and
// an operand too many are refused, and --help names exactly the declared options in its usage lines
// and option list.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apps/terrix-data/commands.h"
#include "program_runner.h"
#include "support/scratch_dir.h"

namespace {

// The options named in the usage lines and the option list of a help: the
// lines up to the first empty one, and those after "options:" up to the next.
std::set<std::string> optionsInUsageAndList(const std::string& help) {
  std::istringstream in(help);
  std::string line, text;
  bool inside = true;
  while (std::getline(in, line)) {
    if (line == "options:") inside = true;
    if (line.empty()) inside = false;
    if (inside) text += line + "\n";
  }
  std::set<std::string> names;
  const std::regex option("(^|[^A-Za-z0-9-])(--?[a-z][a-z0-9-]*)");
  for (auto m = std::sregex_iterator(text.begin(), text.end(), option); m != std::sregex_iterator();
       ++m)
    names.insert((*m)[2]);
  return names;
}

TEST(CommandLines, EveryDeclaredOptionTakenAndNoOther) {
  ScratchDir dir;
  ASSERT_FALSE(dir.path.empty());
  const StartOptions start{dir.path, {}};
  const std::string missing = dir.path + "/none";  // no data: a command that runs stops at once
  for (const CommandEntry& c : terrixDataCommands()) {
    const std::string name = c.decl.name;
    SCOPED_TRACE(name);
    const ProgramRun help = runWithPipes(builtProgram("terrix-data"), {name, "--help"}, start);
    ASSERT_EQ(help.status, 0);
    const std::vector<std::string> declared = declaredOptions(c.decl);
    EXPECT_EQ(optionsInUsageAndList(help.out),
              std::set<std::string>(declared.begin(), declared.end()))
        << help.out;
    for (const FormDecl& form : c.decl.forms) {
      std::vector<std::string> head = {name};
      if (form.mode != nullptr) head.emplace_back(form.mode);
      std::vector<OptionDecl> options = form.options;  // its own, and what every command takes
      for (const OptionDecl& o : everyCommandOptions().forms.front().options) options.push_back(o);
      for (const OptionDecl& o : options) {
        std::vector<std::string> args = head;
        args.emplace_back(o.name);
        const std::string value = o.value != nullptr ? o.value : "";
        if (std::string(o.name) == "-d")
          args.push_back(missing);
        else if (o.value != nullptr)  // of a list of choices the first
          args.push_back(value.find('|') != std::string::npos ? value.substr(0, value.find('|'))
                                                              : "1");
        if (std::string(o.name) != "-d") args.insert(args.end(), {"-d", missing});
        SCOPED_TRACE(args[1] + " " + o.name);
        const ProgramRun run = runWithPipes(builtProgram("terrix-data"), args, start);
        EXPECT_EQ(run.err.find("unknown option"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(std::string(o.name) + " needs --"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(std::string(o.name) + " does not go"), std::string::npos) << run.err;
      }
      std::vector<std::string> args = head;
      for (const OptionDecl& o : form.options)
        if (o.required) args.insert(args.end(), {o.name, "1"});
      args.insert(args.end(), static_cast<std::size_t>(form.maxOperands) + 1, "x");
      const ProgramRun extra = runWithPipes(builtProgram("terrix-data"), args, start);
      EXPECT_EQ(extra.status, ExitUsage);
      EXPECT_EQ(
          extra.err.rfind("terrix-data " + name + ": " +
                              (form.more != nullptr ? form.more : "unexpected argument \"x\""),
                          0),
          0u)
          << extra.err;
      args = head;
      args.emplace_back("--undeclared");
      const ProgramRun run = runWithPipes(builtProgram("terrix-data"), args, start);
      EXPECT_EQ(run.status, ExitUsage);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "terrix-data " + name +
                             ": unknown option \"--undeclared\" (try terrix-data " + name +
                             " --help)\n");
    }
  }
}

}  // namespace
