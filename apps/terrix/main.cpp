// terrix: the gazetteer in a terminal.
//
// Checks its arguments (only --help and --version) and that it runs on a
// terminal, takes the terminal over with TerminalPlatform, and runs the
// program on it. Exit statuses of its own: 64 for a usage error (an unknown
// argument, a bad TERRIX_MAP_MODE), 1 when the terminal cannot be used;
// everything else is the program's (0 after Esc, the I/O error number).
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/fatal.h"
#include "base/standard_streams.h"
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

constexpr const char* Help =
    "usage: terrix [--classic] | --help | --version\n"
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
    "--classic: the program as first made (the record files' facts, names as\n"
    "stored, the map without the coast, no later change of the screen).\n"
    "See terrix(1).\n";

}  // namespace

int main(int argc, char** argv) {
  makeStandardDescriptorsSafe();  // before any data file can land on 0, 1 or 2
  std::setlocale(LC_ALL, "");
  setProgramName("terrix");
  ProgramOptions options;
  if (argc == 2 && std::strcmp(argv[1], "--classic") == 0) {
    options.classic = true;  // implies exact names and no coast (ProgramOptions)
    --argc;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::printf(Help, DefaultEscapeDelayMs);
    return finishStandardOutput(0);
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("terrix %s\n", TERRIX_VERSION);
    return finishStandardOutput(0);
  }
  if (argc > 1) {
    if (argc > 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0))
      std::fprintf(stderr, "terrix: %s takes nothing after it (try --help)\n", argv[1]);
    else
      std::fprintf(stderr, "terrix: unknown argument \"%.40s\" (try --help)\n", argv[1]);
    return ExitUsage;
  }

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
