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
//
// The proof that an open file is the one listed is cheap where it can be:
// once the files are in place, the builder records beside each size and
// CRC-32 the identity the file has there (inode, modification and change
// times to the nanosecond), after the clock has moved past its change time
// and a second read has shown the listed CRC-32 (data_set.cpp). A file whose
// fstat still shows that identity and size has not been written through the
// file system since: every write, truncation, rename, link or chmod sets the
// change time to the present, which no user can set back. Such a file is
// taken without being read; any other (copied, touched, edited, or listed by
// an older set file without identities) is read whole and must have the
// listed CRC-32. What the identity cannot see is a change that bypasses the
// file system (a failing disk, a write to the raw device, the clock set back
// by the administrator to the very nanosecond): `terrix-data check` reads
// every byte against the CRC-32s for those.
//
// A directory is opened as a whole (verifyDataSet): every file first, then
// all of them against one reading of the set file, so that a build switching
// the files between two opens is seen instead of answered from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

constexpr const char* DataSetFileName = "terrix.set";
constexpr const char* DataSetSignature = "terrix data set 1";  // sizes and CRC-32s
constexpr const char* DataSetSignatureWithIdentities = "terrix data set 2";
constexpr int64_t MaxDataSetBytes = 4096;

// The names a set file decides on: with a set file, each of these that the
// directory holds must be listed, and each listed file must be there. The
// coast file, written on its own by older builders, must match when it is
// listed but may be there unlisted.
constexpr const char* DataSetMembers[] = {"terrix.nom", "terrix.coo", "terrix.key", "terrix.ext"};
constexpr const char* DataSetUnlistedMember = "terrix.cst";

// Which file an open descriptor is and when it was last changed, as fstat
// tells it.
struct FileIdentity {
  uint64_t inode = 0;
  int64_t modifiedNs = 0;  // st_mtim
  int64_t changedNs = 0;   // st_ctim
  bool operator==(const FileIdentity&) const = default;
};

struct DataFile {
  int fd = -1;
  int64_t size = 0;       // bytes, at most the limit it was opened with
  FileIdentity identity;  // as it was opened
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

// openDataFile for a file the directory may lack (the keys file): false,
// with nothing open, when there is no file at path.
bool openOptionalDataFile(const std::string& path, int64_t maxBytes, DataFile& file);

// The whole of a data file opened as tryOpenDataFile does: 0 with bytes, or
// the error number (a read error, or IoShortRead when the file shrank).
int readDataFile(const std::string& path, int64_t maxBytes, std::string& bytes);

// CRC-32 (the reflected 0xEDB88320 polynomial), continued from crc.
uint32_t crc32(std::string_view bytes, uint32_t crc = 0);

// The identity of an open descriptor; false when fstat fails.
bool fileIdentity(int fd, FileIdentity& identity);

// One line of the set file: a file of the directory, its size and CRC-32,
// and the identity it has in place when the builder could record one.
struct DataSetEntry {
  DataSetEntry() = default;
  DataSetEntry(std::string name_, int64_t size_, uint32_t crc_,
               std::optional<FileIdentity> identity_ = std::nullopt)
      : name(std::move(name_)), size(size_), crc(crc_), identity(identity_) {}
  std::string name;  // a plain file name: letters, digits, '.', '-', '_'
  int64_t size = 0;
  uint32_t crc = 0;
  std::optional<FileIdentity> identity;
};

// The set file's text: the signature line, then "NAME SIZE CRC" lines (the
// CRC as 8 lower-case hex digits), one per entry in the given order. When
// an entry has an identity, the second signature, and " INODE MTIME CTIME"
// (decimal, the times in nanoseconds) after each entry that has one; older
// readers refuse such a set file rather than misread it.
std::string formatDataSet(const std::vector<DataSetEntry>& entries);

// The entries of a set file's text; no value unless the text is exactly as
// formatDataSet writes it (names unique).
std::optional<std::vector<DataSetEntry>> parseDataSet(std::string_view text);

// The set file of dir. Returns 0 with present false when there is none, 0
// with its entries, IoMixedSet when it is damaged, or its open error.
int readDataSet(const std::string& dir, bool& present, std::vector<DataSetEntry>& entries);

// One file a program opened from a data directory, for verifyDataSet: its
// bytes mapped, or its descriptor (either is read for the CRC-32 when its
// identity is not the one listed).
struct OpenedDataFile {
  std::string name;        // plain file name
  bool open = false;       // false: not opened (then only its presence counts)
  int64_t size = 0;        // as opened
  FileIdentity identity;   // as opened
  std::string_view bytes;  // its mapped bytes, or
  int fd = -1;             // its descriptor
};

// Verifies the files of dir against entries, one reading of its set file:
// every opened file is the one listed (by identity, else by CRC-32), every
// listed file is there, every member name there (DataSetMembers) is listed.
// Returns 0, IoMixedSet with failedName the file at fault, or a read error
// (with failedName the file).
int verifyDataSet(const std::string& dir, const std::vector<DataSetEntry>& entries,
                  const std::vector<OpenedDataFile>& files, std::string& failedName);

// What is wrong with a file of the given size and CRC that entries may list
// as name: empty when it is not listed or matches, otherwise a short text
// ("1200 bytes, CRC-32 0a1b2c3d; terrix.set lists 1240 bytes, ..."). The
// identity is not looked at: this is the full proof.
std::string dataSetMismatch(const std::vector<DataSetEntry>& entries, const std::string& name,
                            int64_t size, uint32_t crc);
