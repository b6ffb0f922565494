// terrix.ext: layout, building, checking and the read-only open file.
//
// Every offset and length taken from the file is checked against its size
// before anything is read through it, so a damaged file gives a fault or an
// empty answer and never a read outside it.
#include "data/extension_file.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <map>
#include <utility>

#include "base/cp437.h"
#include "base/fatal.h"
#include "data/data_file.h"
#include "data/records.h"

namespace {

// Put together byte by byte, so it works at any alignment and host byte order; the fields of a
// 49-byte entry are mostly unaligned. Each byte is cast before its shift, since a top byte of 0x80
// or more would otherwise reach the sign bit of an int. The caller must know that four bytes are
// there.
uint32_t getU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The inverse of getU32, lowest byte first: 0x01020304 is stored as 04 03 02 01.
void putU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

const uint8_t* bytesOf(std::string_view s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

// Where each text of an entry lies in the pool.
struct TextSpan {
  uint32_t offset = 0;
  // One byte in the file, which is why extensionFileBytes cuts a text at 255 bytes.
  uint8_t length = 0;
};

// Unpacks without checking: the spans are as the file gives them, and decodeExtensionEntry tests
// them before use. Text 2, for example, has its offset at byte 14 of the entry and its length at
// byte 18.
std::array<TextSpan, ExtensionTextCount> entrySpans(const uint8_t* entry) {
  std::array<TextSpan, ExtensionTextCount> spans;
  for (int t = 0; t < ExtensionTextCount; ++t)
    spans[t] = {getU32(entry + 4 + 5 * t), entry[8 + 5 * t]};
  return spans;
}

void setText(ExtensionEntry& e, int t, std::string text) {
  *e.text(t) = std::move(text);
}

// count may come straight from a damaged file, so the product is taken in 64 bits; in 32 bits a
// huge count could wrap to a small start and pass the size checks. Two entries give 16 + 98 = 114.
int64_t poolStart(uint32_t count) {
  return ExtensionHeaderSize + int64_t{count} * ExtensionEntrySize;
}

bool validUtf8Text(std::string_view s) {
  Utf8Decoder d;
  char32_t u = 0;
  for (char c : s) {
    const int r = d.feed(static_cast<uint8_t>(c), &u);
    if (r < 0) return false;
    if (r == 1 && (u < 0x20 || u == 0x7F)) return false;  // no controls in a text
  }
  // A text that ends in the middle of a multi-byte character is refused too.
  return d.pending == 0;
}

// text blank-padded (or cut) to the 40 bytes of a record; std::string
// compares as unsigned bytes (char_traits<char>), the order of the records.
std::string paddedExtraText(std::string_view text) {
  std::string t(text.substr(0, ExtraNameTextLength));
  t.resize(ExtraNameTextLength, ' ');
  return t;
}

uint16_t getU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

ExtraName decodeExtra(const uint8_t* r) {
  ExtraName x;
  x.text.assign(reinterpret_cast<const char*>(r), ExtraNameTextLength);
  // For a text of nothing but blanks the search gives npos, and npos + 1 wraps to 0, so the whole
  // text is erased and comes out empty.
  x.text.erase(x.text.find_last_not_of(' ') + 1);
  x.nameIndex = getU16(r + 40);
  x.year = getU16(r + 42);
  x.kind = r[44];
  return x;
}

// Where the further names lie: their count and first byte; nothing when the
// tail does not fit the file after its entries.
std::optional<std::pair<uint32_t, int64_t>> extrasOf(int64_t size, uint32_t entries,
                                                     uint32_t tailCount) {
  // The 4 is the count at the very end of the file. Two further names take 100 bytes, so in a file
  // of 1000 bytes they start at 900.
  const int64_t bytes = int64_t{tailCount} * ExtraNameSize + 4;
  // The further names may start right where the entries end (an empty pool) but not before. A file
  // of the header alone fails here, as even a count of 0 needs its own 4 bytes.
  if (size - bytes < poolStart(entries)) return std::nullopt;
  return std::make_pair(tailCount, size - bytes);
}

bool isCap(std::string_view s) {
  return s.size() == 5 && s.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

// Walks the items between single blanks. A leading, trailing or doubled blank makes an empty item,
// which isCap refuses.
bool validCapList(std::string_view text) {
  if (text.empty()) return true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t blank = text.find(' ', start);
    // For the last item blank is npos, and the huge length that results is clipped by substr to
    // the end of the text.
    const std::string_view item = text.substr(start, blank - start);
    const std::size_t dash = item.find('-');
    // Splitting at the first dash leaves a second one in the right half, where isCap refuses it.
    // Both halves have five digits by the time they are compared, so text order is number order:
    // "00118-00199" passes, "00118-00118" does not.
    if (dash == std::string_view::npos) {
      if (!isCap(item)) return false;
    } else if (!isCap(item.substr(0, dash)) || !isCap(item.substr(dash + 1)) ||
               item.substr(dash + 1) <= item.substr(0, dash)) {
      return false;  // a run goes upwards
    }
    if (blank == std::string_view::npos) return true;
    start = blank + 1;
  }
}

std::string* ExtensionEntry::text(int t) {
  // as_const picks the const overload; without it this would call itself forever. Casting the
  // const away is sound because this object is not const here.
  return const_cast<std::string*>(std::as_const(*this).text(t));
}

const std::string* ExtensionEntry::text(int t) const {
  assert(t >= 0 && t < ExtensionTextCount);
  // This order is the file format: the writer, the decoder and the labels in checkExtensionBytes
  // all go by the index t, so moving a member here changes what the bytes mean.
  const std::string* texts[ExtensionTextCount] = {
      &istat,     &name, &currentCode,    &currentProvince, &currentRegion,
      &catastale, &caps, &populationDate, &populationSource};
  return texts[t];
}

// ---------------------------------------------------------------------------
// Bytes
// ---------------------------------------------------------------------------

std::string extensionFileBytes(const std::vector<ExtensionEntry>& entries,
                               std::string_view namesFileBytes, std::vector<ExtraName> extras) {
  // The length is given because the signature ends in a zero byte, which a plain C string would
  // drop.
  std::string out(ExtensionSignature, sizeof ExtensionSignature);
  putU32(out, static_cast<uint32_t>(entries.size()));
  putU32(out, crc32(namesFileBytes));
  // Gathered apart while the entries are written, since its offsets count from the end of the last
  // entry.
  std::string pool;
  std::map<std::string, uint32_t, std::less<>> stored;  // each text once
  auto place = [&](const std::string& text) {
    // emplace keeps a text that is already there, so a repeated one gets its first offset and adds
    // nothing: "ISTAT", "CO", "ISTAT" get offsets 0, 5, 0. The new offset is the pool's size
    // before the text is appended.
    auto [it, fresh] = stored.emplace(text.substr(0, 255), static_cast<uint32_t>(pool.size()));
    if (fresh) pool += it->first;
    return TextSpan{it->second, static_cast<uint8_t>(it->first.size())};
  };
  for (const ExtensionEntry& e : entries) {
    putU32(out, e.population);
    for (int t = 0; t < ExtensionTextCount; ++t) {
      const TextSpan span = place(*e.text(t));
      putU32(out, span.offset);
      out.push_back(static_cast<char>(span.length));
    }
  }
  out += pool;
  // Padded before sorting, so that the sort compares the very bytes written. findExtraNames
  // searches by halves and relies on this order; the tie-break by nameIndex gives its results
  // their order.
  for (ExtraName& x : extras) x.text = paddedExtraText(x.text);
  std::sort(extras.begin(), extras.end(), [](const ExtraName& a, const ExtraName& b) {
    return a.text != b.text ? a.text < b.text : a.nameIndex < b.nameIndex;
  });
  for (const ExtraName& x : extras) {
    out += x.text;
    out.push_back(static_cast<char>(x.nameIndex & 0xFF));
    out.push_back(static_cast<char>(x.nameIndex >> 8));
    out.push_back(static_cast<char>(x.year & 0xFF));
    out.push_back(static_cast<char>(x.year >> 8));
    out.push_back(static_cast<char>(x.kind));
    // Fills the record to its fixed size: 40 + 2 + 2 + 1 + 3 = 48.
    out.append(3, '\0');
  }
  // Written even when it is 0. The pool's length is stored nowhere, so readers find the further
  // names by counting back from the end of the file.
  putU32(out, static_cast<uint32_t>(extras.size()));
  return out;
}

std::optional<ExtensionEntry> decodeExtensionEntry(std::string_view ext, uint32_t i) {
  // The count can be read only once the header is known to be there, and an entry only once the
  // whole entry table fits.
  if (ext.size() < static_cast<std::size_t>(ExtensionHeaderSize)) return std::nullopt;
  const uint32_t count = getU32(bytesOf(ext) + 8);
  if (i >= count || poolStart(count) > static_cast<int64_t>(ext.size())) return std::nullopt;
  const uint8_t* entry = bytesOf(ext) + ExtensionHeaderSize + int64_t{i} * ExtensionEntrySize;
  const int64_t pool = poolStart(count);
  ExtensionEntry e;
  e.population = getU32(entry);
  const auto spans = entrySpans(entry);
  for (int t = 0; t < ExtensionTextCount; ++t) {
    // Added in 64 bits, so an offset near the top of 32 bits cannot wrap round to a place inside
    // the file.
    const int64_t start = pool + spans[t].offset;
    if (start + spans[t].length > static_cast<int64_t>(ext.size())) return std::nullopt;
    setText(e, t, std::string(ext.substr(static_cast<std::size_t>(start), spans[t].length)));
  }
  return e;
}

int64_t checkExtensionBytes(std::string_view ext, std::string_view namesFileBytes,
                            std::vector<std::string>& faults, std::size_t maxListed) {
  int64_t count = 0;
  auto fault = [&](int64_t entry, const std::string& what) {
    // Counted before the limit is looked at, so the result covers faults that are not listed.
    // Lines the caller already had in faults use up maxListed as well.
    ++count;
    if (faults.size() >= maxListed) return;
    std::string line = ExtensionFileName;
    if (entry >= 0) line += " entry " + std::to_string(entry);
    faults.push_back(line + ": " + what);
  };
  if (ext.size() < static_cast<std::size_t>(ExtensionHeaderSize) ||
      std::memcmp(ext.data(), ExtensionSignature, sizeof ExtensionSignature) != 0) {
    fault(-1, "not an extension file (its signature is missing)");
    return count;
  }
  const uint32_t entries = getU32(bytesOf(ext) + 8);
  const int64_t names = static_cast<int64_t>(namesFileBytes.size() / NameRecordSize);
  // A wrong count or CRC does not end the check; the entries can still be decoded and their own
  // faults told.
  if (entries != names)
    fault(-1, std::to_string(entries) + " entries, but " + NamesFileName + " has " +
                  std::to_string(names) + " records");
  if (getU32(bytesOf(ext) + 12) != crc32(namesFileBytes))
    fault(-1, std::string("built beside another ") + NamesFileName + " (CRC-32 differs)");
  if (poolStart(entries) > static_cast<int64_t>(ext.size())) {
    fault(-1, std::to_string(ext.size()) + " bytes, too short for " + std::to_string(entries) +
                  " entries");
    // Going on would give one fault for each claimed entry, possibly billions, as none of them
    // could be decoded.
    return count;
  }
  static constexpr const char* TextNames[ExtensionTextCount] = {
      "ISTAT code",     "name", "current province code", "current province", "current region",
      "cadastral code", "CAPs", "population date",       "population source"};
  for (uint32_t i = 0; i < entries; ++i) {
    const std::optional<ExtensionEntry> e = decodeExtensionEntry(ext, i);
    if (!e) {
      fault(i, "a text lies outside the file");
      continue;
    }
    for (int t = 0; t < ExtensionTextCount; ++t)
      if (!validUtf8Text(*e->text(t)))
        fault(i, std::string(TextNames[t]) + " is not UTF-8 text without controls");
    if (e->istat.empty() || e->istat.find_first_not_of("0123456789") != std::string::npos)
      fault(i, "ISTAT code '" + e->istat + "' is not digits");
    if (e->name.empty()) fault(i, "empty name");
    const bool codeOk =
        e->currentCode.empty() ||
        (e->currentCode.size() == 2 && e->currentCode[0] >= 'A' && e->currentCode[0] <= 'Z' &&
         e->currentCode[1] >= 'A' && e->currentCode[1] <= 'Z');
    if (!codeOk) fault(i, "current province code '" + e->currentCode + "' is not two capitals");
    // Both may be empty, when the province of today is not known.
    if (e->currentCode.empty() != e->currentProvince.empty())
      fault(i, "current province code and name: one without the other");
    if (!validCapList(e->caps)) fault(i, "CAPs '" + e->caps + "' are not CAPs or runs of them");
  }
  const std::optional<std::pair<uint32_t, int64_t>> extras =
      extrasOf(static_cast<int64_t>(ext.size()), entries, getU32(bytesOf(ext) + ext.size() - 4));
  if (!extras) {
    fault(-1, "the further names do not fit the file");
    return count;
  }
  // Empty sorts below every padded text, so the first record passes. Equal neighbours pass too,
  // since one CAP may serve several comunes.
  std::string before;
  for (uint32_t k = 0; k < extras->first; ++k) {
    const ExtraName x = decodeExtra(bytesOf(ext) + extras->second + int64_t{k} * ExtraNameSize);
    const std::string padded = paddedExtraText(x.text);
    const std::string what = "further name " + std::to_string(k) + ": ";
    if (x.text.empty()) fault(-1, what + "empty");
    if (padded < before) fault(-1, what + "out of order");
    before = padded;
    if (x.nameIndex >= entries) fault(-1, what + "no such name record");
    if (x.kind < ExtraFormerName || x.kind > ExtraCap) fault(-1, what + "unknown kind");
  }
  return count;
}

// ---------------------------------------------------------------------------
// The open file
// ---------------------------------------------------------------------------

// A file that is there is opened as every data file is (data_file.h): one
// that is not a regular file, too large, or not of the build its set file
// names ends the program like any other data file. Only what the set file
// cannot tell (a directory without one) is checked here and refused
// without ending anything.
ExtensionState openExtensionFile(const std::string& path, const RecordFile& names,
                                 ExtensionFile& ext, std::string& why) {
  // Cleared first, so that ext is closed on every return but Open.
  ext = ExtensionFile{};
  why.clear();
  DataFile probe;
  // Tried only to tell a missing file from the rest. Any other failure is left to openDataFile
  // below, which ends the program with its own message.
  const int code = tryOpenDataFile(path, MaxExtensionFileBytes, probe);
  if (code == IoFileNotFound) return ExtensionState::Absent;
  if (code == 0) ::close(probe.fd);
  DataFile file = openDataFile(path, MaxExtensionFileBytes);  // fatal on failure
  return extensionFileOf(mapDataFile(file, path), path, names, std::nullopt, ext, why);
}

ExtensionState extensionFileOf(MappedFile bytes, const std::string& path, const RecordFile& names,
                               std::optional<uint32_t> namesCrc, ExtensionFile& ext,
                               std::string& why) {
  ext = ExtensionFile{};
  why.clear();
  const uint8_t* header = bytes.data();
  // The size is tested first, so nothing is read from a file shorter than its header.
  if (bytes.size() < ExtensionHeaderSize ||
      std::memcmp(header, ExtensionSignature, sizeof ExtensionSignature) != 0) {
    why = path + ": not an extension file";
    return ExtensionState::Refused;
  }
  const uint32_t count = getU32(header + 8);
  if (count != static_cast<uint32_t>(names.count) || poolStart(count) > bytes.size()) {
    why = path + ": " + std::to_string(count) + " entries for " + std::to_string(names.count) +
          " names";
    return ExtensionState::Refused;
  }
  // A CRC given by the caller saves reading the whole names file.
  if ((namesCrc ? *namesCrc : crc32(names.bytes.view())) != getU32(header + 12)) {
    why = path + ": built beside another " + NamesFileName;
    return ExtensionState::Refused;
  }
  const std::optional<std::pair<uint32_t, int64_t>> extras =
      extrasOf(bytes.size(), count, getU32(bytes.data() + bytes.size() - 4));
  if (!extras) {
    why = path + ": its further names do not fit it";
    return ExtensionState::Refused;
  }
  // ext is filled only after every check has passed, so open() also means that the count and the
  // place of the further names hold. Entries and their texts are not looked at here; readExtension
  // checks each as it is read.
  ext.bytes = std::move(bytes);
  ext.count = count;
  ext.extraCount = extras->first;
  ext.extraStart = extras->second;
  return ExtensionState::Open;
}

std::optional<ExtensionEntry> readExtension(const ExtensionFile& ext, uint16_t nameIndex,
                                            RecordReads* reads) {
  if (!ext.open() || nameIndex >= ext.count) return std::nullopt;
  // Counted before decoding, so a damaged entry counts as a read as well.
  if (reads != nullptr) ++reads->extension;
  return decodeExtensionEntry(ext.bytes.view(), nameIndex);
}

std::vector<ExtraName> findExtraNames(const ExtensionFile& ext, std::string_view text) {
  std::vector<ExtraName> found;
  if (!ext.open() || ext.extraCount == 0) return found;
  std::string_view trimmed = text.substr(0, text.find_last_not_of(' ') + 1);
  // A longer text must stop here: paddedExtraText would cut it to 40 bytes, and it could then
  // match a record it only begins like.
  if (trimmed.empty() || trimmed.size() > static_cast<std::size_t>(ExtraNameTextLength))
    return found;
  const std::string want = paddedExtraText(trimmed);
  auto recordAt = [&ext](uint32_t k) {
    return decodeExtra(ext.bytes.data() + ext.extraStart + int64_t{k} * ExtraNameSize);
  };
  // Records before lo are below want, those from hi on are not. When all are below, lo ends at
  // extraCount and the loop after this finds nothing.
  uint32_t lo = 0, hi = ext.extraCount;  // the first record not below want
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (paddedExtraText(recordAt(mid).text) < want)
      lo = mid + 1;
    else
      hi = mid;
  }
  for (uint32_t k = lo; k < ext.extraCount; ++k) {
    ExtraName x = recordAt(k);
    if (paddedExtraText(x.text) != want) break;
    // A record that leads to no entry is passed over without ending the run, so each index
    // returned is below ext.count.
    if (x.nameIndex < ext.count) found.push_back(std::move(x));
  }
  return found;
}
