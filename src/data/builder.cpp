// The data builder: table of comuni -> the two scrambled record files.
#include "data/builder.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>
#include <span>
#include <unordered_map>

#include "base/cp437.h"
#include "base/excerpt.h"
#include "base/input_stream.h"
#include "base/rounding.h"
#include "data/checker.h"
#include "data/data_set.h"
#include "data/extension_table.h"
#include "data/input_text.h"
#include "data/tables.h"

// ---------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------

uint16_t populationUnits(uint32_t inhabitants) {
  // The unit stored is 50 inhabitants, rounded half away from zero: 1234 / 50 = 24.68 becomes 25.
  // Anything from 1 to 24 would round to 0, the mark for unknown, so the last line lifts it to 1.
  assert(inhabitants <= MaxInhabitants);
  if (inhabitants == 0) return 0;  // unknown
  int64_t units = roundHalfAway(inhabitants / 50.0);
  return static_cast<uint16_t>(units < 1 ? 1 : units);  // a known comune never reads as unknown
}

std::optional<uint16_t> degreesToOffset(double degrees, int32_t originSeconds) {
  // Seconds of arc counted from the origin. With an origin of 126000 (35 degrees), 45.5 degrees
  // gives 163800 - 126000 = 37800.
  double seconds = degrees * 3600.0 - originSeconds;
  // Tested before rounding, so that roundHalfAway gets only a finite value of modest size. The
  // condition is negated because every comparison with NaN is false: written the other way round,
  // NaN would slip through. The limits leave room for rounding: -0.4 becomes 0 and is kept, while
  // -0.5 becomes -1 and 65535.5 becomes 65536, both refused by the second test.
  if (!(seconds > -1.0 && seconds < 65536.0)) return std::nullopt;  // also NaN
  int64_t offset = roundHalfAway(seconds);
  if (offset < 0 || offset > 65535) return std::nullopt;
  return static_cast<uint16_t>(offset);
}

namespace {

// Changes only the bytes a to z, so the code page 437 bytes of accented letters stay as they are,
// and so does the length parseName has checked.
std::string upperAz(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// "U+00E0" for error messages.
std::string codePointName(char32_t u) {
  // 16 bytes hold the longest result: "U+", eight hex digits and the closing zero.
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(u));
  return buf;
}

// ---------------------------------------------------------------------------
// Field parsers: each returns an empty string when the field is good, or
// what is wrong with it.
// ---------------------------------------------------------------------------

bool allDigits(std::string_view s) {
  // An empty field is refused here, as are signs and blanks; the callers count on that before they
  // convert.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string parseWhole(std::string_view s, uint32_t lowest, uint32_t highest, uint32_t& out) {
  // Nine digits are at most 999999999, which fits in 32 bits, so from_chars below cannot overflow
  // and its result needs no test. Leading zeros count towards the nine. out is written only when
  // the field is good.
  if (!allDigits(s) || s.size() > 9) return quotedExcerpt(s) + " is not a whole number";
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
  // Measured after the conversion, because a record holds one byte for a character: "Forlì" is 6
  // bytes in UTF-8 but 5 here. The name keeps its case in the row; buildRecords makes the
  // capitals.
  if (cp->size() > RecordNameLength)
    return std::to_string(cp->size()) + " characters, at most " + std::to_string(RecordNameLength);
  out = *cp;
  return {};
}

// Decimal degrees: an optional '-', digits, optionally '.' and digits.
std::string parseDegrees(std::string_view s, int32_t origin, const char* range, uint16_t& out) {
  // The sign is skipped only for the digit tests; from_chars later reads the whole field with it.
  // For "-5.2", i is 1 and dot is 2, so whole is "5" and frac is "2".
  std::size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
  std::size_t dot = s.find('.');
  std::string_view whole =
      s.substr(i, dot == std::string_view::npos ? std::string_view::npos : dot - i);
  std::string_view frac = dot == std::string_view::npos ? "0" : s.substr(dot + 1);
  if (!allDigits(whole) || !allDigits(frac) || s.size() > 24)
    return quotedExcerpt(s) + " is not a decimal number of degrees";
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size())
    return quotedExcerpt(s) + " is not a decimal number of degrees";
  auto offset = degreesToOffset(v, origin);
  if (!offset) return std::string(s) + " is outside the range the offsets hold, " + range;
  out = *offset;
  return {};
}

