// The data builder: table of comuni -> the two scrambled record files.
#include "data/builder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <span>
#include <sstream>

#include "base/cp437.h"
#include "base/rounding.h"
#include "data/extension_table.h"
#include "data/tables.h"

// ---------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------

uint16_t populationUnits(uint32_t inhabitants) {
  assert(inhabitants <= MaxInhabitants);
  if (inhabitants == 0) return 0;  // unknown
  int64_t units = roundHalfAway(inhabitants / 50.0);
  return static_cast<uint16_t>(units < 1 ? 1 : units);  // a known comune never reads as unknown
}

std::optional<uint16_t> degreesToOffset(double degrees, int32_t originSeconds) {
  double seconds = degrees * 3600.0 - originSeconds;
  if (!(seconds > -1.0 && seconds < 65536.0)) return std::nullopt;  // also NaN
  int64_t offset = roundHalfAway(seconds);
  if (offset < 0 || offset > 65535) return std::nullopt;
  return static_cast<uint16_t>(offset);
}

namespace {

std::string upperAz(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// "U+00E0" for error messages.
std::string codePointName(char32_t u) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(u));
  return buf;
}

// ---------------------------------------------------------------------------
// Field parsers: each returns an empty string when the field is good, or
// what is wrong with it.
// ---------------------------------------------------------------------------

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string parseWhole(std::string_view s, uint32_t lowest, uint32_t highest, uint32_t& out) {
  if (!allDigits(s) || s.size() > 9) return "'" + std::string(s) + "' is not a whole number";
  uint32_t v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  if (v < lowest || v > highest)
    return std::string(s) + " is outside " + std::to_string(lowest) + ".." +
           std::to_string(highest);
  out = v;
  return {};
}

std::string parseName(std::string_view s, std::string& out) {
  if (s.empty()) return "empty";
  if (s.front() == ' ' || s.back() == ' ') return "leading or trailing blanks";
  char32_t bad = 0;
  auto cp = utf8ToCp437(s, &bad);
  if (!cp) {
    if (bad == 0xFFFD) return "not valid UTF-8";
    return "character " + codePointName(bad) + " is not in code page 437";
  }
  if (cp->size() > RecordNameLength)
    return std::to_string(cp->size()) + " characters, at most " + std::to_string(RecordNameLength);
  out = *cp;
  return {};
}

// Decimal degrees: an optional '-', digits, optionally '.' and digits.
std::string parseDegrees(std::string_view s, int32_t origin, const char* range, uint16_t& out) {
  std::size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
  std::size_t dot = s.find('.');
  std::string_view whole =
      s.substr(i, dot == std::string_view::npos ? std::string_view::npos : dot - i);
  std::string_view frac = dot == std::string_view::npos ? "0" : s.substr(dot + 1);
  if (!allDigits(whole) || !allDigits(frac) || s.size() > 24)
    return "'" + std::string(s) + "' is not a decimal number of degrees";
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size())
    return "'" + std::string(s) + "' is not a decimal number of degrees";
  auto offset = degreesToOffset(v, origin);
  if (!offset) return std::string(s) + " is outside the range the offsets hold, " + range;
  out = *offset;
  return {};
}

std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

constexpr const char* FieldNames[] = {"istat",  "name",     "kind",      "province",
                                      "region", "latitude", "longitude", "population"};
constexpr std::size_t FieldCount = std::size(FieldNames);

