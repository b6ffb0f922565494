// Writing the files of the data directory as one set: all of them or none.
//
// The new files are written and synced in a fresh temporary directory inside
// the data directory, with a new set file (terrix.set, data_file.h) that
// lists every file of the set with its size and CRC-32. Then each goes into
// place by one rename, the set file first, after a hard link has kept the
// file it replaces. Any failure before the data directory is synced puts
// every replaced file back (and removes the ones that had none), so the
// directory holds the old set; success leaves the new set. Only a kill in
// the few renames of the switch can leave files of both builds side by side,
// and then the new set file is already in place: readers refuse the files
// that do not match it, and the next build replaces them. The temporary
// directory goes in every case but a kill; the next build in the directory
// removes what a killed one left. Builds of one directory wait for each
// other (a lock on the directory itself, so no lock file is left).
//
// Files of the directory that are not written keep their entries in the set
// file, so a file can be rebuilt on its own and stay part of the set.
#pragma once

#include <string>
#include <vector>

#include "base/interrupt.h"  // InterruptGuard, for the writers of the set

struct DataSetFile {
  std::string name;   // plain file name in the data directory
  std::string bytes;  // its whole new content
};

// Replaces dir's files by the given ones as one set (dir is created when
// missing, and removed again when the write fails). Returns true, or false
// with error saying what failed and what the directory holds.
bool writeDataSet(const std::string& dir, const std::vector<DataSetFile>& files,
                  std::string& error);

// What killed builds left in dir (their temporary directories, and the
// temporaries of older builders), removed unless a build is at work there;
// writeDataSet does this first.
void removeDataSetLeftovers(const std::string& dir);
