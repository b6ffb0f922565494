// Opening data files safely, and the set file of a build.
//
// The open is O_NONBLOCK so that a FIFO without a writer or a device that
// waits for a carrier returns at once; fstat on the open descriptor then
// decides, so nothing can be swapped in between the test and the use. The
// flag is cleared again before the first read. The size limit is applied
// before anything is read, so a huge or sparse file costs one fstat.
//
// A file is proved to be the one the set file lists by its identity when
// the set file records one and fstat shows it unchanged, else by reading it
// whole for its CRC-32 (data_file.h says why that holds).
#include "data/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <set>

#include "base/fatal.h"
#include "base/output_file.h"  // splitPath

namespace {

// One pread loop: up to size bytes at offset; the count (fewer only at the
// end of the file), or -1 with errno set.
int64_t readAt(int fd, char* out, int64_t size, int64_t offset) {
  int64_t got = 0;
  while (got < size) {
    const ssize_t n =
        ::pread(fd, out + got, static_cast<size_t>(size - got), static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += n;
  }
  return got;
}

// The CRC-32 of the first size bytes of fd, read in blocks; 0 or the error
// number.
int crcOfFile(int fd, int64_t size, uint32_t& crc) {
  std::array<char, 65536> block;
  crc = 0;
  for (int64_t at = 0; at < size;) {
    const int64_t want = std::min<int64_t>(size - at, block.size());
    const int64_t got = readAt(fd, block.data(), want, at);
    if (got < 0) return ioErrorNumber(errno);
    if (got < want) return IoShortRead;  // shrank since it was opened
    crc = crc32(std::string_view(block.data(), static_cast<std::size_t>(got)), crc);
    at += got;
  }
  return 0;
}

bool plainName(std::string_view s) {
  if (s.empty() || s.size() > 64 || s[0] == '.') return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
          c == '-' || c == '_'))
      return false;
  return true;
}

std::string hex8(uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(v));
  return buf;
}

int64_t nanoseconds(const struct timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

FileIdentity identityOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_ino), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

const DataSetEntry* entryNamed(const std::vector<DataSetEntry>& entries, std::string_view name) {
  for (const DataSetEntry& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

// Whether the open file f is the one entry lists: 0 when it is (its
// identity when the entry has one and it is the same, else its CRC-32),
// IoMixedSet when it is not, or a read error.
int matchesEntry(const OpenedDataFile& f, const DataSetEntry& entry) {
  if (f.size != entry.size) return IoMixedSet;
  if (entry.identity && *entry.identity == f.identity) return 0;
  uint32_t crc = 0;
  if (f.fd >= 0) {
    if (const int code = crcOfFile(f.fd, f.size, crc); code != 0) return code;
  } else {
    if (static_cast<int64_t>(f.bytes.size()) != f.size) return IoShortRead;
    crc = crc32(f.bytes);
  }
  return crc == entry.crc ? 0 : IoMixedSet;
}

}  // namespace

int tryOpenDataFile(const std::string& path, int64_t maxBytes, DataFile& file) {
  file = DataFile{};
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return ioErrorNumber(errno);
  struct stat st {};
  int code = 0;
  if (::fstat(fd, &st) != 0)
    code = ioErrorNumber(errno);
  else if (!S_ISREG(st.st_mode))
    code = IoNotRegularFile;
  else if (static_cast<int64_t>(st.st_size) > maxBytes)
    code = IoTooLarge;
  else {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) code = ioErrorNumber(errno);
  }
  if (code != 0) {
    ::close(fd);
    return code;
  }
  file.fd = fd;
  file.size = static_cast<int64_t>(st.st_size);
  file.identity = identityOf(st);
  return 0;
}

bool fileIdentity(int fd, FileIdentity& identity) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  identity = identityOf(st);
  return true;
}

namespace {

// An open data file checked against the set file of its directory; fatal
// when it does not match (the file is closed first).
DataFile checkedAgainstSet(const std::string& path, DataFile file) {
  std::string dir, name;
  splitPath(path, dir, name);
  bool present = false;
  std::vector<DataSetEntry> entries;
  int code = readDataSet(dir, present, entries);
  if (code != 0) {
    ::close(file.fd);
    const std::string setPath = dir + "/" + DataSetFileName;
    fatalIoError(code, setPath.c_str(), "opening");
  }
  const DataSetEntry* entry = present ? entryNamed(entries, name) : nullptr;
  if (entry == nullptr) return file;  // files of no build, or not one of this set
  OpenedDataFile opened;
  opened.name = name;
  opened.open = true;
  opened.size = file.size;
  opened.identity = file.identity;
  opened.fd = file.fd;
  code = matchesEntry(opened, *entry);
  if (code != 0) {
    ::close(file.fd);
    fatalIoError(code, path.c_str(), "opening");
  }
  return file;
}

}  // namespace

