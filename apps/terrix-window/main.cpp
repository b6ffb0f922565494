// terrix-window: TERRIX in a desktop window (text screen and map in one).
//
// Exit statuses of its own: 64 for a usage error, 1 when no window can be
// opened; everything else is the program's (0 after Esc or closing the
// window, the I/O error number).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "base/standard_streams.h"
#include "cli/command_line.h"
#include "data/data_directory.h"
#include "forms/console.h"
#include "map/graphics.h"
#include "platform/window/window_platform.h"
#include "shell/shell.h"

#ifndef TERRIX_VERSION
#define TERRIX_VERSION "unknown"
#endif

namespace {

constexpr int ExitUsage = 64;
constexpr int ExitNoWindow = 1;

// What --help says before its option list.
constexpr const char* Help =
    "TERRIX, the gazetteer of the Italian comuni, in a desktop window.\n"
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
    "Closing the window ends the program as Esc does. See terrix(1).\n";

// The command line: --help and --version stand alone.
const CommandDecl& commandLine() {
  static const CommandDecl declaration = {
      "",
      Help,
      {{.options = {
            {"--classic", nullptr,
             "the program as first made (the record files' facts,\n"
             "names as stored, the map without the coast, no later\n"
             "change of the screen)"},
            {"--help", nullptr, "this text", nullptr, false, true},
            {"--version", nullptr, "the program's name and version", nullptr, false, true}}}}};
  return declaration;
}

// True when some display can be reached: an X or Wayland session, or a
// video driver chosen explicitly.
bool displayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  makeStandardDescriptorsSafe();  // before any data file can land on 0, 1 or 2
  setProgramName("terrix-window");
  CommandLine line;
  const std::string wrong =
      parseProgramArguments(commandLine(), std::vector<std::string>(argv + 1, argv + argc), line);
  if (!wrong.empty()) {
    std::fprintf(stderr, "terrix-window: %s (try --help)\n", wrong.c_str());
    return ExitUsage;
  }
  if (line.has("--help")) {
    std::fputs(programHelp("terrix-window", commandLine()).c_str(), stdout);
    return finishStandardOutput(0);
  }
  if (line.has("--version")) {
    std::printf("terrix-window %s\n", TERRIX_VERSION);
    return finishStandardOutput(0);
  }
  ProgramOptions options;
  options.classic = line.has("--classic");  // implies exact names and no coast (ProgramOptions)
  if (!displayAvailable()) {
    std::fputs("terrix-window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", stderr);
    return ExitNoWindow;
  }
  const std::string dataDir = programDataDirectory();
  refuseMissingDataDirectory(dataDir);  // said on the terminal, before a window opens
  auto platform = std::make_unique<WindowPlatform>();  // two framebuffers: not on the stack
  std::string error;
  if (!platform->open("TERRIX", &error)) {
    std::fprintf(stderr, "terrix-window: %s\n", error.c_str());
    return ExitNoWindow;
  }
  UiContext ui;
  ui.console = platform.get();
  ui.graphics = platform.get();
  ui.options = options;
  const int status = runTerrix(ui, dataDir);
  platform.reset();
  SDL_Quit();
  return status;
}
