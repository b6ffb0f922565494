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
int commandFind(const Args& args);    // find [-d DIR] [--form] NAME
int commandSearch(const Args& args);  // search [-d DIR] TEXT
int commandMap(const Args& args);     // map [-d DIR] [--keys KEYS] [--german] -o FILE LAT LON
int commandScreen(const Args& args);  // screen [-d DIR] [--keys KEYS] -o FILE
// build-coast TEXT [-d DIR]
int commandBuildCoast(const Args& args);

// Splits "-d DIR" out of args (default "."); returns false with a message on
// standard error when -d has no value.
bool takeDataDirOption(Args& args, std::string& dir);

// A name typed on the command line (UTF-8) as code page 437, at most the 35
// characters of the name field; false with an error line otherwise.
bool nameArgument(const char* command, const std::string& utf8, std::string& cp437);

// Both record files of dir opened, as start-up opens them (fatal when one
// is missing).
void openDataFiles(const std::string& dir);

// Start-up as the program does it, on a memory console: the main form ready
// and both files of dir open (fatal when one is missing).
void startOnMemoryConsole(MemoryConsole& console, const std::string& dir);
