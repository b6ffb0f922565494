// terrix-data check [-d DIR]: every invariant of DIR/terrix.nom and
// DIR/terrix.coo, and that they are the files their set file lists, and of
// DIR/terrix.ext, DIR/terrix.cst and DIR/terrix.key when they are there;
// one line per fault, exit status 1 when there is any.
#include <cstdio>

#include "apps/terrix-data/commands.h"
#include "base/fatal.h"
#include "data/checker.h"
#include "data/coast_file.h"
#include "data/data_file.h"
#include "data/extension_file.h"
#include "data/records.h"
#include "query/keys_build.h"
#include "query/keys_file.h"

namespace {

// The faults of DIR/terrix.ext against the names file, added to report;
// nothing when there is no such file.
void checkExtension(const std::string& dir, std::string_view nom, CheckReport& report) {
  const std::string path = dataFilePath(dir, ExtensionFileName);
  std::string bytes;
  const int code = readDataFile(path, MaxExtensionFileBytes, bytes);
  if (code == IoFileNotFound) return;
  if (code != 0) {
    report.faults.push_back(std::string(ExtensionFileName) + ": " + ioErrorText(code));
    ++report.faultCount;
    return;
  }
  const std::size_t room = report.faults.size() < 1000 ? 1000 - report.faults.size() : 0;
  std::vector<std::string> faults;
  report.faultCount += checkExtensionBytes(bytes, nom, faults, room);
  report.faults.insert(report.faults.end(), faults.begin(), faults.end());
}

// Checks DIR/terrix.cst when present, on lines of its own after the record
// files' summary; returns its number of faults.
int64_t checkCoast(const std::string& dir) {
  std::string bytes;
  const int code = readDataFile(dataFilePath(dir, CoastFileName), MaxCoastFileBytes, bytes);
  if (code == IoFileNotFound) return 0;  // optional: the map goes without it
  if (code != 0) {
    std::printf("%s: cannot be read: %s (error %d)\n", CoastFileName, ioErrorText(code), code);
    return 1;
  }
  CoastCheckReport report = checkCoastBytes(bytes);
  for (const std::string& fault : report.faults) std::printf("%s\n", fault.c_str());
  auto listed = static_cast<long long>(report.faults.size());
  if (report.faultCount > listed)
    std::printf("... and %lld more faults not listed\n", report.faultCount - listed);
  std::printf("%s: %lld chunks, %lld points: %lld faults\n", CoastFileName,
              static_cast<long long>(report.chunkCount), static_cast<long long>(report.pointCount),
              static_cast<long long>(report.faultCount));
  return report.faultCount;
}

}  // namespace

int commandCheck(const CommandLine& line) {
  const std::string dir = dataDirOf(line);
  std::string nom, coo, error;
  if (const int code = readRecordFiles(dir, nom, coo, error); code != 0) {
    std::fprintf(stderr, "terrix-data: check: %s\n", error.c_str());
    return code;  // as the program's fatal error: 2 missing, 101 not a regular file ...
  }
  // Files of two builds explain every fault between them: that comes first.
  CheckReport report;
  checkDataSet(dir, report);
  const CheckReport records = checkRecordBytes(nom, coo);
  report.nameCount = records.nameCount;
  report.coordCount = records.coordCount;
  report.faultCount += records.faultCount;
  report.faults.insert(report.faults.end(), records.faults.begin(), records.faults.end());
  checkExtension(dir, nom, report);
  const std::string keysPath = dataFilePath(dir, KeysFileName);
  std::string keys;
  const int keysRead = readDataFile(keysPath, MaxKeyRecords * KeyRecordSize, keys);
  if (keysRead != 0 && keysRead != IoFileNotFound) {  // there, but not to be read
    report.faults.push_back(std::string(KeysFileName) + ": " + ioErrorText(keysRead));
    ++report.faultCount;
  }
  const bool haveKeys = keysRead == 0;
  if (haveKeys) checkKeysBytes(keys, nom, report);
  for (const std::string& fault : report.faults) std::printf("%s\n", fault.c_str());
  auto listed = static_cast<long long>(report.faults.size());
  if (report.faultCount > listed)
    std::printf("... and %lld more faults not listed\n", report.faultCount - listed);
  if (haveKeys)
    std::printf("%s: %lld records of keys\n", KeysFileName,
                static_cast<long long>(keys.size() / KeyRecordSize));
  std::printf("%lld name records, %lld coordinate records: %lld faults\n",
              static_cast<long long>(report.nameCount), static_cast<long long>(report.coordCount),
              static_cast<long long>(report.faultCount));
  const int64_t coastFaults = checkCoast(dir);
  return report.faultCount == 0 && coastFaults == 0 ? 0 : 1;
}
