// terrix-data dump [-d DIR] [--about]: every name record with its coordinate
// record, as UTF-8 tab-separated text with a header, in names-file order.
// --about puts before it, as lines starting with '#', where the population
// figures come from: the records' units of 50 and, with terrix.ext, the
// source and date of its exact figures with the number of names of each.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "apps/terrix-data/commands.h"
#include "data/checker.h"
#include "data/extension_file.h"

namespace {

std::string aboutLines(const std::string& dir, const std::string& nom) {
  std::string out = "# population: inhabitants / 50, rounded (terrix.coo)\n";
  std::ifstream in(dir + "/" + ExtensionFileName, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string ext = bytes.str();
  std::vector<std::string> faults;
  if (!in || checkExtensionBytes(ext, nom, faults, 1) != 0)
    return out + "# exact figures: none (no sound " + ExtensionFileName + ")\n";
  std::map<std::string, int> sources;  // "ISTAT 2021-01-01" -> names
  for (uint32_t i = 0; i < nom.size() / NameRecordSize; ++i)
    if (const std::optional<ExtensionEntry> e = decodeExtensionEntry(ext, i))
      ++sources[e->populationSource.empty() ? "unknown source"
                                            : e->populationSource + " " + e->populationDate];
  for (const auto& [source, names] : sources)
    out += "# exact figures (" + std::string(ExtensionFileName) + "): " + source + ", " +
           std::to_string(names) + " names\n";
  return out;
}

}  // namespace

int commandDump(const CommandLine& line) {
  const std::string dir = dataDirOf(line);
  const bool about = line.has("--about");
  std::string nom, coo, error;
  if (const int code = readRecordFiles(dir, nom, coo, error); code != 0) {
    std::fprintf(stderr, "terrix-data: dump: %s\n", error.c_str());
    return code;  // as the program's fatal error: 2 missing, 101 not a regular file ...
  }
  std::string out = about ? aboutLines(dir, nom) : std::string();
  dumpRecordBytes(nom, coo, out);
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "terrix-data: dump: cannot write the output\n");
    return 1;
  }
  return 0;
}