DataFile openDataFile(const std::string& path, int64_t maxBytes) {
  DataFile file;
  const int code = tryOpenDataFile(path, maxBytes, file);
  if (code != 0) fatalIoError(code, path.c_str(), "opening");
  return checkedAgainstSet(path, file);
}

bool openOptionalDataFile(const std::string& path, int64_t maxBytes, DataFile& file) {
  const int code = tryOpenDataFile(path, maxBytes, file);
  if (code == IoFileNotFound) return false;  // a file the directory may lack
  if (code != 0) fatalIoError(code, path.c_str(), "opening");
  file = checkedAgainstSet(path, file);
  return true;
}

int verifyDataSet(const std::string& dir, const std::vector<DataSetEntry>& entries,
                  const std::vector<OpenedDataFile>& files, std::string& failedName) {
  auto openedAs = [&](std::string_view name) -> const OpenedDataFile* {
    for (const OpenedDataFile& f : files)
      if (f.open && f.name == name) return &f;
    return nullptr;
  };
  for (const OpenedDataFile& f : files) {
    if (!f.open) continue;
    failedName = f.name;
    const DataSetEntry* entry = entryNamed(entries, f.name);
    if (entry == nullptr) {
      if (f.name == DataSetUnlistedMember) continue;  // may be there unlisted
      return IoMixedSet;                              // a member the set does not list
    }
    if (const int code = matchesEntry(f, *entry); code != 0) return code;
  }
  const std::string prefix = dir.empty() ? std::string("./") : dir + "/";
  struct stat st {};
  for (const DataSetEntry& e : entries) {  // listed: must be there
    if (openedAs(e.name) != nullptr) continue;
    failedName = e.name;
    if (::lstat((prefix + e.name).c_str(), &st) != 0)
      return errno == ENOENT ? IoMixedSet : ioErrorNumber(errno);
  }
  for (const char* member : DataSetMembers) {  // there: must be listed
    if (entryNamed(entries, member) != nullptr) continue;
    failedName = member;
    if (::lstat((prefix + member).c_str(), &st) == 0) return IoMixedSet;
  }
  failedName.clear();
  return 0;
}

int readDataFile(const std::string& path, int64_t maxBytes, std::string& bytes) {
  DataFile file;
  const int code = tryOpenDataFile(path, maxBytes, file);
  if (code != 0) return code;
  bytes.assign(static_cast<std::size_t>(file.size), '\0');
  const int64_t got = readAt(file.fd, bytes.data(), file.size, 0);
  const int e = errno;
  ::close(file.fd);
  if (got < 0) return ioErrorNumber(e);
  if (got < file.size) return IoShortRead;
  return 0;
}

