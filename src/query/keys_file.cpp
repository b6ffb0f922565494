// The keys file: its byte layout, and the reads and binary searches over the
// open file.
//
// Every access is one record, positioned and read (or read on from the last
// one, through the read-ahead block); nothing of the file is kept but its
// header. Record numbers in the file are 16 bits wide like those of the two
// other files; run counts are checked against the sorted part before they
// are used, so a damaged file gives wrong answers at worst, never a read
// outside it.
#include "query/keys_file.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <utility>

#include "base/fatal.h"
#include "query/record_words.h"

namespace {

void putWord(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}
uint16_t getWord(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void putLong(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t getLong(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

constexpr int SignatureBytes = 16;
constexpr int NameIndexAt = KeyTextLength;  // 40
constexpr int OriginAt = 42;
constexpr int SameBeforeAt = 44;  // 43 is reserved, 0
constexpr int SameAfterAt = 46;

}  // namespace

void encodeKeyRecord(const KeyRecord& r, uint8_t out[KeyRecordSize]) {
  std::memset(out, 0, KeyRecordSize);
  std::memcpy(out, r.key.data(), KeyTextLength);
  putWord(out + NameIndexAt, r.nameIndex);
  out[OriginAt] = r.origin;
  putWord(out + SameBeforeAt, r.sameBefore);
  putWord(out + SameAfterAt, r.sameAfter);
}

KeyRecord decodeKeyRecord(const uint8_t in[KeyRecordSize]) {
  KeyRecord r;
  std::memcpy(r.key.data(), in, KeyTextLength);
  r.nameIndex = getWord(in + NameIndexAt);
  r.origin = in[OriginAt];
  r.sameBefore = getWord(in + SameBeforeAt);
  r.sameAfter = getWord(in + SameAfterAt);
  return r;
}

void encodeKeysHeader(const KeysHeader& h, uint8_t out[KeyRecordSize]) {
  std::memset(out, 0, KeyRecordSize);
  std::memcpy(out, KeysSignature.data(), KeysSignature.size());
  putLong(out + SignatureBytes, static_cast<uint32_t>(h.nameCount));
  putLong(out + SignatureBytes + 4, static_cast<uint32_t>(h.keyCount));
  putLong(out + SignatureBytes + 8, static_cast<uint32_t>(h.furtherCount));
}

bool decodeKeysHeader(const uint8_t in[KeyRecordSize], KeysHeader& h) {
  uint8_t signature[SignatureBytes] = {};
  std::memcpy(signature, KeysSignature.data(), KeysSignature.size());
  if (std::memcmp(in, signature, SignatureBytes) != 0) return false;
  h.nameCount = getLong(in + SignatureBytes);
  h.keyCount = getLong(in + SignatureBytes + 4);
  h.furtherCount = getLong(in + SignatureBytes + 8);
  return true;
}

KeyText keyTextOf(std::string_view key) {
  KeyText text;
  text.fill(' ');
  std::memcpy(text.data(), key.data(), std::min<std::size_t>(key.size(), KeyTextLength));
  return text;
}

std::string_view keyView(const KeyText& key) {
  std::size_t n = KeyTextLength;
  while (n > 0 && key[n - 1] == ' ') --n;
  return {key.data(), n};
}

// ---------------------------------------------------------------------------
// The open file
// ---------------------------------------------------------------------------

KeysIndex openKeysFile(const std::string& path, int32_t nameCount) {
  RecordFile file;
  if (!openOptionalRecordFile(file, path, KeyRecordSize, MaxKeyRecords * KeyRecordSize))
    return {};  // no keys file: exact names only
  return keysIndexOf(std::move(file), nameCount);
}

KeysIndex keysIndexOf(RecordFile file, int32_t nameCount) {
  KeysIndex keys;
  keys.file = std::move(file);
  const int32_t records = keys.file.count;
  KeysHeader h;
  bool sound = false;
  if (records >= 1) {
    sound = decodeKeysHeader(recordBytes(keys.file, 0), h) && h.nameCount == nameCount &&
            1 + h.keyCount + h.furtherCount == records &&
            keys.file.bytes.size() == int64_t{records} * KeyRecordSize;
  }
  if (!sound) {
    const std::string where = keys.file.path;
    keys = KeysIndex{};  // never used, even where the report does not end the run
    fatalIoError(IoMixedSet, where.c_str(), "opening");
  }
  keys.header = h;
  return keys;
}

KeyRecord readSortedKey(const KeysIndex& keys, int64_t i, RecordReads* reads) {
  assert(i >= 0 && i < keys.header.keyCount);
  if (reads != nullptr) ++reads->keys;
  return decodeKeyRecord(recordBytes(keys.file, 1 + i));
}

KeyRecord readFurtherKey(const KeysIndex& keys, int64_t i, RecordReads* reads) {
  assert(i >= 0 && i < keys.header.furtherCount);
  if (reads != nullptr) ++reads->keys;
  return decodeKeyRecord(recordBytes(keys.file, 1 + keys.header.keyCount + i));
}

namespace {

// The first n bytes of sorted key i against those of wanted (both
// blank-padded), as unsigned bytes, on the record's bytes where they lie (keys are stored as they
// are): a read of the record, counted in reads, that decodes nothing.
int compareSortedKey(const KeysIndex& keys, int64_t i, const KeyText& wanted, RecordReads* reads,
                     std::size_t n = KeyTextLength) {
  assert(i >= 0 && i < keys.header.keyCount);
  if (reads != nullptr) ++reads->keys;
  return std::memcmp(recordBytes(keys.file, 1 + i), wanted.data(), n);
}

// A key wanted by one search, compared with the sorted keys where they lie
// in the mapping eight bytes at a time (a word that differs is put in byte
// order: its first differing byte decides, as memcmp's). A probe is one
// record read.
class KeyProbe {
 public:
  KeyProbe(const KeysIndex& keys, const KeyText& wanted, RecordReads* reads)
      : reads_(reads), count_(keys.header.keyCount) {
    for (std::size_t w = 0; w < Words; ++w) wanted_[w] = loadWord(wanted.data() + 8 * w);
    // Every sorted record lies in the file (fatal as recordBytes otherwise).
    if (count_ > 0) base_ = recordBytes(keys.file, count_) - count_ * KeyRecordSize;
  }

  // Sorted key i against the wanted one: negative, 0 or positive.
  int compare(int64_t i) const {
    assert(i >= 0 && i < count_);
    if (reads_ != nullptr) ++reads_->keys;
    const uint8_t* stored = record(i);
    for (std::size_t w = 0; w < Words; ++w) {
      const uint64_t word = loadWord(stored + 8 * w);
      if (word != wanted_[w]) return wordOrder(word, wanted_[w]);
    }
    return 0;
  }
  // Asks the memory for sorted key i ahead of its compare (a hint: no read).
  void prefetch(int64_t i) const { __builtin_prefetch(record(i)); }
  // The bytes of sorted key i (record 1 + i of the file).
  const uint8_t* record(int64_t i) const { return base_ + (1 + i) * KeyRecordSize; }

 private:
  static constexpr std::size_t Words = KeyTextLength / 8;  // 5
  static_assert(KeyTextLength % 8 == 0);
  RecordReads* reads_;
  int64_t count_;
  const uint8_t* base_ = nullptr;
  std::array<uint64_t, Words> wanted_{};
};

}  // namespace

// The probe sequence of the exact lookup (query/lookup.cpp) over the sorted
// part: bounds move to the probe itself, the near case ends it; only the
// record met is decoded.
KeyRun findKeyRun(const KeysIndex& keys, std::string_view key, RecordReads* reads) {
  KeyRun run;
  const int64_t count = keys.header.keyCount;
  if (!keys.available() || count <= 0 || key.empty() || key.size() > KeyTextLength) return run;
  const KeyProbe probe(keys, keyTextOf(key), reads);
  int64_t lo = 0, hi = count - 1, found = -1;
  while (found < 0) {
    if (hi - lo < 2) {  // near case
      if (probe.compare(lo) == 0)
        found = lo;
      else if (lo + 1 < count && probe.compare(lo + 1) == 0)
        found = lo + 1;
      if (found < 0) return run;
      break;
    }
    const int64_t mid = (lo + hi) / 2;
    probe.prefetch((lo + mid) / 2);  // the next probe's record, either way
    probe.prefetch((mid + hi) / 2);
    const int order = probe.compare(mid);
    if (order == 0)
      found = mid;
    else if (order < 0)
      lo = mid;
    else
      hi = mid;
  }
  const KeyRecord met = decodeKeyRecord(probe.record(found));  // read above
  run.first = std::max<int64_t>(0, found - met.sameBefore);
  run.count = std::min<int64_t>(count, found + met.sameAfter + 1) - run.first;
  run.met = found;
  run.metRecord = met;
  return run;
}

KeyRun findKeyPrefixRun(const KeysIndex& keys, std::string_view prefix, RecordReads* reads) {
  KeyRun run;
  const int64_t count = keys.header.keyCount;
  if (!keys.available() || count <= 0 || prefix.empty() || prefix.size() > KeyTextLength)
    return run;
  const KeyText wanted = keyTextOf(prefix);
  const std::size_t n = prefix.size();
  // The first key whose first n bytes are not below (above) the prefix.
  auto boundary = [&](bool above) {
    int64_t lo = 0, hi = count;
    while (lo < hi) {
      const int64_t mid = lo + (hi - lo) / 2;
      const int order = compareSortedKey(keys, mid, wanted, reads, n);
      if (order < 0 || (above && order == 0))
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  };
  run.first = boundary(false);
  run.count = boundary(true) - run.first;
  return run;
}
