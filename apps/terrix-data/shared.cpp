// What several terrix-data commands share: the -d option, a typed name on
// the command line, and the program's start-up on a memory console.
#include <cstdio>

#include "apps/terrix-data/commands.h"
#include "base/cp437.h"
#include "commands/main_form.h"
#include "data/records.h"
#include "forms/form.h"

bool takeDataDirOption(Args& args, std::string& dir) {
  dir = ".";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-d") {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "terrix-data: -d needs a directory\n");
        return false;
      }
      dir = args[i + 1];
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
      --i;
    }
  }
  return true;
}

// The typed name as code page 437, or an error line and false.
bool nameArgument(const char* command, const std::string& utf8, std::string& cp437) {
  char32_t bad = 0;
  auto converted = utf8ToCp437(utf8, &bad);
  if (!converted) {
    if (bad != 0)
      std::fprintf(stderr, "terrix-data: %s: U+%04X has no code-page-437 character\n", command,
                   static_cast<unsigned>(bad));
    else
      std::fprintf(stderr, "terrix-data: %s: the text is not valid UTF-8\n", command);
    return false;
  }
  if (converted->size() > RecordNameLength) {
    std::fprintf(stderr, "terrix-data: %s: longer than the %d characters of the name field\n",
                 command, RecordNameLength);
    return false;
  }
  cp437 = *converted;
  return true;
}

void openDataFiles(const std::string& dir) {
  openNamesFile(dataFilePath(dir, NamesFileName));  // fatal when missing
  openCoordsFile(dataFilePath(dir, CoordsFileName));
}

void startOnMemoryConsole(MemoryConsole& console, const std::string& dir) {
  ActiveConsole = &console;
  prepareMainForm();
  openDataFiles(dir);
}
