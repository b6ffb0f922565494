// terrix-data keys [-d DIR] [--collisions]: the keys file as UTF-8
// tab-separated text, in its sorted order: each key with the name record it
// leads to and where it comes from. With --collisions only the keys that
// lead to more than one comune.
#include <cstdio>

#include "apps/terrix-data/commands.h"
#include "base/fatal.h"
#include "data/checker.h"
#include "data/data_file.h"
#include "data/records.h"
#include "query/keys_build.h"
#include "query/keys_file.h"

int commandKeys(const CommandLine& line) {
  const std::string dir = dataDirOf(line);
  const bool collisions = line.has("--collisions");
  std::string nom, coo, keys, error;
  if (const int code = readRecordFiles(dir, nom, coo, error); code != 0) {
    std::fprintf(stderr, "terrix-data: keys: %s\n", error.c_str());
    return code;
  }
  const std::string keysPath = dataFilePath(dir, KeysFileName);
  if (const int code = readDataFile(keysPath, MaxKeyRecords * KeyRecordSize, keys); code != 0) {
    std::fprintf(stderr, "terrix-data: keys: %s: %s\n", keysPath.c_str(), ioErrorText(code));
    return code;
  }
  CheckReport report;
  checkKeysBytes(keys, nom, report, 1);
  if (report.faultCount != 0) {
    std::fprintf(stderr, "terrix-data: keys: %s (terrix-data check lists every fault)\n",
                 report.faults.front().c_str());
    return 1;
  }
  std::string out;
  dumpKeysBytes(keys, nom, coo, collisions, out);
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "terrix-data: keys: cannot write the output\n");
    return 1;
  }
  return 0;
}
