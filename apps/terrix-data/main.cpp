// terrix-data: build, check and inspect the record files, and run the
// program's lookups and map from the command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "apps/terrix-data/commands.h"

namespace {

struct CommandEntry {
  const char* name;
  int (*run)(const Args&);
  const char* usage;
};

// The commands, in the order --help lists them.
constexpr CommandEntry Commands[] = {
    {"build", commandBuild, "build TABLE [-d DIR]      write DIR/terrix.nom and DIR/terrix.coo"},
    {"build-coast", commandBuildCoast,
     "build-coast TEXT [-d DIR]  write DIR/terrix.cst from the coast text (data/coast)"},
    {"check", commandCheck, "check [-d DIR]            verify every invariant of the files"},
    {"dump", commandDump, "dump [-d DIR]             print every record as UTF-8 TSV"},
    {"find", commandFind, "find [-d DIR] [--form] NAME  what F1 shows for NAME"},
    {"search", commandSearch, "search [-d DIR] TEXT      every name containing TEXT"},
    {"map", commandMap,
     "map [-d DIR] [--keys KEYS] [--german] [--no-coast] -o FILE.png LAT LON  draw the map as "
     "PNG"},
    {"screen", commandScreen,
     "screen [-d DIR] [--keys KEYS] -o FILE.png  run the program on KEYS, save the screen"},
};

void printHelp(FILE* out) {
  std::fprintf(out, "usage: terrix-data COMMAND [ARGS]\n\ncommands:\n");
  for (const CommandEntry& c : Commands) std::fprintf(out, "  %s\n", c.usage);
  std::fprintf(out, "\nDIR defaults to the current directory.\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    printHelp(stderr);
    return 2;
  }
  std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    printHelp(stdout);
    return 0;
  }
  if (name == "--version") {
    std::printf("terrix-data %s\n", TERRIX_VERSION);
    return 0;
  }
  Args args(argv + 2, argv + argc);
  for (const CommandEntry& c : Commands)
    if (name == c.name) return c.run(args);
  std::fprintf(stderr, "terrix-data: unknown command '%s' (try --help)\n", name.c_str());
  return 2;
}
