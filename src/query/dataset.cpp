// openDataSet: the record files, then the keys, extension and coast files
// of one data directory, checked as every data file is (data/data_file.h).
#include "query/dataset.h"

#include "query/nearest.h"
#include "query/suggest.h"

DataSet openDataSet(const std::string& dir, const DataSetRequest& request) {
  DataSet ds;
  ds.dir = dir;
  ds.names = openNamesFile(dataFilePath(dir, NamesFileName));  // fatal on failure
  ds.coords = openCoordsFile(dataFilePath(dir, CoordsFileName));
  ds.nameCount = ds.names.count;
  ds.coordCount = ds.coords.count;
  if (request.keys) ds.keys = openKeysFile(dataFilePath(dir, KeysFileName), ds.nameCount);
  ds.hasKeys = ds.keys.available();
  if (request.extension)
    ds.extension = openExtensionFile(dataFilePath(dir, ExtensionFileName), ds.names,
                                     ds.extensionFile, ds.extensionWhy);
  if (request.nearest) ds.nearest = readNearestIndex(ds);  // every coordinate record, once
  if (request.suggestions) ds.suggestions = readSuggestionIndex(ds);  // every key, once
  if (request.coast) ds.hasCoast = openCoastFile(dataFilePath(dir, CoastFileName), ds.coast);
  return ds;
}

void closeDataSet(DataSet& ds) {
  ds = DataSet{};
}