// Empty fields are kept, so n tabs give n + 1 fields and the count in parseRow is exact: "a", two
// tabs and "b" give three. The views point into line and are good only as long as its text is.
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

// In column order: parseRow uses the same number for a field and for its name here, so a column
// moved in one place must move in the other.
constexpr const char* FieldNames[] = {"istat",  "name",     "kind",      "province",
                                      "region", "latitude", "longitude", "population"};
constexpr std::size_t FieldCount = std::size(FieldNames);

// Parses one data line into row; returns "FIELD: what" or empty.
std::string parseRow(std::string_view line, int extended, TableRow& row) {
  auto f = splitTabs(line);
  // The header has settled how many columns the rows have. The count must be tested before
  // anything else, since the code below takes f[0] to f[7] and the later spans without looking.
  const std::size_t expected =
      FieldCount + (extended == 0   ? 0
                    : extended == 1 ? ExtensionColumnCount
                                    : ExtensionColumnCount + TodayColumnCount);
  if (f.size() != expected)
    return std::to_string(f.size()) + " tab-separated fields, expected " + std::to_string(expected);
  auto fail = [](int field, const std::string& what) {
    return std::string(FieldNames[field]) + ": " + what;
  };
  std::string what;
  if (!allDigits(f[0]) || f[0].size() > 9)
    return fail(0, quotedExcerpt(f[0]) + " is not an ISTAT code");
  // Kept as text, so leading zeros matter: "001" and "1" would be two different comuni to the maps
  // of TableParser.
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
  // Both forms are kept: the units of 50 go into the coordinate record, the exact number stays in
  // the row.
  row.population = populationUnits(v);
  row.inhabitants = v;
  if (extended == 0) return {};
  what = parseExtensionColumns(std::span(f).subspan(FieldCount, ExtensionColumnCount), row);
  if (!what.empty() || extended == 1) return what;
  return parseTodayColumns(std::span(f).subspan(FieldCount + ExtensionColumnCount), row);
}

}  // namespace

// ---------------------------------------------------------------------------
// Table: lines one by one, then what only the whole table shows
// ---------------------------------------------------------------------------

namespace {

const char* kindWord(uint8_t kind) {
  // Called only for kinds 1 and 3: sameComune returns earlier for a name of kind 2, and finish
  // skips such rows.
  return kind == ItalianOnly ? "an Italian-only name" : "a German-only name";
}

std::string lineText(int line) {
  return "line " + std::to_string(line);
}

// A name as UTF-8 for a message: every byte a glyph, never a control byte.
std::string shownName(const TableRow& r) {
  return "'" + cp437ToUtf8(r.name) + "'";
}

// The lines of one table, fed one at a time; rows grows with each good one.
struct TableParser {
  explicit TableParser(std::vector<TableRow>& out) : rows(out) {}
  std::vector<TableRow>& rows;
  int lineNumber = 0;
  bool sawHeader = false;
  int extended = 0;  // 1: the header has the extension's columns, 2: today's facts too
  std::unordered_map<std::string, int> lines;  // a row's text -> its first line
  // These two maps hold positions in rows, not pointers, because rows moves its elements as it
  // grows. Nothing may reorder or remove rows while the parser is in use.
  std::map<std::pair<std::string, uint8_t>, std::vector<std::size_t>> names;  // stored, province
  std::unordered_map<std::string, std::vector<std::size_t>> comuni;           // by ISTAT code

  // Compares row with the other names of its comune (its ISTAT code).
  std::string sameComune(const TableRow& row) const {
    // A comune ends up with at most two names, one of kind 1 and one of kind 3. A third is refused
    // against one of the two: it is either of kind 2 or of a kind already there. finish relies on
    // this when it only counts the names.
    auto found = comuni.find(row.istat);
    if (found == comuni.end()) return {};
    for (std::size_t j : found->second) {
      const TableRow& other = rows[j];
      const std::string there = " than on " + lineText(other.line) + ", the other name of comune " +
                                row.istat + " " + shownName(other);
      if (row.kind == BothLanguages || other.kind == BothLanguages)
        return "istat: " + row.istat + " is also on " + lineText(other.line) + " (" +
               shownName(other) + "); a name of kind 2 is the only name of its comune";
      if (row.kind == other.kind)
        return "istat: comune " + row.istat + " already has " + kindWord(row.kind) + " on " +
               lineText(other.line) + " (" + shownName(other) + ")";
      if (row.province != other.province) return "province: another one" + there;
      if (row.region != other.region) return "region: another one" + there;
      if (row.latOffset != other.latOffset) return "latitude: another one" + there;
      if (row.lonOffset != other.lonOffset) return "longitude: another one" + there;
      // Compared in units of 50, so 1001 and 1010 inhabitants, both 20 units, agree.
      if (row.population != other.population) return "population: another one" + there;
    }
    return {};
  }

