// terrix-data: the command-line companion; one function per command.
//
// Each command gets its command line split by its declaration and returns
// the exit status. Errors are written on standard error as one clear line, in
// English, starting "terrix-data COMMAND:"; the form's own texts that a
// command prints as its result stay as the form shows them.
#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/memory/memory_console.h"
#include "query/dataset.h"

struct UiContext;  // map/ui_context.h

using Args = std::vector<std::string>;

// The command line is wrong: an unknown option, a missing or extra
// argument, a value that cannot be used. Nothing is written on standard
// output then.
constexpr int ExitUsage = 64;

// Each command gets its command line split by its declaration
// (command_table.cpp) and returns the exit status.
int commandBuild(const CommandLine& line);
int commandBuildCoast(const CommandLine& line);
int commandCheck(const CommandLine& line);
int commandDump(const CommandLine& line);
int commandKeys(const CommandLine& line);
int commandFind(const CommandLine& line);       // find --batch too
int commandFindBatch(const CommandLine& line);  // find --batch
int commandSearch(const CommandLine& line);
int commandNear(const CommandLine& line);  // near --batch too
int commandMap(const CommandLine& line);
int commandScreen(const CommandLine& line);

struct CommandEntry {
  CommandDecl decl;
  int (*run)(const CommandLine&);
  bool writes = false;  // writes into -d DIR (the current directory by default)
};

// The commands, in the order --help lists them.
const std::vector<CommandEntry>& terrixDataCommands();
// The options every command takes besides its own, which main takes out
// first (a declaration without commands, for the help and the tests).
const CommandDecl& everyCommandOptions();

// Writes "terrix-data COMMAND: WHAT (try terrix-data COMMAND --help)" on
// standard error and returns ExitUsage.
int usageError(const char* command, const std::string& what);

// The data directory when no -d is given, found as the programs find it: the
// current directory when it holds terrix.nom, else the installed one.
std::string defaultDataDir();
// The directory of -d in line, else defaultDataDir().
std::string dataDirOf(const CommandLine& line);

// A name typed on the command line (UTF-8) as code page 437, not blank;
// false after a usage error. Exact: each character must be in code page
// 437, at most the 35 characters of the name field. Otherwise as the
// terminal takes typed text (typedUtf8ToCp437: ’ as ', È as è ...), a
// character without a stand-in refused, at most Text's capacity.
bool nameArgument(const char* command, const std::string& utf8, std::string& cp437,
                  bool exact = true);

// The record files of dir opened, as start-up opens them (fatal when one is
// missing), and with keys the keys file when there is one.
DataSet openDataFiles(const std::string& dir, bool keys = true, bool suggestions = true);

// False, after the usage error every command gives for it, when the
// latitude or the longitude has minutes or seconds of 60 or more: bad
// latitude "45:75:00": minutes and seconds run from 0 to 59.
bool refuseMinuteOf60(const char* command, const std::string& lat, const std::string& lon);

// The threads of --jobs N, 1 to MaxJobs; false after a usage error.
constexpr int MaxJobs = 256;
bool jobsArgument(const char* command, const std::string& value, int* jobs);