// Parses one data line into row; returns "FIELD: what" or empty. An
// extended table has the extension's columns after the described ones.
std::string parseRow(std::string_view line, bool extended, TableRow& row) {
  auto f = splitTabs(line);
  const std::size_t expected = FieldCount + (extended ? ExtensionColumnCount : 0);
  if (f.size() != expected)
    return std::to_string(f.size()) + " tab-separated fields, expected " + std::to_string(expected);
  auto fail = [](int field, const std::string& what) {
    return std::string(FieldNames[field]) + ": " + what;
  };
  std::string what;
  if (!allDigits(f[0])) return fail(0, "'" + std::string(f[0]) + "' is not an ISTAT code");
  row.istat = std::string(f[0]);
  if (!(what = parseName(f[1], row.name)).empty()) return fail(1, what);
  uint32_t v = 0;
  if (!(what = parseWhole(f[2], 1, 3, v)).empty()) return fail(2, what);
  row.kind = static_cast<uint8_t>(v);
  if (!(what = parseWhole(f[3], 1, ProvinceTableSize, v)).empty()) return fail(3, what);
  row.province = static_cast<uint8_t>(v);
  if (!(what = parseWhole(f[4], 1, RegionTableSize, v)).empty()) return fail(4, what);
  row.region = static_cast<uint8_t>(v);
  if (!(what = parseDegrees(f[5], LatitudeOriginSeconds, "35:00:00 to 53:12:15 N", row.latOffset))
           .empty())
    return fail(5, what);
  if (!(what = parseDegrees(f[6], LongitudeOriginSeconds, "5:00:00 to 23:12:15 E", row.lonOffset))
           .empty())
    return fail(6, what);
  if (!(what = parseWhole(f[7], 0, MaxInhabitants, v)).empty()) return fail(7, what);
  row.population = populationUnits(v);
  row.inhabitants = v;
  if (extended) return parseExtensionColumns(std::span(f).subspan(FieldCount), row);
  return {};
}

}  // namespace

// ---------------------------------------------------------------------------
// Table
// ---------------------------------------------------------------------------