  // Compares row with the names of its province that are stored the same.
  std::string sameName(const TableRow& row, const std::vector<std::size_t>& twins) const {
    for (std::size_t j : twins) {
      const TableRow& other = rows[j];
      const bool otherLanguage = (row.kind == ItalianOnly && other.kind == GermanOnly) ||
                                 (row.kind == GermanOnly && other.kind == ItalianOnly);
      // One pair of equal names in a province is let through: an Italian-only and a German-only
      // name of different comuni at different places. A name of kind 2 never counts as the other
      // language, so it clashes with any twin.
      const bool samePlace = row.latOffset == other.latOffset && row.lonOffset == other.lonOffset;
      if (otherLanguage && (row.istat == other.istat || samePlace))
        return "name: " + shownName(row) + " is also the other language's name on " +
               lineText(other.line) + " at the same place; one name for both languages has kind 2";
      if (!otherLanguage)
        return "name: " + shownName(row) + " is also on " + lineText(other.line) +
               " in the same province and language: the two could not be told apart";
    }
    return {};
  }

  bool fail(std::string& error, const std::string& what) const {
    error = lineText(lineNumber) + ": " + what;
    return false;
  }

  bool addLine(std::string_view line, std::string& error) {
    ++lineNumber;
    // The extra byte leaves room for the CR of a CRLF table, which is taken off next; the second
    // test then holds the text itself to the limit. readComuniTable relies on this first test to
    // refuse a line whose end it has not read yet.
    if (line.size() > MaxTableLineBytes + 1)
      return fail(error, "longer than " + std::to_string(MaxTableLineBytes) + " bytes");
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CRLF tables
    if (line.size() > MaxTableLineBytes)
      return fail(error, "longer than " + std::to_string(MaxTableLineBytes) + " bytes");
    if (lineNumber == 1) {
      if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);  // BOM
      const std::string extra = std::string(ComuniTableHeader) + "\t" + ComuniTableExtraHeader;
      // Sets the number of columns parseRow expects of every later line. The header must match one
      // of the three forms byte for byte.
      extended = line == extra ? 1 : line == extra + "\t" + ComuniTableTodayHeader ? 2 : 0;
      if (line != ComuniTableHeader && extended == 0)
        return fail(error, "the header is not '" + std::string(ComuniTableHeader) + "' (tabs)");
      sawHeader = true;
      return true;
    }
    // Tested before the row is added, so that the positions buildRecords casts to 16 bits stay
    // within the record numbers.
    if (static_cast<int64_t>(rows.size()) >= MaxRecordCount)
      return fail(error, "more than " + std::to_string(MaxRecordCount) +
                             " names; the record files hold at most " +
                             std::to_string(MaxRecordCount) + " (16-bit record numbers)");
    TableRow row;
    row.line = lineNumber;
    std::string what = line.empty() ? "empty line" : parseRow(line, extended, row);
    if (!what.empty()) return fail(error, what);

    // Looked up only after parsing, so a malformed line is reported for its own fault. The CR is
    // already gone, so the same row ending in LF or CRLF counts as one.
    auto [first, isNew] = lines.try_emplace(std::string(line), lineNumber);
    if (!isNew) return fail(error, "the same row as " + lineText(first->second));
    const uint8_t home = provinceRegion(row.province);
    if (row.region != home)
      return fail(error, "region: " + std::to_string(row.region) + " (" +
                             regionName(row.region).str() + ") is not the region of province " +
                             std::to_string(row.province) + " (" +
                             provinceName(row.province).str() + "), which is " +
                             std::to_string(home) + " (" + regionName(home).str() + ")");
    if (!(what = sameComune(row)).empty()) return fail(error, what);
    // The key is the name in capitals, as buildRecords stores it: "Calliano" and "CALLIANO" in one
    // province meet here although their rows differ. The reference stays good below, as nothing
    // else is added to names before it is used.
    std::vector<std::size_t>& twins = names[{upperAz(row.name), row.province}];
    if (!(what = sameName(row, twins)).empty()) return fail(error, what);

