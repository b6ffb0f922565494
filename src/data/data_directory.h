// Where the programs find their data files: the current directory, else the
// installed data directory (beside the program, else the configured prefix).
#pragma once

#include <string>

// Where the data files are: the current directory when it holds terrix.nom,
// otherwise the installed data directory when that holds it, otherwise the
// current directory (so the missing-file report names it).
std::string findDataDirectory(const char* installedDataDir);

// The installed data directory: beside the running program at dataFromBin
// (a path relative to the program's directory, so an installation can be
// moved) when that holds terrix.nom, otherwise configuredDir.
std::string installedDataDirectory(const char* dataFromBin, const char* configuredDir);

// The data directory of an installed program: findDataDirectory over the
// installed data directory of this build (beside the program, else the
// configured prefix).
std::string programDataDirectory();
