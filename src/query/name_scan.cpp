// The scan's match tests: one sequential pass over the names file reads and
// descrambles each record once; the further keys are walked beside it.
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

FurtherKeyWalk::FurtherKeyWalk(const KeysIndex& keys, RecordReads* reads)
    : keys_(keys), reads_(reads), left_(keys.available() ? keys.header.furtherCount : 0) {}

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
  pending_ = readFurtherKey(keys_, next_, reads_);
  ++next_;
  --left_;
  havePending_ = true;
}
