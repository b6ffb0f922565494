// DataSet: everything opened from one data directory, and openDataSet, the
// one way every program and test opens it.
//
// A DataSet holds the record files (terrix.nom, terrix.coo), the keys file
// of the name matching (terrix.key, optional), the extension file
// (terrix.ext, optional) and the coast file (terrix.cst, optional). It is
// immutable once opened and safe to read from many threads: reads return
// values and keep no position or current record inside it; the reads a
// caller wants counted go into a counter the caller owns.
//
// Conventions of the query core:
//   - an operation that reads the data takes `const DataSet& ds` as its
//     first parameter;
//   - interactive operations take the interactive state as `UiContext& ui`
//     (or the part of it their layer knows, map/ui_context.h) after it;
//   - answers are values (Municipality, Resolution, Neighbour ...).
// Not to be confused with data/data_set.h, which writes the files of a
// directory as one set, and the set file terrix.set (data/data_file.h)
// that lists them: openDataSet checks the files against that set file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "data/coast_file.h"
#include "data/extension_file.h"
#include "data/records.h"
#include "query/keys_file.h"
#include "query/nearest_index.h"
#include "query/suggest.h"

// Which of the optional files to open beside the two record files.
struct DataSetRequest {
  bool keys = true;          // terrix.key, when there is one: else exact names only
  bool extension = false;    // terrix.ext, when there is one (the data tools' columns)
  bool coast = false;        // terrix.cst, when there is one and usable (the map's layer)
  bool nearest = false;      // the nearest-comune index, built from terrix.coo (about 2 ms)
  bool suggestions = false;  // the index of suggestions for misspellings, from terrix.key
  // Called with each file's name once it is open, before the set is proved:
  // for tests that change the directory between two opens.
  std::function<void(const char* name)> betweenOpens = nullptr;
};

// Move-only (it owns the mappings and the coast file's descriptor); the
// files close when it goes. The counts and flags are those of the files,
// set once at the opening.
struct DataSet {
  std::string dir;              // as given; "" is the current directory
  RecordFile names;             // terrix.nom
  RecordFile coords;            // terrix.coo
  KeysIndex keys;               // terrix.key; not available without one, or when not asked for
  ExtensionFile extensionFile;  // terrix.ext; open only when extension is Open
  CoastFile coast;              // terrix.cst; open only when hasCoast
  int32_t nameCount = 0;        // names.count
  int32_t coordCount = 0;       // coords.count
  bool hasKeys = false;         // keys.available()
  ExtensionState extension = ExtensionState::Absent;
  std::string extensionWhy;     // why it was refused, when it was
  bool hasCoast = false;        // coast.open()
  NearestIndex nearest;         // built at open when asked (nearest.built), read-only after
  SuggestionIndex suggestions;  // built at open when asked and there are keys, read-only after
};

// Opens the files of dir, in this order: the names file, the coordinates
// file, then the optional ones request asks for; then proves all of them
// against one reading of the set file, when there is one
// (verifyDataSet): every file opened is the one listed, every listed file
// is there (asked for or not), every member name there is listed. When they
// do not match, all is dropped and opened once more (a build may have
// switched the set meanwhile) before it is refused. Every failure of a
// record file, the keys file or the set is fatal (fatalIoError: 2 missing,
// 5 unreadable, 101 not a regular file, 102 more than MaxRecordCount
// records, 103 not of the build the directory's set file names, a listed
// file missing, or a file of the set there unlisted); an extension file
// that does not belong to the names file is only refused (extension,
// extensionWhy), a coast file that cannot be read as one only left out.
DataSet openDataSet(const std::string& dir, const DataSetRequest& request = {});

// Closes what openDataSet opened (as the data set going out of scope does);
// ds is empty afterwards.
void closeDataSet(DataSet& ds);
