// openDataSet: the record files, then the keys, extension and coast files
// of one data directory, opened as every data file is and then proved, all
// together, to be the files its set file lists (data/data_file.h).
#include "query/dataset.h"

#include <unistd.h>

#include <utility>
#include <vector>

#include "base/fatal.h"
#include "data/data_file.h"
#include "query/nearest.h"
#include "query/suggest.h"

namespace {

// path opened as a data file (tryOpenDataFile): true, or false when it is
// not there and mayBeMissing; every other failure is fatal.
bool openOrFail(const std::string& path, int64_t maxBytes, bool mayBeMissing, DataFile& file) {
  const int code = tryOpenDataFile(path, maxBytes, file);
  if (code == 0) return true;
  if (code == IoFileNotFound && mayBeMissing) return false;
  fatalIoError(code, path.c_str(), "opening");
}

OpenedDataFile describe(const char* name, const DataFile& file, std::string_view bytes) {
  OpenedDataFile d;
  d.name = name;
  d.open = true;
  d.size = file.size;
  d.identity = file.identity;
  d.bytes = bytes;
  d.fd = file.fd;
  return d;
}

// One opening of dir into ds: every file asked for opened (fatal as
// dataset.h says), then all of them checked against one reading of the set
// file, and only then read as what they are. 0, or what verifyDataSet says
// (failedName the file at fault) with ds left to be dropped.
int openOnce(const std::string& dir, const DataSetRequest& request, DataSet& ds,
             std::string& failedName) {
  const std::string where = dir.empty() ? std::string(".") : dir;
  auto opened = [&](const char* name) {
    if (request.betweenOpens) request.betweenOpens(name);
  };
  std::vector<OpenedDataFile> files;
  DataFile file;
  auto record = [&](const char* name, int recordSize, int64_t maxBytes, bool mayBeMissing,
                    RecordFile& out) {
    const std::string path = dataFilePath(dir, name);
    if (!openOrFail(path, maxBytes, mayBeMissing, file)) return;
    const DataFile as = file;
    out = recordFileOf(file, path, recordSize);  // fatal on failure
    files.push_back(describe(name, as, out.bytes.view()));
    files.back().fd = -1;
    opened(name);
  };
  record(NamesFileName, NameRecordSize, recordFileLimit(NameRecordSize), false, ds.names);
  record(CoordsFileName, CoordRecordSize, recordFileLimit(CoordRecordSize), false, ds.coords);
  RecordFile keys;
  if (request.keys) record(KeysFileName, KeyRecordSize, MaxKeyRecords * KeyRecordSize, true, keys);
  MappedFile extension;
  bool extensionThere = false;
  const std::string extensionPath = dataFilePath(dir, ExtensionFileName);
  if (request.extension && openOrFail(extensionPath, MaxExtensionFileBytes, true, file)) {
    const DataFile as = file;
    extension = mapDataFile(file, extensionPath);  // fatal on failure
    files.push_back(describe(ExtensionFileName, as, extension.view()));
    files.back().fd = -1;
    extensionThere = true;
    opened(ExtensionFileName);
  }
  DataFile coast;  // one that cannot be opened is left out, as one that cannot be read
  if (request.coast &&
      tryOpenDataFile(dataFilePath(dir, CoastFileName), MaxCoastFileBytes, coast) == 0) {
    files.push_back(describe(CoastFileName, coast, {}));
    opened(CoastFileName);
  }

  bool present = false;
  std::vector<DataSetEntry> entries;
  int code = readDataSet(where, present, entries);
  if (code != 0) failedName = DataSetFileName;
  if (code == 0 && present) code = verifyDataSet(where, entries, files, failedName);
  if (code != 0) {
    if (coast.fd >= 0) ::close(coast.fd);
    return code;
  }

  ds.nameCount = ds.names.count;
  ds.coordCount = ds.coords.count;
  if (keys.open()) ds.keys = keysIndexOf(std::move(keys), ds.nameCount);  // fatal when foreign
  ds.hasKeys = ds.keys.available();
  if (extensionThere) {
    std::optional<uint32_t> namesCrc;  // proved to be the listed names file: its CRC is known
    for (const DataSetEntry& e : entries)
      if (e.name == NamesFileName) namesCrc = e.crc;
    ds.extension = extensionFileOf(std::move(extension), extensionPath, ds.names, namesCrc,
                                   ds.extensionFile, ds.extensionWhy);
  }
  if (coast.fd >= 0) ds.hasCoast = coastFileOf(coast, ds.coast);
  return 0;
}

}  // namespace

// The set file is read once, after every file is open: a build that
// switched the set meanwhile shows as a mismatch, and the directory is
// opened once more before it is refused.
DataSet openDataSet(const std::string& dir, const DataSetRequest& request) {
  for (int attempt = 0;; ++attempt) {
    DataSet ds;
    ds.dir = dir;
    std::string failedName;
    const int code = openOnce(dir, request, ds, failedName);
    if (code == 0) {
      if (request.nearest) ds.nearest = readNearestIndex(ds);  // every coordinate record, once
      if (request.suggestions) ds.suggestions = readSuggestionIndex(ds);  // every key, once
      return ds;
    }
    if (code == IoMixedSet && attempt == 0) continue;  // switched meanwhile: once more
    fatalIoError(code, dataFilePath(dir, failedName.c_str()).c_str(), "opening");
  }
}

void closeDataSet(DataSet& ds) {
  ds = DataSet{};
}
