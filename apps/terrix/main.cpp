// terrix: the gazetteer in a terminal.
//
// Checks its (absent) arguments and that it runs on a terminal, takes the
// terminal over with TerminalPlatform, and runs the program on it.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/data_directory.h"
#include "forms/console.h"
#include "map/graphics.h"
#include "platform/terminal/terminal_platform.h"
#include "shell/shell.h"

#ifndef TERRIX_VERSION
#define TERRIX_VERSION "unknown"
#endif

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  if (argc > 2 || (argc == 2 && std::strcmp(argv[1], "--help") != 0 &&
                   std::strcmp(argv[1], "--version") != 0)) {
    std::fprintf(stderr, "terrix: unknown argument \"%s\" (try --help)\n", argv[argc - 1]);
    return 2;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::printf(
        "usage: terrix   (no arguments: F1 lookup, F2 search, F8 language, F10 map, Esc end)\n");
    return 0;
  }
  if (argc == 2) {
    std::printf("terrix %s\n", TERRIX_VERSION);
    return 0;
  }

  TerminalPlatform platform;
  std::string error;
  if (!platform.start(std::getenv("TERRIX_MAP_MODE"), error)) {
    std::fprintf(stderr, "terrix: %s\n", error.c_str());
    return 2;
  }
  ActiveConsole = &platform;
  ActiveGraphics = &platform;
  const int status = runTerrix(programDataDirectory());
  platform.stop();
  return status;
}
