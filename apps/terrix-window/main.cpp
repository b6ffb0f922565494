// terrix-window: TERRIX in a desktop window (text screen and map in one).
//
// Exit statuses of its own: 64 for a usage error, 1 when no window can be
// opened; everything else is the program's (0 after Esc or closing the
// window, the I/O error number).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/fatal.h"
#include "base/standard_streams.h"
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

constexpr const char* Usage =
    "usage: terrix-window [--classic] | --help | --version\n"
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
    "--classic: the program as first made (the record files' facts, names as\n"
    "stored, the map without the coast, no later change of the screen).\n"
    "Closing the window ends the program as Esc does. See terrix(1).\n";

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
  ProgramOptions options;
  if (argc == 2 && std::strcmp(argv[1], "--classic") == 0) {
    options.classic = true;  // implies exact names and no coast (ProgramOptions)
    --argc;
  }
  if (argc > 1) {
    if (std::strcmp(argv[1], "--help") == 0 && argc == 2) {
      std::fputs(Usage, stdout);
      return finishStandardOutput(0);
    }
    if (std::strcmp(argv[1], "--version") == 0 && argc == 2) {
      std::printf("terrix-window %s\n", TERRIX_VERSION);
      return finishStandardOutput(0);
    }
    if (argc > 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0))
      std::fprintf(stderr, "terrix-window: %s takes nothing after it (try --help)\n", argv[1]);
    else
      std::fprintf(stderr, "terrix-window: unknown argument \"%.40s\" (try --help)\n", argv[1]);
    return ExitUsage;
  }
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