// Eight bytes a step: Table[k][b] is the CRC of byte b followed by k zero
// bytes, so eight bytes are folded in by eight independent look-ups.
uint32_t crc32(std::string_view bytes, uint32_t crc) {
  using Tables = std::array<std::array<uint32_t, 256>, 8>;
  static const Tables Table = [] {
    Tables t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][i] = c;
    }
    for (std::size_t k = 1; k < 8; ++k)
      for (uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
  }();
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  std::size_t n = bytes.size();
  auto word = [](const uint8_t* q) {
    return static_cast<uint32_t>(q[0]) | static_cast<uint32_t>(q[1]) << 8 |
           static_cast<uint32_t>(q[2]) << 16 | static_cast<uint32_t>(q[3]) << 24;
  };
  crc = ~crc;
  for (; n >= 8; p += 8, n -= 8) {
    const uint32_t lo = word(p) ^ crc, hi = word(p + 4);
    crc = Table[7][lo & 0xFF] ^ Table[6][(lo >> 8) & 0xFF] ^ Table[5][(lo >> 16) & 0xFF] ^
          Table[4][lo >> 24] ^ Table[3][hi & 0xFF] ^ Table[2][(hi >> 8) & 0xFF] ^
          Table[1][(hi >> 16) & 0xFF] ^ Table[0][hi >> 24];
  }
  for (; n > 0; ++p, --n) crc = Table[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::string formatDataSet(const std::vector<DataSetEntry>& entries) {
  const bool identities = std::any_of(entries.begin(), entries.end(),
                                      [](const DataSetEntry& e) { return e.identity.has_value(); });
  std::string text =
      std::string(identities ? DataSetSignatureWithIdentities : DataSetSignature) + "\n";
  for (const DataSetEntry& e : entries) {
    text += e.name + " " + std::to_string(e.size) + " " + hex8(e.crc);
    if (e.identity)
      text += " " + std::to_string(e.identity->inode) + " " +
              std::to_string(e.identity->modifiedNs) + " " + std::to_string(e.identity->changedNs);
    text += "\n";
  }
  return text;
}

namespace {

// A decimal number of at most maxDigits digits, no sign: the whole of text.
template <class Number>
bool plainNumber(std::string_view text, std::size_t maxDigits, Number& value) {
  if (text.empty() || text.size() > maxDigits || text[0] == '-' || text[0] == '+') return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The fields of a line split at single blanks; empty fields are kept (and
// refused by the caller).
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t at = 0;;) {
    const std::size_t blank = line.find(' ', at);
    fields.push_back(line.substr(at, blank == std::string_view::npos ? blank : blank - at));
    if (blank == std::string_view::npos) return fields;
    at = blank + 1;
  }
}

}  // namespace

std::optional<std::vector<DataSetEntry>> parseDataSet(std::string_view text) {
  bool withIdentities = false, isSigned = false;
  for (const std::string_view signature :
       {std::string_view(DataSetSignature), std::string_view(DataSetSignatureWithIdentities)}) {
    if (text.size() <= signature.size() || text.substr(0, signature.size()) != signature ||
        text[signature.size()] != '\n')
      continue;
    isSigned = true;
    withIdentities = signature == DataSetSignatureWithIdentities;
    text.remove_prefix(signature.size() + 1);
    break;
  }
  if (!isSigned) return std::nullopt;
  std::vector<DataSetEntry> entries;
  std::set<std::string, std::less<>> names;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    if (nl == std::string_view::npos) return std::nullopt;  // the last line ends too
    const std::vector<std::string_view> f = fieldsOf(text.substr(0, nl));
    text.remove_prefix(nl + 1);
    if (f.size() != 3 && !(withIdentities && f.size() == 6)) return std::nullopt;
    DataSetEntry e;
    if (!plainName(f[0]) || names.count(f[0]) != 0) return std::nullopt;
    e.name = std::string(f[0]);
    if (!plainNumber(f[1], 15, e.size)) return std::nullopt;
    if (f[2].size() != 8) return std::nullopt;
    for (char c : f[2])
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    std::from_chars(f[2].data(), f[2].data() + f[2].size(), e.crc, 16);
    if (f.size() == 6) {
      FileIdentity id;
      if (!plainNumber(f[3], 20, id.inode) || !plainNumber(f[4], 19, id.modifiedNs) ||
          !plainNumber(f[5], 19, id.changedNs))
        return std::nullopt;
      e.identity = id;
    }
    names.insert(e.name);
    entries.push_back(std::move(e));
  }
  return entries;
}

int readDataSet(const std::string& dir, bool& present, std::vector<DataSetEntry>& entries) {
  present = false;
  entries.clear();
  std::string text;
  const int code = readDataFile(dir + "/" + DataSetFileName, MaxDataSetBytes, text);
  if (code == IoFileNotFound) return 0;  // files of no build: used as they are
  if (code != 0) return code;
  std::optional<std::vector<DataSetEntry>> parsed = parseDataSet(text);
  if (!parsed) return IoMixedSet;
  present = true;
  entries = std::move(*parsed);
  return 0;
}

std::string dataSetMismatch(const std::vector<DataSetEntry>& entries, const std::string& name,
                            int64_t size, uint32_t crc) {
  for (const DataSetEntry& e : entries) {
    if (e.name != name) continue;
    if (e.size == size && e.crc == crc) return {};
    return std::to_string(size) + " bytes, CRC-32 " + hex8(crc) + "; " + DataSetFileName +
           " lists " + std::to_string(e.size) + " bytes, CRC-32 " + hex8(e.crc);
  }
  return {};
}
