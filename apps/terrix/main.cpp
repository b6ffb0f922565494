// terrix: the gazetteer in a terminal.
//
// Checks its arguments (--classic, --help, --version) and that it runs on a
// terminal, takes the terminal over with TerminalPlatform, and runs the
// program on it. Exit statuses of its own: 64 for a usage error (an unknown
// argument, a bad TERRIX_MAP_MODE), 1 when the terminal cannot be used;
// everything else is the program's (0 after Esc, the I/O error number).
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "base/standard_streams.h"
#include "cli/command_line.h"
#include "data/data_directory.h"
#include "forms/console.h"
#include "map/graphics.h"
#include "platform/terminal/escape_delay.h"
#include "platform/terminal/map_mode.h"
#include "platform/terminal/terminal_platform.h"
#include "shell/shell.h"

#ifndef TERRIX_VERSION
#define TERRIX_VERSION "unknown"
#endif

namespace {

constexpr int ExitUsage = 64;
constexpr int ExitNoTerminal = 1;

// What --help says before its option list; %d: Esc's default delay.
constexpr const char* Help =
    "TERRIX, the gazetteer of the Italian comuni, in the terminal (80x25 or more).\n"
    "\n"
    "  F1 look up the name typed   F2 list every name containing it   F8 Italian/German\n"
    "  F5 the comune nearest to the coordinates in the form\n"
    "  F10 map around the coordinates in the form   Esc end\n"
    "  Tab, arrows: move   Ins: insert/overwrite   Ctrl-U: clear the field\n"
    "  Ctrl-K: clear to the end of the field\n"
    "After F1 or F2 the first character typed replaces the name shown.\n"
    "\n"
    "The data files terrix.nom and terrix.coo are read from the current directory,\n"
    "or else from data/ beside the program (a build's build/data), or else from\n"
    "the installed data directory (share/terrix).\n"
    "Environment: TERRIX_MAP_MODE=symbols|sixel|kitty|iterm2 forces the map's output;\n"
    "ESCDELAY (milliseconds, default %d) is how long Esc waits for the rest of a key.\n"
    "See terrix(1).\n";

// The command line: --help and --version stand alone.
CommandDecl commandLine(const char* help) {
  return {"",
          help,
          {{.options = {
                {"--classic", nullptr,
                 "the program as first made (the record files' facts,\n"
                 "names as stored, the map without the coast, no later\n"
                 "change of the screen)"},
                {"--help", nullptr, "this text", nullptr, false, true},
                {"--version", nullptr, "the program's name and version", nullptr, false, true}}}}};
}

}  // namespace

int main(int argc, char** argv) {
  makeStandardDescriptorsSafe();  // before any data file can land on 0, 1 or 2
  std::setlocale(LC_ALL, "");
  setProgramName("terrix");
  char help[2048];
  std::snprintf(help, sizeof help, Help, DefaultEscapeDelayMs);
  const CommandDecl declaration = commandLine(help);
  CommandLine line;
  const std::string wrong =
      parseProgramArguments(declaration, std::vector<std::string>(argv + 1, argv + argc), line);
  if (!wrong.empty()) {
    std::fprintf(stderr, "terrix: %s (try --help)\n", wrong.c_str());
    return ExitUsage;
  }
  if (line.has("--help")) {
    std::fputs(programHelp("terrix", declaration).c_str(), stdout);
    return finishStandardOutput(0);
  }
  if (line.has("--version")) {
    std::printf("terrix %s\n", TERRIX_VERSION);
    return finishStandardOutput(0);
  }
  ProgramOptions options;
  options.classic = line.has("--classic");  // implies exact names and no coast (ProgramOptions)

  const char* mapMode = std::getenv("TERRIX_MAP_MODE");
  if (mapMode != nullptr && *mapMode != '\0' && !parseMapMode(mapMode)) {
    std::fprintf(stderr,
                 "terrix: TERRIX_MAP_MODE must be symbols, sixel, kitty or iterm2, not \"%.40s\"\n",
                 mapMode);
    return ExitUsage;
  }
  const std::string dataDir = programDataDirectory();
  refuseMissingDataDirectory(dataDir);  // before the terminal is taken: the advice stays readable
  TerminalPlatform platform;
  std::string error;
  if (!platform.start(mapMode, error)) {
    std::fprintf(stderr, "terrix: %s\n", error.c_str());
    return ExitNoTerminal;
  }
  UiContext ui;
  ui.console = &platform;
  ui.graphics = &platform;
  ui.options = options;
  const int status = runTerrix(ui, dataDir);
  platform.stop();
  return status;
}
