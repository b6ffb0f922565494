// One sequential pass over the names file: each record is read and
// descrambled once, through the read-ahead block of the names file.
#include "query/name_scan.h"

#include "query/keys_file.h"
#include "query/match_key.h"

bool nameContains(const NameRecord& record, std::string_view needle) {
  const std::string_view stored(record.name.data(), record.name.size());
  return stored.find(needle) != std::string_view::npos;
}

int32_t scanNamesContaining(std::string_view needle, const NameVisitor& visit) {
  int32_t visited = 0;
  seekNameRecord(0);
  for (int32_t i = 0; i < NameCount; ++i) {
    readNameRecord();
    if (!nameContains(CurrentNameRecord, needle)) continue;
    ++visited;
    const NameRecord match = CurrentNameRecord;  // the visitor may read other records
    if (!visit(static_cast<uint16_t>(i), match)) break;
  }
  return visited;
}

namespace {

// The further keys in name-index order, read one ahead of the scan. A read
// continues from the last one unless something else has moved the file.
class FurtherKeyWalk {
 public:
  explicit FurtherKeyWalk(bool on) : left_(on ? Keys.furtherCount : 0) {}

  // True when a further key of record i contains key; moves past i's keys.
  bool anyContains(int32_t i, std::string_view key) {
    bool found = false;
    while (havePending_ || left_ > 0) {
      if (!havePending_) take();
      if (pending_.nameIndex > i) break;
      if (pending_.nameIndex == i && keyView(pending_.key).find(key) != std::string_view::npos)
        found = true;
      havePending_ = false;
    }
    return found;
  }

 private:
  void take() {
    const int64_t at = (1 + Keys.keyCount + next_) * KeyRecordSize;
    pending_ = KeysFile.position == at && !KeysFile.seeked ? readNextKey() : readFurtherKey(next_);
    ++next_;
    --left_;
    havePending_ = true;
  }

  int64_t left_;
  int64_t next_ = 0;
  bool havePending_ = false;
  KeyRecord pending_;
};

}  // namespace

int32_t scanNamesMatching(std::string_view needle, std::string_view key, const NameVisitor& visit) {
  const bool useKeys = keysAvailable() && !key.empty();
  if (!useKeys) return scanNamesContaining(needle, visit);
  FurtherKeyWalk further(true);
  int32_t visited = 0;
  seekNameRecord(0);
  for (int32_t i = 0; i < NameCount; ++i) {
    readNameRecord();
    const NameRecord& r = CurrentNameRecord;
    bool match = nameContains(r, needle);
    if (!match) {
      const Text own = matchKey(std::string_view(r.name.data(), r.name.size()));
      match = own.view().find(key) != std::string_view::npos;
    }
    if (further.anyContains(i, key)) match = true;  // also moves the walk past record i
    if (!match) continue;
    ++visited;
    const NameRecord copy = CurrentNameRecord;  // the visitor may read other records
    if (!visit(static_cast<uint16_t>(i), copy)) break;
  }
  return visited;
}
