// terrix-data: the command-line companion; one function per command.
//
// Each command gets the arguments after its name and returns the exit
// status. Errors are written on standard error as one clear line, in
// English, starting "terrix-data COMMAND:"; the form's own texts that a
// command prints as its result stay as the form shows them.
#pragma once

#include <string>
#include <vector>

#include "platform/memory/memory_console.h"
#include "query/dataset.h"

struct UiContext;  // map/ui_context.h

using Args = std::vector<std::string>;

// The command line is wrong: an unknown option, a missing or extra
// argument, a value that cannot be used. Nothing is written on standard
// output then.
constexpr int ExitUsage = 64;

int commandBuild(const Args& args);   // build TABLE [-d DIR] [--aliases FILE]
int commandCheck(const Args& args);   // check [-d DIR]
int commandDump(const Args& args);    // dump [-d DIR]
int commandKeys(const Args& args);    // keys [-d DIR] [--collisions]
int commandFind(const Args& args);    // find [-d DIR] [--form] [--exact] NAME
int commandSearch(const Args& args);  // search [-d DIR] [--exact] TEXT
int commandNear(const Args& args);    // near [-d DIR] [-n K] [--german] LAT LON | --batch [FILE]
int commandMap(const Args& args);     // map [-d DIR] [--keys KEYS] [--german] -o FILE LAT LON
int commandScreen(const Args& args);  // screen [-d DIR] [--keys KEYS] -o FILE
// build-coast TEXT [-d DIR]
int commandBuildCoast(const Args& args);

// Writes "terrix-data COMMAND: WHAT (try terrix-data COMMAND --help)" on
// standard error and returns ExitUsage.
int usageError(const char* command, const std::string& what);

// The data directory when no -d is given, found as the programs find it: the
// current directory when it holds terrix.nom, else the installed one.
std::string defaultDataDir();

// Splits "-d DIR" out of args (the last one counts); dir is fallback when
// there is none. False, after a usage error, when -d has no value.
bool takeDataDirOption(const char* command, Args& args, std::string& dir,
                       const std::string& fallback = defaultDataDir());

// True when a looks like an option ("-x", "--word"); a negative number
// ("-0.5", "-9:11") is a coordinate, not an option.
bool isOption(const std::string& a);

// True, after a usage error, when an argument left in args looks like an
// option ("-x", "--word"): every option has been taken out before.
bool refuseUnknownOptions(const char* command, const Args& args);

// A name typed on the command line (UTF-8) as code page 437, not blank;
// false after a usage error. Exact: each character must be in code page
// 437, at most the 35 characters of the name field. Otherwise as the
// terminal takes typed text (typedUtf8ToCp437: ’ as ', È as è ...), a
// character without a stand-in refused, at most Text's capacity.
bool nameArgument(const char* command, const std::string& utf8, std::string& cp437,
                  bool exact = true);

// The record files of dir opened, as start-up opens them (fatal when one is
// missing), and with keys the keys file when there is one.
DataSet openDataFiles(const std::string& dir, bool keys = true);

// Start-up as the program does it, on a memory console: the main form ready
// and the files of dir open (fatal when one is missing).
DataSet startOnMemoryConsole(UiContext& ui, MemoryConsole& console, const std::string& dir,
                             bool keys = true);

// False, after the usage error every command gives for it, when the
// latitude or the longitude has minutes or seconds of 60 or more: bad
// latitude "45:75:00": minutes and seconds run from 0 to 59.
bool refuseMinuteOf60(const char* command, const std::string& lat, const std::string& lon);

// The threads of --jobs N, 1 to MaxJobs; false after a usage error.
constexpr int MaxJobs = 256;
bool jobsArgument(const char* command, const std::string& value, int* jobs);

// Takes flag out of args; true when it was there.
bool takeFlag(Args& args, const char* flag);
