// Where the programs find their data files: the current directory, else
// beside the program (the installed share/terrix, or a build's data/), else
// the configured prefix; and what to say when none of them holds any.
#pragma once

#include <string>
#include <vector>

// Where the data files are: the current directory when it holds terrix.nom,
// otherwise the installed data directory when that holds it, otherwise the
// current directory (so the missing-file report names it).
std::string findDataDirectory(const char* installedDataDir);

// The same over several fallbacks, tried in order after the current
// directory.
std::string findDataDirectoryAmong(const std::vector<std::string>& fallbacks);

// The installed data directory: beside the running program at dataFromBin
// (a path relative to the program's directory, so an installation can be
// moved) when that holds terrix.nom, otherwise configuredDir.
std::string installedDataDirectory(const char* dataFromBin, const char* configuredDir);

// The directories a program of this build looks in after the current one:
// beside it at the installed relative path (../share/terrix), data/ beside
// it (a build tree: build/terrix and build/data), the configured prefix.
std::vector<std::string> programDataFallbacks();

// The data directory of a program: findDataDirectoryAmong its fallbacks.
std::string programDataDirectory();

// Whether dir holds a terrix.nom (any entry of that name).
bool holdsDataFiles(const std::string& dir);

// How a program is told where its data files are besides the places it
// looks in: by nothing else (terrix), or by its -d DIR option too
// (terrix-data).
enum class DataDirectoryOption { None, Named };

// For a program about to open dir: when dir holds no terrix.nom, writes the
// fatal I/O error report of the missing file and, on a second line, where
// the program looked and what to do, then ends with status 2 (the missing
// file's error number). Otherwise nothing.
void refuseMissingDataDirectory(const std::string& dir,
                                DataDirectoryOption option = DataDirectoryOption::None);