    // rows.size() is the position the new row is about to take, so both maps must be filled before
    // push_back. The row is moved away last because its ISTAT code is still needed.
    twins.push_back(rows.size());
    comuni[row.istat].push_back(rows.size());
    rows.push_back(std::move(row));
    return true;
  }

  // What only the whole table shows: each Italian-only or German-only name
  // has its partner of the same comune.
  bool finish(std::string& error) {
    if (!sawHeader) {
      error = "line 1: the table is empty (no header)";
      return false;
    }
    if (rows.empty()) {
      error = "the table holds no names";
      return false;
    }
    for (const TableRow& row : rows) {
      // Needs the whole table, since the partner may stand on any later line. Two names of one
      // comune are sure to be one of each language, because sameComune refused the other pairs.
      if (row.kind == BothLanguages || comuni[row.istat].size() == 2) continue;
      const char* partner =
          row.kind == ItalianOnly ? "German-only name (kind 3)" : "Italian-only name (kind 1)";
      error = lineText(row.line) + ": kind: " + shownName(row) + " is " + kindWord(row.kind) +
              " (kind " + std::to_string(row.kind) + ") but comune " + row.istat + " has no " +
              partner;
      return false;
    }
    return true;
  }
};

}  // namespace

// The same parser as readComuniTable, over a text already in memory. A final line break adds no
// empty line, and a last line without one still counts; an empty line in between is an error.
// After a failure rows holds the good lines before the bad one.
bool parseComuniTable(std::string_view text, std::vector<TableRow>& rows, std::string& error) {
  rows.clear();
  TableParser parser(rows);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    std::string_view line =
        text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    start = nl == std::string_view::npos ? text.size() : nl + 1;
    if (!parser.addLine(line, error)) return false;
  }
  return parser.finish(error);
}

// ---------------------------------------------------------------------------
// Order and links
// ---------------------------------------------------------------------------

BuiltRecords buildRecords(const std::vector<TableRow>& rows) {
  assert(!rows.empty() && static_cast<int64_t>(rows.size()) <= MaxRecordCount);
  // The coordinate index is 0 for now; it is known only once the coordinates are sorted, and is
  // filled in at the end.
  std::vector<NameRecord> stored;
  stored.reserve(rows.size());
  for (const TableRow& r : rows)
    stored.push_back(makeNameRecord(upperAz(r.name), r.kind, r.province, r.region, 0));

  std::vector<std::size_t> byName(rows.size());
  std::iota(byName.begin(), byName.end(), 0);
  // Stable, so equal names, such as those of two provinces, keep the order of the table and the
  // same table gives the same files.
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
    // i is the name's final record number, so the coordinate record carries its link back to the
    // name through the sort by latitude.
    built.coords.push_back(
        {r.latOffset, r.lonOffset, static_cast<uint16_t>(i), r.kind, r.population});
  }
  std::stable_sort(
      built.coords.begin(), built.coords.end(),
      [](const CoordRecord& a, const CoordRecord& b) { return a.latOffset < b.latOffset; });
  // Closes the circle: coords[names[i].coordIndex].nameIndex is i. Take rows B, A, C at latitudes
  // 10, 30, 20. The names become A, B, C and rowOfName 1, 0, 2; the coordinates sort to B, C, A
  // with nameIndex 1, 2, 0; so A gets coordIndex 2, B gets 0 and C gets 1. Reordering either list
  // after this breaks the links.
  for (std::size_t j = 0; j < built.coords.size(); ++j)
    built.names[built.coords[j].nameIndex].coordIndex = static_cast<uint16_t>(j);
  return built;
}

