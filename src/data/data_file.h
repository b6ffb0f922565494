// The files of the data directory: how each one is opened, and the set file
// that names the files of one build.
//
// Every file the program reads from its data directory is opened here:
// read-only and without blocking (a FIFO or a device never holds the program
// in open), and refused before any byte is read unless it is a regular file
// no larger than its format can address. When the directory holds a set
// file (terrix.set, written by the builder beside the files it built), a
// file it lists must have the size and CRC-32 listed there, so a file of
// another build is refused instead of being read beside the wrong partner.
// A directory without a set file (files made by hand or by older builds) is
// used as it stands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr const char* DataSetFileName = "terrix.set";
constexpr const char* DataSetSignature = "terrix data set 1";
constexpr int64_t MaxDataSetBytes = 4096;

struct DataFile {
  int fd = -1;
  int64_t size = 0;  // bytes, at most the limit it was opened with
};

// Opens path for reading. Returns 0 with file set, or the error number with
// nothing left open: ioErrorNumber of the system's error (2 missing, 5
// access denied ...), IoNotRegularFile for anything but a regular file,
// IoTooLarge past maxBytes. Never blocks on a FIFO or a device.
int tryOpenDataFile(const std::string& path, int64_t maxBytes, DataFile& file);

// tryOpenDataFile, then the check against the set file of path's directory;
// every failure is fatal (fatalIoError with path, or with the set file's path
// when that is what failed). A listed file that differs is IoMixedSet.
DataFile openDataFile(const std::string& path, int64_t maxBytes);

// The whole of a data file opened as tryOpenDataFile does: 0 with bytes, or
// the error number (a read error, or IoShortRead when the file shrank).
int readDataFile(const std::string& path, int64_t maxBytes, std::string& bytes);

// CRC-32 (the reflected 0xEDB88320 polynomial), continued from crc.
uint32_t crc32(std::string_view bytes, uint32_t crc = 0);

// One line of the set file: a file of the directory, its size and CRC-32.
struct DataSetEntry {
  std::string name;  // a plain file name: letters, digits, '.', '-', '_'
  int64_t size = 0;
  uint32_t crc = 0;
};

// The set file's text: the signature line, then "NAME SIZE CRC" lines (the
// CRC as 8 lower-case hex digits), one per entry in the given order.
std::string formatDataSet(const std::vector<DataSetEntry>& entries);

// The entries of a set file's text; no value unless the text is exactly as
// formatDataSet writes it (names unique).
std::optional<std::vector<DataSetEntry>> parseDataSet(std::string_view text);

// The set file of dir. Returns 0 with present false when there is none, 0
// with its entries, IoMixedSet when it is damaged, or its open error.
int readDataSet(const std::string& dir, bool& present, std::vector<DataSetEntry>& entries);

// What is wrong with a file of the given size and CRC that entries may list
// as name: empty when it is not listed or matches, otherwise a short text
// ("1200 bytes, CRC-32 0a1b2c3d; terrix.set lists 1240 bytes, ...").
std::string dataSetMismatch(const std::vector<DataSetEntry>& entries, const std::string& name,
                            int64_t size, uint32_t crc);

// dir and the plain name of a path ("a/b/terrix.nom" -> "a/b", "terrix.nom";
// "terrix.nom" -> ".", "terrix.nom").
void splitDataPath(const std::string& path, std::string& dir, std::string& name);
