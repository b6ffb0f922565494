// The scan's match tests: one sequential pass over the names file reads and
// descrambles each record once; the keys are searched before it, as one
// block.
#include "query/name_scan.h"

#include <algorithm>
#include <cstring>

bool nameContains(const NameRecord& record, std::string_view needle) {
  const std::string_view stored(record.name.data(), record.name.size());
  return stored.find(needle) != std::string_view::npos;
}

namespace {

// The characters of keys, the commonest in the names first (roughly): the
// search below looks for the rarest character of the key it wants.
constexpr std::string_view ByFrequency = " AOIENRLTSCMDUPGVBZFHKQWJYX";

std::size_t rarestAt(std::string_view key) {
  std::size_t best = 0, bestRank = 0;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const std::size_t at = ByFrequency.find(key[i]);
    const std::size_t rank = at == std::string_view::npos ? ByFrequency.size() : at;
    if (i == 0 || rank > bestRank) {
      best = i;
      bestRank = rank;
    }
  }
  return best;
}

}  // namespace

// The block is searched for the key's rarest character (memchr), and each
// place it stands is compared with the whole key. A match is a key's when
// it lies wholly within the key text of one record (its blank padding left
// out); the search goes on after that record (its name is marked), or one
// byte on from a match that is not a key's.
std::vector<uint64_t> namesWithKeyContaining(const KeysIndex& keys, int32_t nameCount,
                                             std::string_view key, RecordReads* reads) {
  std::vector<uint64_t> names((static_cast<std::size_t>(std::max(nameCount, 0)) + 63) / 64, 0);
  const int64_t count = keys.available() ? keys.header.keyCount : 0;
  if (count <= 0 || key.empty() || key.size() > KeyTextLength) return names;
  const uint8_t* first = recordBytes(keys.file, 1);  // the sorted part, whole in the file
  recordBytes(keys.file, count);
  if (reads != nullptr) reads->keys += count;
  const char* const block = reinterpret_cast<const char*>(first);
  const std::size_t size = static_cast<std::size_t>(count) * KeyRecordSize;
  const std::size_t pivot = rarestAt(key);
  std::size_t at = 0;  // where a match may begin
  while (at + key.size() <= size) {
    const void* hit = std::memchr(block + at + pivot, key[pivot], size - key.size() + 1 - at);
    if (hit == nullptr) break;
    const auto offset = static_cast<std::size_t>(static_cast<const char*>(hit) - block) - pivot;
    if (std::memcmp(block + offset, key.data(), key.size()) != 0) {
      at = offset + 1;
      continue;
    }
    const std::size_t record = offset / KeyRecordSize;
    const std::size_t end = offset % KeyRecordSize + key.size();
    const KeyRecord k = decodeKeyRecord(first + record * KeyRecordSize);
    if (end > keyView(k.key).size()) {  // not within one key
      at = offset + 1;
      continue;
    }
    if (k.nameIndex < nameCount) names[k.nameIndex / 64] |= uint64_t{1} << (k.nameIndex % 64);
    at = (record + 1) * KeyRecordSize;
  }
  return names;
}
