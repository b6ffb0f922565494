// The scratch directory and the whole-file helpers of the tests.
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

// Ties a directory's life to an object and moves whole files as raw bytes; an empty path tells the
// destructor that nothing was made.
ScratchDir::ScratchDir() {
  std::string pattern = ::testing::TempDir() + "terrix-XXXXXX";
  // mkdtemp fills in the six X's in place, so it needs the string's own writable buffer.
  if (mkdtemp(pattern.data()) != nullptr)
    path = pattern;
  else
    ADD_FAILURE() << "cannot make a scratch directory like " << pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;  // a test may have taken the permissions away
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error still shows in fail() below.
  out.close();
  EXPECT_FALSE(out.fail()) << "cannot write " << path;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
