// terrix-data: the command-line companion; one function per command.
//
// Each command gets the arguments after its name and returns the exit
// status. Errors are written on standard error as one clear line.
#pragma once

#include <string>
#include <vector>

#include "platform/memory/memory_console.h"

using Args = std::vector<std::string>;

int commandBuild(const Args& args);   // build TABLE [-d DIR]
int commandCheck(const Args& args);   // check [-d DIR]
int commandDump(const Args& args);    // dump [-d DIR]
int commandFind(const Args& args);    // find [-d DIR] [--form] [--exact] NAME
int commandSearch(const Args& args);  // search [-d DIR] [--exact] TEXT
int commandKeys(const Args& args);    // keys [-d DIR] [--collisions]
int commandMap(const Args& args);     // map [-d DIR] [--keys KEYS] [--german] -o FILE LAT LON
int commandScreen(const Args& args);  // screen [-d DIR] [--keys KEYS] -o FILE

// Splits "-d DIR" out of args (default "."); returns false with a message on
// standard error when -d has no value.
bool takeDataDirOption(Args& args, std::string& dir);

// A name typed on the command line (UTF-8) as code page 437; false with an
// error line otherwise. Exact: each character must be in code page 437, at
// most the 35 characters of the name field. Otherwise as the terminal takes
// typed text (typedUtf8ToCp437: ’ as ', È as è ...), any character without
// a stand-in refused, at most Text's capacity.
bool nameArgument(const char* command, const std::string& utf8, std::string& cp437, bool exact);

// The record files of dir opened, as start-up opens them (fatal when one is
// missing), and with keys the keys file when there is one.
void openDataFiles(const std::string& dir, bool keys = true);

// Start-up as the program does it, on a memory console: the main form ready
// and the files of dir open (fatal when one is missing).
void startOnMemoryConsole(MemoryConsole& console, const std::string& dir, bool keys = true);

// Takes flag out of args; true when it was there.
bool takeFlag(Args& args, const char* flag);
