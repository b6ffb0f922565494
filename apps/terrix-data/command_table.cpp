// The commands of terrix-data: for each its declaration (forms, options,
// operands), what its help says, and the function that runs it. main parses
// every command line and writes every --help from this table alone.
#include "apps/terrix-data/commands.h"

namespace {

// -d in the commands that read the data, and in those that write it.
const OptionDecl ReadDir = {"-d", "DIR", "the data directory (below)", "-d needs a directory"};
// Kept apart from ReadDir because the defaults differ: commandBuild and commandBuildCoast fall
// back to "." through line.value("-d", "."), while commandCheck asks dataDirOf. The text here only
// describes that default and does not set it, so a new default has to be changed in the two
// handlers and in these words together.
const OptionDecl WriteDir = {"-d", "DIR", "the directory written (default: the current one)",
                             "-d needs a directory"};

const char* const FindHelp =
    "Looks NAME up as F1 does and prints what the form then shows (today's\n"
    "population and place line when DIR has terrix.ext), as labelled lines, a\n"
    "block for each comune when NAME leads to several; with --form, the form\n"
    "fields the lookup wrote, one a line: the field number, a tab and the text.\n"
    "With --exact only the stored name, without the keys file, and the records'\n"
    "facts, as the program first made showed them. Exit status 0 when found, 1\n"
    "when not.\n"
    "\n"
    "With --batch, looks up every name of FILE (standard input when it is missing\n"
    "or -), one a line, or one a record of a CSV file with --column, and writes one\n"
    "row for every row read, in order: the input (the query, or every column of\n"
    "the CSV), then status (found, ambiguous, missing, province mismatch, cap\n"
    "mismatch, former, suggested, or damaged where the form says ERRORE NEI FILE!),\n"
    "the number of candidates and, for each, name, istat_name, istat, kind,\n"
    "province_code, province, current_province_code, current_province, region,\n"
    "latitude, longitude, latitude_dms, longitude_dms, population, today's facts\n"
    "and accented_name (name in capitals with their accents: CANT\u00D9), then\n"
    "former_name and former_end_year (for a candidate a former name or comune led\n"
    "to: that name and the year it ended; JSON Lines: \"former\"). Several\n"
    "candidates: each column holds their values separated by |. The ISTAT columns\n"
    "and the exact population come from DIR/terrix.ext and are empty without it.\n"
    "Exit status 0 when every row was answered.\n";

const char* const NearHelp =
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
    "ERRORE NEI FILE!) has status \"damaged\".\n";

// The options near takes for one point and for a batch.
const OptionDecl NearCount = {"-n", "K", "how many comuni, 1 to 1000"};
// The nullptr in place of a value name makes this a switch, so the argument after it is not taken
// as its value: in "--german 45.4642 9.19" both numbers stay operands. map declares a --german of
// its own, with a shorter text.
const OptionDecl NearGerman = {"--german", nullptr, "the German names of the comuni that have one"};
// Used by both forms of near. The format names are spelled out here and once more in the --format
// entry of find --batch, which also explains them; a format added to one text has to be added to
// the other, or the two helps will disagree.
const OptionDecl NearFormat = {"--format", "tsv|csv|jsonl", "the output, as for find --batch"};
// Stands in the option lists of both forms of near, so a command line for one point may carry it
// as well. The number ends up in a choice such as batchJobs makes: a count above 0 is used as it
// is, and otherwise defaultBatchJobs() decides.
const OptionDecl NearJobs = {"--jobs", "N", "with --batch, the threads, as for find --batch"};

// An entry holds the name, the help, the forms and the function to run. find and near have two
// forms, the second with the mode --batch. The operand limits are preconditions of the handlers:
// commandBuild and commandBuildCoast read args[0] without a check, so minOperands must stay 1
// there. near and map set negativeNumbersArePositional because a latitude or longitude such as
// -0.5 would otherwise pass for an unknown option. Designated members have to follow the order of
// their declaration, and those left out keep their defaults. The last member, true, is given for
// build and build-coast alone.
std::vector<CommandEntry> commandTable() {
  return {
      {{"build",
        "Reads TABLE, a UTF-8 tab-separated table of comuni with the header\n"
        "  istat name kind province region latitude longitude population\n"
        "and writes DIR/terrix.nom, DIR/terrix.coo and the keys file DIR/terrix.key\n"
        "(DIR: the current directory unless -d is given). The keys file holds the\n"
        "matching key of every name and of the common names of FILE, by default\n"
        "aliases.tsv beside TABLE when there is one: a table with the header\n"
        "  alias istat language reason\n"
        "(language it or de for a comune with two names, else empty). A bad line\n"
        "stops the build with its line number, and nothing is written then.\n",
        {{.operands = "TABLE",
          .minOperands = 1,
          .maxOperands = 1,
          .fewer = "give the TABLE to read",
          .more = "give one TABLE only",
          .options = {WriteDir,
                      {"--aliases", "FILE",
                       "the table of common names (default: aliases.tsv\n"
                       "beside TABLE, when there is one)",
                       "--aliases needs a file"}}}}},
       commandBuild,
       true},
      {{"build-coast",
        "Reads TEXT, the coast, lakes and national borders as text (data/coast/coast.txt:\n"
        "a line KIND LON LAT starts each polyline, KIND one of coast, lake, island,\n"
        "border; then one line DLON DLAT for each further point, in whole arc-seconds\n"
        "east of 5 E and north of 35 N) and writes DIR/terrix.cst, the map's coast\n"
        "layer (DIR: the current directory unless -d is given). A bad line stops the\n"
        "build with its line number.\n",
        {{.operands = "TEXT",
          .minOperands = 1,
          .maxOperands = 1,
          .fewer = "give the TEXT to read",
          .more = "give one TEXT only",
          .options = {WriteDir}}}},
       commandBuildCoast,
       true},
      {{"check",
        "Verifies every invariant of the record files, and of the keys file when\n"
        "there is one, and prints each fault with its record number, then a summary\n"
        "line; then the same for DIR/terrix.cst when it is there. Exit status 1 when\n"
        "there is any fault.\n",
        {{.options = {ReadDir}}}},
       commandCheck},
      {{"dump",
        "Prints every name record with its coordinate record as UTF-8 tab-separated\n"
        "text with a header, in the order of the names file. --about first says, on\n"
        "lines starting with '#', where the population figures come from.\n",
        {{.options = {ReadDir,
                      {"--about", nullptr, "first where the population figures come from"}}}}},
       commandDump},
      {{"keys",
        "Prints the keys file as UTF-8 tab-separated text with a header, in its\n"
        "sorted order: each key, the name record it leads to with its province code,\n"
        "and where it comes from (name, common, spelling). With --collisions only\n"
        "the keys that lead to more than one comune.\n",
        {{.options = {ReadDir,
                      {"--collisions", nullptr,
                       "only the keys that lead to more than one comune"}}}}},
       commandKeys},
      {{"find",
        FindHelp,
        {{.operands = "NAME",
          .minOperands = 1,
          .maxOperands = 1,
          .fewer = "give the NAME to look up",
          .more = "give one NAME only; quote a name with blanks",
          .options = {ReadDir,
                      {"--form", nullptr, "the form fields the lookup wrote, not labelled lines"},
                      {"--exact", nullptr, "stored names only, without the keys file"}}},
         {.mode = "--batch",
          .modeHelp = "every name of FILE, or of standard input, a row each",
          .operands = "[FILE]",
          .maxOperands = 1,
          .more = "--batch reads one FILE (or standard input)",
          .options =
              {
                  ReadDir,
                  {"--column", "NAME", "read CSV (RFC 4180) and take the names from column NAME"},
                  {"--province-column", "NAME",
                   "a province code (the records' MI or today's MB) that\n"
                   "narrows twin names and flags a comune elsewhere"},
                  {"--code-column", "NAME",
                   "read CSV and take ISTAT or cadastral codes (058091,\n"
                   "H501) from column NAME; a row without one is looked up\n"
                   "by its --column name"},
                  {"--cap-column", "NAME",
                   "a CAP that narrows twin names and flags a comune it\n"
                   "does not serve (cap mismatch)"},
                  {"--delimiter", "C", "the CSV's field separator (default ,; tab for tabs)"},
                  {"--exact", nullptr, "stored names only, without the keys file"},
                  {"--no-suggestions", nullptr,
                   "a name that finds nothing stays missing: no names\n"
                   "suggested for it, no score column"},
                  {"--jobs", "N",
                   "answer on N threads (default: one for each core); the\n"
                   "output is the same, in input order"},
                  {"--format", "tsv|csv|jsonl",
                   "the output: TSV (default), CSV, or JSON Lines with\n"
                   "the candidates as an array of objects"},
                  {"-o", "FILE",
                   "write the rows to FILE (created, or replaced when a\n"
                   "regular file) once the run has succeeded: a failed\n"
                   "run leaves no file behind"},
              }}}},
       commandFind},
      {{"near",
        NearHelp,
        {{.operands = "LAT LON",
          .minOperands = 2,
          .maxOperands = 2,
          .fewer = "give LAT and LON (or --batch)",
          .more = "give LAT and LON (or --batch)",
          .options = {ReadDir, NearCount, NearGerman, NearFormat, NearJobs},
          .negativeNumbersArePositional = true},
         {.mode = "--batch",
          .modeHelp = "every point of FILE, or of standard input",
          .operands = "[FILE]",
          .maxOperands = 1,
          .more = "--batch reads one FILE (or standard input)",
          .options = {ReadDir,
                      NearCount,
                      NearGerman,
                      {"--lat-column", "NAME", "read CSV and take the latitudes from column NAME"},
                      {"--lon-column", "NAME", "and the longitudes from column NAME"},
                      {"--delimiter", "C",
                       "the CSV's field separator (a decimal comma is read\n"
                       "when it is not a comma)"},
                      NearFormat,
                      NearJobs,
                      {"-o", "FILE", "with --batch, the output file, as for find --batch"}},
          .negativeNumbersArePositional = true}}},
       commandNear},
      {{"search",
        "Prints every name containing TEXT, or whose matching key contains its key,\n"
        "as the F2 listing numbers it: the number on its page, the name and the\n"
        "province code, tab-separated. With --exact only the names containing TEXT.\n"
        "Exit status 0 when some name matched, 1 when none did.\n",
        {{.operands = "TEXT",
          .minOperands = 1,
          .maxOperands = 1,
          .fewer = "give the TEXT to look for",
          .more = "give one TEXT only; quote a text with blanks",
          .options = {ReadDir, {"--exact", nullptr, "stored names only, without the keys file"}}}}},
       commandSearch},
      {{"map",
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
        "is refused and left as it is.\n",
        {{.operands = "LAT LON",
          .minOperands = 2,
          .maxOperands = 2,
          .fewer = "give LAT and LON",
          .more = "give LAT and LON",
          .options = {ReadDir,
                      {"--keys", "KEYS", "the map keys to run first", "--keys needs the keys"},
                      {"--german", nullptr, "the German names"},
                      {"--no-coast", nullptr, "the classic picture"},
                      {"--texts", "FILE.tsv", "also every text of the map, with its box",
                       "--texts needs a file name"},
                      {"-o", "FILE.png", "the picture to write", "-o needs a file name", true}},
          .negativeNumbersArePositional = true}}},
       commandMap},
      {{"screen",
        "Runs the whole program on the keys in KEYS: typed text, with {F1} ... {F12},\n"
        "{Enter}, {Esc}, {Tab}, {BackTab}, {Up}, {Down}, {Left}, {Right}, {Ins}, {Del},\n"
        "{Home}, {End}, {PgUp}, {PgDn} and {Backspace} for the other keys, and\n"
        "{Click X,Y} for a click at pixel X,Y of the map. An Esc is added after KEYS,\n"
        "which ends the program: the text screen as it stood before that Esc is\n"
        "written to FILE.png (640x480).\n"
        "FILE.png is created, or replaced when it is a regular file;\n"
        "anything else of that name (a device, a FIFO, a directory, a symbolic link)\n"
        "is refused and left as it is.\n",
        {{.options = {ReadDir,
                      {"--keys", "KEYS", "the keys to run", "--keys needs the keys"},
                      {"-o", "FILE.png", "the picture to write", "-o needs a file name", true}}}}},
       commandScreen},
  };
}

}  // namespace

