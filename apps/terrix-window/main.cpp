// terrix-window: TERRIX in a desktop window (text screen and map in one).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "data/data_directory.h"
#include "forms/console.h"
#include "map/graphics.h"
#include "platform/window/window_platform.h"
#include "shell/shell.h"

#ifndef TERRIX_VERSION
#define TERRIX_VERSION "unknown"
#endif

namespace {

constexpr const char* Usage =
    "Usage: terrix-window [--help | --version]\n"
    "TERRIX, the gazetteer of the Italian comuni, in a desktop window.\n"
    "The data files terrix.nom and terrix.coo are read from the current directory,\n"
    "or else from the installed data directory (share/terrix).\n"
    "Closing the window ends the program as Esc does.\n";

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
  if (argc > 1) {
    if (std::strcmp(argv[1], "--help") == 0 && argc == 2) {
      std::fputs(Usage, stdout);
      return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0 && argc == 2) {
      std::printf("terrix-window %s\n", TERRIX_VERSION);
      return 0;
    }
    std::fputs(Usage, stderr);
    return 2;
  }
  if (!displayAvailable()) {
    std::fputs("terrix-window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", stderr);
    return 1;
  }
  auto platform = std::make_unique<WindowPlatform>();  // two framebuffers: not on the stack
  std::string error;
  if (!platform->open("TERRIX", &error)) {
    std::fprintf(stderr, "terrix-window: %s\n", error.c_str());
    return 1;
  }
  ActiveConsole = platform.get();
  ActiveGraphics = platform.get();
  const int status = runTerrix(programDataDirectory());
  ActiveConsole = nullptr;
  ActiveGraphics = nullptr;
  platform.reset();
  SDL_Quit();
  return status;
}
