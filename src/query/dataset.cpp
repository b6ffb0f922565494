// openDataSet: the record files, then the keys, extension and coast files
// of one data directory, checked as every data file is (data/data_file.h).
#include "query/dataset.h"

#include "data/coast_file.h"
#include "data/records.h"
#include "query/keys_file.h"
#include "query/nearest.h"

DataSet openDataSet(const std::string& dir, const DataSetRequest& request) {
  DataSet ds;
  ds.dir = dir;
  openNamesFile(dataFilePath(dir, NamesFileName));  // fatal on failure
  openCoordsFile(dataFilePath(dir, CoordsFileName));
  ds.nameCount = NameCount;
  ds.coordCount = CoordCount;
  if (request.keys) openKeysFile(dataFilePath(dir, KeysFileName));  // fatal when foreign
  ds.hasKeys = keysAvailable();
  if (request.resident) {
    keepResident(NamesFile);
    keepResident(CoordsFile);
    if (ds.hasKeys) keepResident(KeysFile);
  }
  if (request.extension) {
    ds.extension = openExtensionFile(dataFilePath(dir, ExtensionFileName), ds.extensionWhy);
    if (ds.extension == ExtensionState::Open && request.resident)
      ds.extensionPiecewise = !keepExtensionResident();
  }
  if (request.nearest) ds.nearest = readNearestIndex();             // every coordinate record, once
  if (request.suggestions) ds.suggestions = readSuggestionIndex();  // every key, once
  if (request.coast) ds.hasCoast = openCoastFile(dataFilePath(dir, CoastFileName));
  return ds;
}

void closeDataSet(DataSet& ds) {
  closeExtensionFile();
  closeDataFiles();  // names, coordinates, keys; fatal on failure
  closeCoastFile();
  ds = DataSet{};
}