// Options that hold for the whole program are declared once here instead of in every entry of
// commandTable, in the same CommandDecl type, so the same code can handle both. --classic stands
// for options that the commands also declare themselves: --exact in find and search, --no-coast in
// map. If one of those is renamed or changes its meaning, this text has to follow. --help and -h
// are two separate entries because a declaration has room for one name only; code that looks for a
// request for help has to test both.
const CommandDecl& everyCommandOptions() {
  static const CommandDecl options = {
      "",
      "",
      {{.options = {{"--classic", nullptr,
                     "the program as first made (find and search as with\n"
                     "--exact, map as with --no-coast)"},
                    {"--help", nullptr, "what the command does, and its options"},
                    {"-h", nullptr, "the same"}}}}};
  // The object is static, so the reference stays good after the return, and later calls give the
  // same object.
  return options;
}

// The order of the entries is the order written in commandTable, and a caller that looks a command
// up by name has to search for it, as a vector has no index by name. A new command needs its entry
// there and a handler such as commandCheck, which takes the parsed CommandLine and returns the
// exit status. Pointers and references to entries stay valid while the program runs, since the
// vector is const and never grows.
const std::vector<CommandEntry>& terrixDataCommands() {
  // Built by the first call and kept. commandTable makes a new vector, with copies of the shared
  // options such as WriteDir, each time it runs, so it is called from here only. The language
  // makes this initialisation happen once even when several threads arrive together.
  static const std::vector<CommandEntry> commands = commandTable();
  return commands;
}
