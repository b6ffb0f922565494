// Records compared where they lie in the mapping, eight bytes at a time:
// the shared steps of the name and key probes (query/lookup.cpp,
// query/keys_file.cpp).
#pragma once

#include <cstdint>
#include <cstring>

// The eight bytes at p as one word, in the machine's byte order (p need not
// be aligned).
inline uint64_t loadWord(const void* p) {
  uint64_t w = 0;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Two words loaded by loadWord from byte strings, ordered as memcmp orders
// those eight bytes: negative, 0 or positive (the first differing byte
// decides).
inline int wordOrder(uint64_t a, uint64_t b) {
  if (a == b) return 0;
  return __builtin_bswap64(a) < __builtin_bswap64(b) ? -1 : 1;
}
