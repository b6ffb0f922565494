// terrix-data: build, check and inspect the record files, and run the
// program's lookups and map from the command line.
//
// The command table (command_table.cpp) declares each command; main finds
// the command, answers --help for it from its declaration, splits the rest
// of the arguments by it and hands the command what it found.
// Usage errors end with ExitUsage and a line on standard error; nothing is
// written on standard output then.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "apps/terrix-data/commands.h"
#include "base/fatal.h"
#include "base/standard_streams.h"
#include "data/data_directory.h"

#ifndef TERRIX_VERSION
#define TERRIX_VERSION "unknown"
#endif

namespace {

constexpr const char* DataDirNote =
    "DIR is the directory of terrix.nom and terrix.coo: by default the current\n"
    "directory when it holds them, otherwise data/ beside the program (a build's\n"
    "build/data), otherwise the installed data directory.\n";

void printHelp() {
  std::printf("usage: terrix-data COMMAND [ARGS]   (terrix-data COMMAND --help for more)\n");
  std::printf("       terrix-data --help | --version\n\ncommands:\n");
  for (const CommandEntry& c : terrixDataCommands())
    for (const FormDecl& form : c.decl.forms)
      std::fputs(usageLine("  ", c.decl, form, 6).c_str(), stdout);
  std::printf("\n%s", DataDirNote);
  std::printf("\nevery command also takes:\n%s", optionList(everyCommandOptions()).c_str());
  std::printf(
      "\nExit status: 0 done; 1 a fault found or nothing found; 64 a usage error;\n"
      "otherwise the I/O error number (2 a missing file, 5 access denied, 100 a\n"
      "read shorter than a record).\n");
}

void printCommandHelp(const CommandEntry& c) {
  std::string text;
  for (const FormDecl& form : c.decl.forms)
    text += usageLine(text.empty() ? "usage: terrix-data " : "       terrix-data ", c.decl, form,
                      std::strlen("       terrix-data ") + 2);
  text += std::string("\n") + c.decl.help + "\noptions:\n" + optionList(c.decl);
  if (!c.writes) text += std::string("\n") + DataDirNote;
  std::fputs(text.c_str(), stdout);
}

// --classic, which every command takes: the program as first made. It
// stands for the switches of the command that give that: --exact for the
// name commands (find, find --batch, search), --no-coast for map; the
// others have nothing to change and take it as it is.
constexpr struct {
  const char* command;
  const char* flag;
} ClassicFlags[] = {
    {"find", "--exact"},
    {"search", "--exact"},
    {"map", "--no-coast"},
};

Args withClassic(const char* command, const Args& given) {
  Args args;
  bool classic = false;
  for (const std::string& a : given) {
    if (a == "--classic")
      classic = true;
    else
      args.push_back(a);
  }
  if (!classic) return args;
  for (const auto& f : ClassicFlags)
    if (std::strcmp(command, f.command) == 0 &&
        std::find(args.begin(), args.end(), f.flag) == args.end())
      args.insert(args.begin(), f.flag);
  return args;
}

bool asksForHelp(const Args& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

}  // namespace

namespace {

int runCommandLine(int argc, char** argv);

}  // namespace

// Every command's output is finished here: a write, flush or close of
// standard output that failed turns success into status 1 with a message.
int main(int argc, char** argv) {
  makeStandardDescriptorsSafe();  // before any data file can land on 0, 1 or 2
  setProgramName("terrix-data");
  return finishStandardOutput(runCommandLine(argc, argv));
}

namespace {

int runCommandLine(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "terrix-data: a command is needed (try terrix-data --help)\n");
    return ExitUsage;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    if (argc == 2) {
      printHelp();
      return 0;
    }
    for (const CommandEntry& c : terrixDataCommands())
      if (argc == 3 && std::strcmp(argv[2], c.decl.name) == 0) {
        printCommandHelp(c);
        return 0;
      }
    std::fprintf(stderr,
                 "terrix-data: %s: give nothing or the name of one command (try terrix-data "
                 "--help)\n",
                 name.c_str());
    return ExitUsage;
  }
  if (name == "--version") {
    if (argc != 2) {
      std::fprintf(stderr, "terrix-data: --version takes nothing after it\n");
      return ExitUsage;
    }
    std::printf("terrix-data %s\n", TERRIX_VERSION);
    return 0;
  }
  const Args args(argv + 2, argv + argc);
  for (const CommandEntry& c : terrixDataCommands()) {
    if (name != c.decl.name) continue;
    if (asksForHelp(args)) {
      printCommandHelp(c);
      return 0;
    }
    const Args classic = withClassic(c.decl.name, args);
    CommandLine line;
    const CommandLineError e = parseCommandLine(c.decl, chooseForm(c.decl, classic), classic, line);
    if (e.kind != CommandLineError::Kind::None) return usageError(c.decl.name, e.text);
    // With no -d and no data files anywhere a command looks, it says where it
    // looked and what to do, as terrix does, instead of a bare missing file.
    if (!c.writes && !line.has("-d"))
      refuseMissingDataDirectory(defaultDataDir(), DataDirectoryOption::Named);
    return c.run(line);
  }
  std::fprintf(stderr, "terrix-data: unknown command \"%.40s\" (try terrix-data --help)\n",
               name.c_str());
  return ExitUsage;
}

}  // namespace
