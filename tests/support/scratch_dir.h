// ScratchDir: a fresh directory for one test, removed with everything in it
// when the test is done; and whole-file reads and writes of bytes.
#pragma once

#include <string>

struct ScratchDir {
  // A new empty directory under the test temporary directory. When none
  // can be made the test fails and path stays empty.
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string file(const std::string& name) const { return path + "/" + name; }

  std::string path;
};

// Writes bytes as the whole content of the file at path (created or
// truncated); the test fails when the file cannot be written.
void writeFile(const std::string& path, const std::string& bytes);
// The whole content of the file at path; empty when it cannot be read.
std::string readFile(const std::string& path);