std::string namesFileBytes(const BuiltRecords& built) {
  // Records follow one another with no header, so record i starts at i * NameRecordSize and the
  // file's length gives the count.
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

// Reads the table at path as a stream of lines into the parser: memory
// stays within one block and one line whatever the input (a device, a pipe,
// a file without a line break). 0, 2 (cannot be read), 1 (a bad line) or
// 128 + signal.
int readComuniTable(const std::string& path, std::vector<TableRow>& rows, std::string& error) {
  rows.clear();
  auto stopped = [&] {
    error = "interrupted by signal " + std::to_string(interruptingSignal());
    return 128 + interruptingSignal();
  };
  InputStream input;
  if (const int failed = input.open(path); failed != 0) {
    if (failed == EINTR) return stopped();
    error = path + ": " + std::strerror(failed);
    return 2;
  }
  TableParser parser(rows);
  std::string pending;  // the line read so far
  // Static keeps 64 KiB off the stack, but it is shared by all calls, so only one may run at a
  // time.
  static char block[65536];
  int status = 0;
  for (;;) {
    const ssize_t n = input.read(block, sizeof block);
    if (n < 0 && errno == EINTR) {
      status = stopped();
      break;
    }
    if (n < 0) {
      error = path + ": " + std::strerror(errno);
      status = 2;
      break;
    }
    if (n == 0) {
      // Text left over at the end is a last line without a line break. finish runs only if that
      // line was good, or its message would replace the one about the line.
      if (!pending.empty() && !parser.addLine(pending, error)) status = 1;
      if (status == 0 && !parser.finish(error)) status = 1;
      break;
    }
    std::string_view chunk(block, static_cast<std::size_t>(n));
    // A block may end in mid-line: "ab", a break and "cd" feeds "ab" to the parser, and "cd" waits
    // in pending for the next block. A bad line ends the loop through status, so its message
    // stays.
    for (std::size_t nl; status == 0 && (nl = chunk.find('\n')) != std::string_view::npos;) {
      pending.append(chunk.substr(0, nl));
      chunk.remove_prefix(nl + 1);
      if (!parser.addLine(pending, error)) status = 1;
      pending.clear();
    }
    if (status != 0) break;
    pending.append(chunk);
    // addLine is certain to refuse a line of this length; it is called for its message and line
    // number, never to take half a line.
    if (pending.size() > MaxTableLineBytes + 1 && !parser.addLine(pending, error)) {
      status = 1;  // a line too long: refused before its end is read
      break;
    }
  }
  // Only the parser's messages lack the path; those of status 2 already have it, and a signal has
  // nothing to do with the file.
  if (status == 1) error = path + ": " + error;
  return status;
}

}  // namespace

int buildDataFiles(const std::string& tablePath, const std::string& dir, std::string& error,
                   int32_t* count, const FurtherFilesMaker& further,
                   const std::string& formerPath) {
  // Declared first so that it outlasts all the steps below, reading and writing alike.
  const InterruptGuard guard;
  std::vector<TableRow> rows;
  int status = readComuniTable(tablePath, rows, error);
  if (status != 0) return status;
  BuiltRecords built = buildRecords(rows);
  // The order matters: below, files[0] is taken as the names and files[1] as the coordinates.
  // Whatever is added must go after them.
  std::vector<DataSetFile> files = {{NamesFileName, namesFileBytes(built)},
                                    {CoordsFileName, coordsFileBytes(built)}};
  std::vector<ExtraName> extras = codeNames(rows, built);
  if (!formerPath.empty()) {
    std::string former;
    status = readInputText(formerPath, MaxFormerTableBytes, MaxTableLineBytes, former, error);
    if (status != 0) return status;
    if (!formerNames(former, rows, built, extras, error)) {
      error = formerPath + ": " + error;
      return 1;
    }
  }
  files.push_back({ExtensionFileName,
                   extensionFileBytes(extensionEntries(rows, built), files[0].bytes, extras)});
  // Everything up to here is in memory, so a build that fails the check returns before
  // writeDataSet is reached.
  const CheckReport report = checkRecordBytes(files[0].bytes, files[1].bytes, 1);
  if (report.faultCount != 0) {
    error = tablePath + ": the built files would not pass the check: " + report.faults[0];
    return 1;
  }
  // The caller's own files, if it wants some, are made from the checked records and handed on with
  // the others, so that one call of writeDataSet gets the complete list. A failure here also comes
  // before that call.
  if (further && !further(rows, built, files, error))
    return interruptingSignal() != 0 ? 128 + interruptingSignal() : 1;
  error.clear();
  if (!writeDataSet(dir, files, error)) {
    return interruptingSignal() != 0 ? 128 + interruptingSignal() : 1;
  }
  // Set only on success; after any failure the caller's count is left as it was.
  if (count) *count = static_cast<int32_t>(built.names.size());
  return 0;
}
