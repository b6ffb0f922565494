// terrix-data: build, check and inspect the record files, and run the
// program's lookups and map from the command line.
//
// The command table holds each command's synopsis and help; main finds the
// command, answers --help for it and hands it the rest of the arguments.
// Usage errors end with ExitUsage and a line on standard error; nothing is
// written on standard output then.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "apps/terrix-data/command_line.h"
#include "apps/terrix-data/commands.h"
#include "base/fatal.h"
#include "base/standard_streams.h"

#ifndef TERRIX_VERSION
#define TERRIX_VERSION "unknown"
#endif

namespace {

struct CommandEntry {
  const char* name;
  int (*run)(const Args&);
  const char* synopsis;  // after "terrix-data "
  const char* help;      // what the command does, its options and its exit status
  // The declaration of its options, when the help lists them after help:
  // the same table parses them (command_line.h).
  const OptionTable& (*options)() = nullptr;
};

// The commands, in the order --help lists them.
constexpr CommandEntry Commands[] = {
    {"build", commandBuild, "build TABLE [-d DIR] [--aliases FILE]",
     "Reads TABLE, a UTF-8 tab-separated table of comuni with the header\n"
     "  istat name kind province region latitude longitude population\n"
     "and writes DIR/terrix.nom, DIR/terrix.coo and the keys file DIR/terrix.key\n"
     "(DIR: the current directory unless -d is given). The keys file holds the\n"
     "matching key of every name and of the common names of FILE, by default\n"
     "aliases.tsv beside TABLE when there is one: a table with the header\n"
     "  alias istat language reason\n"
     "(language it or de for a comune with two names, else empty). A bad line\n"
     "stops the build with its line number, and nothing is written then.\n"},
    {"build-coast", commandBuildCoast, "build-coast TEXT [-d DIR]",
     "Reads TEXT, the coast, lakes and national borders as text (data/coast/coast.txt:\n"
     "a line KIND LON LAT starts each polyline, KIND one of coast, lake, island,\n"
     "border; then one line DLON DLAT for each further point, in whole arc-seconds\n"
     "east of 5 E and north of 35 N) and writes DIR/terrix.cst, the map's coast\n"
     "layer (DIR: the current directory unless -d is given). A bad line stops the\n"
     "build with its line number.\n"},
    {"check", commandCheck, "check [-d DIR]",
     "Verifies every invariant of the record files, and of the keys file when\n"
     "there is one, and prints each fault with its record number, then a summary\n"
     "line; then the same for DIR/terrix.cst when it is there. Exit status 1 when\n"
     "there is any fault.\n"},
    {"dump", commandDump, "dump [-d DIR] [--about]",
     "Prints every name record with its coordinate record as UTF-8 tab-separated\n"
     "text with a header, in the order of the names file. --about first says, on\n"
     "lines starting with '#', where the population figures come from.\n"},
    {"keys", commandKeys, "keys [-d DIR] [--collisions]",
     "Prints the keys file as UTF-8 tab-separated text with a header, in its\n"
     "sorted order: each key, the name record it leads to with its province code,\n"
     "and where it comes from (name, common, spelling). With --collisions only\n"
     "the keys that lead to more than one comune.\n"},
    {"find", commandFind,
     "find [-d DIR] [--form] [--exact] NAME | find [-d DIR] --batch [FILE] [OPTIONS]",
     "Looks NAME up as F1 does and prints what the form then shows, as labelled\n"
     "lines, a block for each comune when NAME leads to several; with --form,\n"
     "the form fields the lookup wrote, one a line: the field number, a tab and\n"
     "the text. With --exact only the stored name, without the keys file. Exit\n"
     "status 0 when found, 1 when not.\n"
     "\n"
     "With --batch, looks up every name of FILE (standard input when it is missing\n"
     "or -), one a line, or one a record of a CSV file with --column, and writes one\n"
     "row for every row read, in order: the input (the query, or every column of\n"
     "the CSV), then status (found, ambiguous, missing, province mismatch, cap\n"
     "mismatch, former, suggested, or damaged where the form says ERRORE NEI FILE!),\n"
     "the\n"
     "number of candidates and, for each, name, istat_name, istat, kind,\n"
     "province_code, province, current_province_code, current_province, region,\n"
     "latitude, longitude, latitude_dms, longitude_dms, population, today's facts\n"
     "and accented_name (name in capitals with their accents: CANT\u00D9). Several\n"
     "candidates: each column holds their values separated by |. The ISTAT columns\n"
     "and the exact population come from DIR/terrix.ext and are empty without it.\n"
     "Exit status 0 when every row was answered.\n",
     findBatchOptions},
    {"near", commandNear, "near [-d DIR] [-n K] [--german] [--format F] LAT LON | --batch [FILE]",
     "Prints the K comuni (default 1) nearest to the point LAT LON (decimal degrees\n"
     "such as 45.4642 9.19, or degrees:minutes:seconds such as 45:27:51 9:11:24, the\n"
     "seconds optional; a sign or a hemisphere letter N S E W; minutes and seconds\n"
     "0 to 59),\n"
     "nearest first: status, rank, distance_km (great-circle) and the columns of\n"
     "find --batch. --german gives the German names of the comuni that have one.\n"
     "With --batch, reads a point a line from FILE (standard input when it is\n"
     "missing or -), \"LAT LON\" or \"LAT,LON\", or two columns of a CSV file, and\n"
     "writes K rows a point (JSON Lines: one line with an array); a point that\n"
     "cannot be read gives one row with status \"invalid point\". A point whose\n"
     "nearest comune is more than 100 km away while the point read the other way\n"
     "round lies in Italy has status \"far\" (and one point alone says so on\n"
     "standard error). A comune whose records do not link up (the form says\n"
     "ERRORE NEI FILE!) has status \"damaged\".\n",
     nearOptions},
    {"search", commandSearch, "search [-d DIR] [--exact] TEXT",
     "Prints every name containing TEXT, or whose matching key contains its key,\n"
     "as the F2 listing numbers it: the number on its page, the name and the\n"
     "province code, tab-separated. With --exact only the names containing TEXT.\n"
     "Exit status 0 when some name matched, 1 when none did.\n"},
    {"map", commandMap,
     "map [-d DIR] [--keys KEYS] [--german] [--no-coast] [--texts FILE.tsv] -o FILE.png LAT "
     "LON",
     "Draws the F10 map around LAT LON (45:28:00 9:11:00, or decimal degrees such\n"
     "as 45.4667 9.1833) after the map keys in KEYS (Z X + - P D L C, and < > ^ v or\n"
     "{Left} {Right} {Up} {Down} for the arrows), with the German names when\n"
     "--german is given, and writes the 640x480 picture to FILE.png. The coast\n"
     "layer is drawn when DIR holds\n"
     "terrix.cst; --no-coast draws the classic picture: no coast layer (as without\n"
     "that file) and the small names as scaled strokes, not the small face. --texts also\n"
     "writes FILE.tsv: every text of the map in drawing order, one a line after a\n"
     "header, with its font, size, scale, anchor, width and the box of the pixels\n"
     "it set.\n"
     "FILE.png (and FILE.tsv) is created, or replaced when it is a regular file;\n"
     "anything else of that name (a device, a FIFO, a directory, a symbolic link)\n"
     "is refused and left as it is.\n"},
    {"screen", commandScreen, "screen [-d DIR] [--keys KEYS] -o FILE.png",
     "Runs the whole program on the keys in KEYS: typed text, with {F1} ... {F12},\n"
     "{Enter}, {Esc}, {Tab}, {BackTab}, {Up}, {Down}, {Left}, {Right}, {Ins}, {Del},\n"
     "{Home}, {End}, {PgUp}, {PgDn} and {Backspace} for the other keys, and\n"
     "{Click X,Y} for a click at pixel X,Y of the map. An Esc is added after KEYS,\n"
     "which ends the program: the text screen as it stood before that Esc is\n"
     "written to FILE.png (640x480).\n"
     "FILE.png is created, or replaced when it is a regular file;\n"
     "anything else of that name (a device, a FIFO, a directory, a symbolic link)\n"
     "is refused and left as it is.\n"},
};

constexpr const char* DataDirNote =
    "DIR is the directory of terrix.nom and terrix.coo: by default the current\n"
    "directory when it holds them, otherwise data/ beside the program (a build's\n"
    "build/data), otherwise the installed data directory.\n";

void printHelp() {
  std::printf("usage: terrix-data COMMAND [ARGS]   (terrix-data COMMAND --help for more)\n");
  std::printf("       terrix-data --help | --version\n\ncommands:\n");
  for (const CommandEntry& c : Commands) std::printf("  %s\n", c.synopsis);
  std::printf("\n%s", DataDirNote);
  std::printf(
      "\nEvery command takes --classic: the program as first made (find and search\n"
      "as with --exact, map as with --no-coast).\n");
  std::printf(
      "\nExit status: 0 done; 1 a fault found or nothing found; 64 a usage error;\n"
      "otherwise the I/O error number (2 a missing file, 5 access denied, 100 a\n"
      "read shorter than a record).\n");
}

void printCommandHelp(const CommandEntry& c) {
  std::printf("usage: terrix-data %s\n\n%s", c.synopsis, c.help);
  if (c.options != nullptr) std::fputs(optionListHelp(c.options()).c_str(), stdout);
  // build and build-coast write into DIR, the current directory by default
  const bool writes = std::strcmp(c.name, "build") == 0 || std::strcmp(c.name, "build-coast") == 0;
  if (!writes) std::printf("\n%s", DataDirNote);
}

// --classic, which every command takes: the program as first made. It
// stands for the switches of the command that give that: --exact for the
// name commands (find, find --batch, search), --no-coast for map; the
// others have nothing to change and take it as it is.
constexpr struct {
  const char* command;
  const char* flag;
} ClassicFlags[] = {
    {"find", "--exact"},
    {"search", "--exact"},
    {"map", "--no-coast"},
};

Args withClassic(const char* command, const Args& given) {
  Args args;
  bool classic = false;
  for (const std::string& a : given) {
    if (a == "--classic")
      classic = true;
    else
      args.push_back(a);
  }
  if (!classic) return args;
  for (const auto& f : ClassicFlags)
    if (std::strcmp(command, f.command) == 0 &&
        std::find(args.begin(), args.end(), f.flag) == args.end())
      args.insert(args.begin(), f.flag);
  return args;
}

bool asksForHelp(const Args& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

}  // namespace

namespace {

int runCommandLine(int argc, char** argv);

}  // namespace

// Every command's output is finished here: a write, flush or close of
// standard output that failed turns success into status 1 with a message.
int main(int argc, char** argv) {
  makeStandardDescriptorsSafe();  // before any data file can land on 0, 1 or 2
  setProgramName("terrix-data");
  return finishStandardOutput(runCommandLine(argc, argv));
}

namespace {

int runCommandLine(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "terrix-data: a command is needed (try terrix-data --help)\n");
    return ExitUsage;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    if (argc == 2) {
      printHelp();
      return 0;
    }
    for (const CommandEntry& c : Commands)
      if (argc == 3 && std::strcmp(argv[2], c.name) == 0) {
        printCommandHelp(c);
        return 0;
      }
    std::fprintf(stderr,
                 "terrix-data: %s: give nothing or the name of one command (try terrix-data "
                 "--help)\n",
                 name.c_str());
    return ExitUsage;
  }
  if (name == "--version") {
    if (argc != 2) {
      std::fprintf(stderr, "terrix-data: --version takes nothing after it\n");
      return ExitUsage;
    }
    std::printf("terrix-data %s\n", TERRIX_VERSION);
    return 0;
  }
  const Args args(argv + 2, argv + argc);
  for (const CommandEntry& c : Commands) {
    if (name != c.name) continue;
    if (asksForHelp(args)) {
      printCommandHelp(c);
      return 0;
    }
    return c.run(withClassic(c.name, args));
  }
  std::fprintf(stderr, "terrix-data: unknown command \"%.40s\" (try terrix-data --help)\n",
               name.c_str());
  return ExitUsage;
}

}  // namespace
