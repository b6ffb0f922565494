// The scan's match tests: one sequential pass over the names file reads and
// descrambles each record once, through the file's read-ahead block; the
// further keys are walked beside it the same way.
#include "query/name_scan.h"

#include "query/match_key.h"

bool nameContains(const NameRecord& record, std::string_view needle) {
  const std::string_view stored(record.name.data(), record.name.size());
  return stored.find(needle) != std::string_view::npos;
}

bool nameKeyContains(const NameRecord& record, std::string_view key) {
  const Text own = matchKey(std::string_view(record.name.data(), record.name.size()));
  return own.view().find(key) != std::string_view::npos;
}

FurtherKeyWalk::FurtherKeyWalk() : left_(keysAvailable() ? Keys.furtherCount : 0) {}

bool FurtherKeyWalk::anyContains(int32_t i, std::string_view key) {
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

void FurtherKeyWalk::take() {
  const int64_t at = (1 + Keys.keyCount + next_) * KeyRecordSize;
  pending_ = KeysFile.position == at && !KeysFile.seeked ? readNextKey() : readFurtherKey(next_);
  ++next_;
  --left_;
  havePending_ = true;
}
