// terrix-data dump [-d DIR]: every name record with its coordinate record, as
// UTF-8 tab-separated text with a header, in names-file order.
#include <cstdio>

#include "apps/terrix-data/commands.h"
#include "data/checker.h"

int commandDump(const Args& given) {
  Args args = given;
  std::string dir;
  if (!takeDataDirOption("dump", args, dir)) return ExitUsage;
  if (!args.empty())
    return usageError("dump", "unexpected argument \"" + args[0].substr(0, 40) + "\"");
  std::string nom, coo, error;
  if (const int code = readRecordFiles(dir, nom, coo, error); code != 0) {
    std::fprintf(stderr, "terrix-data: dump: %s\n", error.c_str());
    return code;  // as the program's fatal error: 2 missing, 101 not a regular file ...
  }
  std::string out;
  dumpRecordBytes(nom, coo, out);
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "terrix-data: dump: cannot write the output\n");
    return 1;
  }
  return 0;
}
