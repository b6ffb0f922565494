// Randomly damaged copies of the real record files through the real
// `terrix-data`: check, dump, find, search and map must end with one of
// their own exit statuses, never by a signal, a hang or a read outside a
// file (fatal error 100).
//
// The damage is drawn from fixed seeds, so every run tries the same copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "data/records.h"
#include "reliability_fixture.h"

namespace {

const std::string DataTool = TERRIX_BINARY_DIR "/terrix-data";
constexpr int Copies = 30;

using Random = std::mt19937;

std::size_t below(Random& r, std::size_t n) {
  return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(r);
}

// One kind of damage, done to one file's bytes; says what it did.
std::string damage(Random& r, std::string& bytes) {
  const std::size_t size = bytes.size();
  switch (below(r, 7)) {
    case 0: {  // bytes turned here and there
      const std::size_t n = 1 + below(r, 64);
      for (std::size_t i = 0; i < n && size > 0; ++i)
        bytes[below(r, size)] ^= static_cast<char>(1 + below(r, 255));
      return std::to_string(n) + " bytes turned";
    }
    case 1: {  // cut short, often inside a record
      const std::size_t at = below(r, size + 1);
      bytes.resize(at);
      return "cut at " + std::to_string(at);
    }
    case 2: {  // a block of noise
      const std::size_t at = below(r, size), n = std::min(size - at, 1 + below(r, 4096));
      for (std::size_t i = 0; i < n; ++i) bytes[at + i] = static_cast<char>(below(r, 256));
      return std::to_string(n) + " bytes of noise at " + std::to_string(at);
    }
    case 3: {  // a block of zeros (descrambled: every field a key value)
      const std::size_t at = below(r, size), n = std::min(size - at, 1 + below(r, 4096));
      std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, '\0');
      return std::to_string(n) + " zeros at " + std::to_string(at);
    }
    case 4: {  // a block moved by a few bytes: records out of step
      const std::size_t at = below(r, size), shift = 1 + below(r, 39);
      bytes.insert(at, std::string(shift, '\x55'));
      return std::to_string(shift) + " bytes inserted at " + std::to_string(at);
    }
    case 5: {  // garbage after the end
      const std::size_t n = 1 + below(r, 100);
      for (std::size_t i = 0; i < n; ++i) bytes += static_cast<char>(below(r, 256));
      return std::to_string(n) + " bytes appended";
    }
    default:
      bytes.clear();
      return "emptied";
  }
}

struct Command {
  const char* what;
  std::vector<std::string> args;  // after "-d DIR" is added in front
  std::set<int> statuses;         // the exits this command may end with
};

TEST(DamagedRealFiles, TerrixDataNeverDiesOfASignal) {
  ASSERT_TRUE(builtDataFilesPresent());
  const std::string nom = readFile(dataFilePath(builtDataDir(), NamesFileName));
  const std::string coo = readFile(dataFilePath(builtDataDir(), CoordsFileName));
  ASSERT_EQ(nom.size() % NameRecordSize, 0u);
  ASSERT_GT(nom.size(), 8000u * NameRecordSize) << "the real files are not built";
  ScratchDir dir;
  const std::string png = dir.file("map.png");
  const std::vector<Command> commands = {
      {"check", {"check"}, {0, 1}},
      {"dump", {"dump"}, {0}},
      {"find", {"find", "Roma"}, {0, 1}},
      {"find German", {"find", "--form", "Bozen"}, {0, 1}},
      {"search", {"search", "san"}, {0, 1}},
      {"map", {"map", "--keys", "XZ+P<>^v", "-o", png, "41:54:00", "12:29:00"}, {0}},
      {"map German", {"map", "--german", "--keys", "XXXX", "-o", png, "46.5", "11.35"}, {0}},
  };
  for (int copy = 0; copy < Copies; ++copy) {
    Random r(static_cast<Random::result_type>(1000 + copy));
    std::string damagedNom = nom, damagedCoo = coo, what;
    const std::size_t target = below(r, 3);  // names, coordinates, or both
    if (target != 1) what += "terrix.nom: " + damage(r, damagedNom) + "; ";
    if (target != 0) what += "terrix.coo: " + damage(r, damagedCoo);
    writeRecordFiles(dir.path, damagedNom, damagedCoo);
    for (const Command& c : commands) {
      std::vector<std::string> args = c.args;
      args.insert(args.begin() + 1, {"-d", dir.path});
      const RunResult run = runProgram(DataTool, args, 60);
      SCOPED_TRACE("copy " + std::to_string(copy) + " (" + what + "), " + c.what);
      EXPECT_FALSE(run.signalled) << "signal " << run.signal << "\n" << run.output.substr(0, 2000);
      EXPECT_FALSE(run.timedOut);
      EXPECT_NE(run.exitStatus, IoShortRead) << run.output.substr(0, 2000);
      EXPECT_TRUE(c.statuses.count(run.exitStatus)) << "exit " << run.exitStatus << "\n"
                                                    << run.output.substr(0, 2000);
    }
  }
}

}  // namespace