bool parseComuniTable(std::string_view text, std::vector<TableRow>& rows, std::string& error) {
  rows.clear();
  int lineNumber = 0;
  std::size_t start = 0;
  bool sawHeader = false;
  bool extended = false;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    std::string_view line =
        text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    start = nl == std::string_view::npos ? text.size() : nl + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CRLF tables
    if (lineNumber == 1) {
      if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);  // BOM
      extended = line == std::string(ComuniTableHeader) + "\t" + ComuniTableExtraHeader;
      if (line != ComuniTableHeader && !extended) {
        error = "line 1: the header is not '" + std::string(ComuniTableHeader) + "' (tabs)";
        return false;
      }
      sawHeader = true;
      continue;
    }
    if (static_cast<int64_t>(rows.size()) >= MaxRecordCount) {
      error = "line " + std::to_string(lineNumber) + ": more than " +
              std::to_string(MaxRecordCount) + " names; the record files hold at most " +
              std::to_string(MaxRecordCount) + " (16-bit record numbers)";
      return false;
    }
    TableRow row;
    row.line = lineNumber;
    std::string what = line.empty() ? "empty line" : parseRow(line, extended, row);
    if (!what.empty()) {
      error = "line " + std::to_string(lineNumber) + ": " + what;
      return false;
    }
    rows.push_back(std::move(row));
  }
  if (!sawHeader) {
    error = "line 1: the table is empty (no header)";
    return false;
  }
  if (rows.empty()) {
    error = "the table holds no names";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Order and links
// ---------------------------------------------------------------------------

BuiltRecords buildRecords(const std::vector<TableRow>& rows) {
  assert(!rows.empty() && static_cast<int64_t>(rows.size()) <= MaxRecordCount);
  std::vector<NameRecord> stored;
  stored.reserve(rows.size());
  for (const TableRow& r : rows)
    stored.push_back(makeNameRecord(upperAz(r.name), r.kind, r.province, r.region, 0));

  std::vector<std::size_t> byName(rows.size());
  std::iota(byName.begin(), byName.end(), 0);
  std::stable_sort(byName.begin(), byName.end(), [&](std::size_t a, std::size_t b) {
    return std::memcmp(stored[a].name.data(), stored[b].name.data(), RecordNameLength) < 0;
  });  // memcmp compares as unsigned bytes

  BuiltRecords built;
  built.names.reserve(rows.size());
  built.coords.reserve(rows.size());
  for (std::size_t i = 0; i < byName.size(); ++i) {
    const TableRow& r = rows[byName[i]];
    built.names.push_back(stored[byName[i]]);
    built.rowOfName.push_back(byName[i]);
    built.coords.push_back(
        {r.latOffset, r.lonOffset, static_cast<uint16_t>(i), r.kind, r.population});
  }
  std::stable_sort(
      built.coords.begin(), built.coords.end(),
      [](const CoordRecord& a, const CoordRecord& b) { return a.latOffset < b.latOffset; });
  for (std::size_t j = 0; j < built.coords.size(); ++j)
    built.names[built.coords[j].nameIndex].coordIndex = static_cast<uint16_t>(j);
  return built;
}

std::string namesFileBytes(const BuiltRecords& built) {
  std::string out(built.names.size() * NameRecordSize, '\0');
  for (std::size_t i = 0; i < built.names.size(); ++i)
    encodeNameRecord(built.names[i], reinterpret_cast<uint8_t*>(out.data() + i * NameRecordSize));
  return out;
}

std::string coordsFileBytes(const BuiltRecords& built) {
  std::string out(built.coords.size() * CoordRecordSize, '\0');
  for (std::size_t i = 0; i < built.coords.size(); ++i)
    encodeCoordRecord(built.coords[i],
                      reinterpret_cast<uint8_t*>(out.data() + i * CoordRecordSize));
  return out;
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

namespace {

// Writes bytes to a new temporary file in dir; returns its path, or "" with
// error set.
std::string writeTemporary(const std::string& dir, const char* name, const std::string& bytes,
                           std::string& error) {
  std::string path = dir + "/." + name + ".XXXXXX";
  int fd = ::mkstemp(path.data());
  if (fd < 0) {
    error = "cannot create a file in " + dir + ": " + std::strerror(errno);
    return "";
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  int e = errno;
  bool ok = done == bytes.size() && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
  if (ok) e = 0;
  if (::close(fd) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (!ok) {
    ::unlink(path.c_str());
    error = "cannot write " + path + ": " + std::strerror(e ? e : EIO);
    return "";
  }
  return path;
}

}  // namespace

int buildDataFiles(const std::string& tablePath, const std::string& dir, std::string& error,
                   int32_t* count) {
  std::ifstream in(tablePath, std::ios::binary);
  if (!in) {
    error = tablePath + ": " + std::strerror(errno);
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = tablePath + ": read error";
    return 2;
  }
  std::vector<TableRow> rows;
  if (!parseComuniTable(text.str(), rows, error)) {
    error = tablePath + ": " + error;
    return 1;
  }
  BuiltRecords built = buildRecords(rows);

  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "cannot create " + dir + ": " + ec.message();
    return 1;
  }
  std::string nomTemp = writeTemporary(dir, NamesFileName, namesFileBytes(built), error);
  if (nomTemp.empty()) return 1;
  std::string cooTemp = writeTemporary(dir, CoordsFileName, coordsFileBytes(built), error);
  if (cooTemp.empty()) {
    ::unlink(nomTemp.c_str());
    return 1;
  }
  const std::string extTemp = writeTemporary(
      dir, ExtensionFileName,
      extensionFileBytes(extensionEntries(rows, built), namesFileBytes(built)), error);
  if (extTemp.empty()) {
    ::unlink(nomTemp.c_str());
    ::unlink(cooTemp.c_str());
    return 1;
  }
  std::string nomPath = dir + "/" + NamesFileName;
  std::string cooPath = dir + "/" + CoordsFileName;
  const std::string extPath = dir + "/" + ExtensionFileName;
  if (std::rename(nomTemp.c_str(), nomPath.c_str()) != 0 ||
      std::rename(cooTemp.c_str(), cooPath.c_str()) != 0 ||
      std::rename(extTemp.c_str(), extPath.c_str()) != 0) {
    error = "cannot rename into " + dir + ": " + std::strerror(errno);
    ::unlink(nomTemp.c_str());
    ::unlink(cooTemp.c_str());
    ::unlink(extTemp.c_str());
    return 1;
  }
  if (count) *count = static_cast<int32_t>(built.names.size());
  return 0;
}
