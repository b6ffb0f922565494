// terrix-data build TABLE [-d DIR] [--aliases FILE]: the table of comuni ->
// DIR/terrix.nom, DIR/terrix.coo, the keys file DIR/terrix.key and their set
// file DIR/terrix.set, all or nothing.
//
// The common names of the keys file come from FILE, or else from
// aliases.tsv beside TABLE when there is one; the former names and comuni
// of terrix.ext from former.tsv beside TABLE when there is one.
#include <unistd.h>

#include <cstdio>

#include "apps/terrix-data/commands.h"
#include "base/interrupt.h"
#include "data/builder.h"
#include "query/keys_build.h"

namespace {

constexpr const char* CommonNamesFileName = "aliases.tsv";
constexpr const char* FormerNamesFileName = "former.tsv";

// The file of that name in the directory of table, when it is there.
std::string fileBeside(const std::string& table, const char* name) {
  const std::size_t slash = table.rfind('/');
  const std::string path =
      (slash == std::string::npos ? std::string() : table.substr(0, slash + 1)) + name;
  return ::access(path.c_str(), F_OK) == 0 ? path : std::string();
}

}  // namespace

int commandBuild(const CommandLine& line) {
  const std::string dir = line.value("-d", ".");  // written where it runs
  const Args& args = line.operands;
  const std::string aliases =
      line.has("--aliases") ? line.value("--aliases") : fileBeside(args[0], CommonNamesFileName);
  std::string error;
  int32_t count = 0;
  int status = buildDataFiles(args[0], dir, error, &count, keysFileMaker(aliases),
                              fileBeside(args[0], FormerNamesFileName));
  if (status != 0) {
    std::fprintf(stderr, "terrix-data: build: %s\n", error.c_str());
    endByNotedSignal();  // cleaned up after SIGTERM and the like: now end by it
    return status;
  }
  if (!error.empty()) std::fprintf(stderr, "terrix-data: build: %s\n", error.c_str());
  std::printf("terrix-data: wrote %d name records and %d coordinate records to %s\n", count, count,
              dir.c_str());
  return 0;
}
