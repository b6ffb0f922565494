// Opening data files safely, and the set file of a build.
//
// The open is O_NONBLOCK so that a FIFO without a writer or a device that
// waits for a carrier returns at once; fstat on the open descriptor then
// decides, so nothing can be swapped in between the test and the use. The
// flag is cleared again before the first read. The size limit is applied
// before anything is read, so a huge or sparse file costs one fstat.
#include "data/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <set>

#include "base/fatal.h"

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
  std::array<char, 16384> block;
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
  return 0;
}

namespace {

// An open data file checked against the set file of its directory; fatal
// when it does not match (the file is closed first).
DataFile checkedAgainstSet(const std::string& path, DataFile file) {
  std::string dir, name;
  splitDataPath(path, dir, name);
  bool present = false;
  std::vector<DataSetEntry> entries;
  int code = readDataSet(dir, present, entries);
  if (code != 0) {
    ::close(file.fd);
    const std::string setPath = dir + "/" + DataSetFileName;
    fatalIoError(code, setPath.c_str(), "opening");
  }
  if (!present) return file;
  uint32_t crc = 0;
  code = crcOfFile(file.fd, file.size, crc);
  if (code == 0 && !dataSetMismatch(entries, name, file.size, crc).empty()) code = IoMixedSet;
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

uint32_t crc32(std::string_view bytes, uint32_t crc) {
  static const std::array<uint32_t, 256> Table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (char ch : bytes) crc = Table[(crc ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::string formatDataSet(const std::vector<DataSetEntry>& entries) {
  std::string text = std::string(DataSetSignature) + "\n";
  for (const DataSetEntry& e : entries)
    text += e.name + " " + std::to_string(e.size) + " " + hex8(e.crc) + "\n";
  return text;
}

std::optional<std::vector<DataSetEntry>> parseDataSet(std::string_view text) {
  const std::string_view signature = std::string_view(DataSetSignature);
  if (text.substr(0, signature.size()) != signature || text.size() == signature.size() ||
      text[signature.size()] != '\n')
    return std::nullopt;
  text.remove_prefix(signature.size() + 1);
  std::vector<DataSetEntry> entries;
  std::set<std::string, std::less<>> names;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    if (nl == std::string_view::npos) return std::nullopt;  // the last line ends too
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl + 1);
    const std::size_t a = line.find(' '), b = line.rfind(' ');
    if (a == std::string_view::npos || a == b) return std::nullopt;
    DataSetEntry e;
    const std::string_view name = line.substr(0, a), size = line.substr(a + 1, b - a - 1),
                           crc = line.substr(b + 1);
    if (!plainName(name) || names.count(name) != 0) return std::nullopt;
    e.name = std::string(name);
    auto [sizeEnd, sizeError] = std::from_chars(size.data(), size.data() + size.size(), e.size);
    if (size.empty() || size.size() > 15 || sizeError != std::errc() ||
        sizeEnd != size.data() + size.size() || size[0] == '-' || size[0] == '+')
      return std::nullopt;
    if (crc.size() != 8) return std::nullopt;
    for (char c : crc)
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    std::from_chars(crc.data(), crc.data() + crc.size(), e.crc, 16);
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

void splitDataPath(const std::string& path, std::string& dir, std::string& name) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir = ".";
    name = path;
  } else {
    dir = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}
