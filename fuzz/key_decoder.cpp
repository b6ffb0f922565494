// Fuzz target: arbitrary terminal input bytes into the key decoder.
//
// The first input byte says how often the time-out event comes (after every
// n-th byte; 0 never before the end), the second which table sequence is
// fed after the end (its top bit: the decoder expects the older mouse
// reports); the rest is the byte stream. The decoder must never
// crash, must complete at most two keys per event, and every key it gives
// must be a valid pair for the core: a character code with no scan code, or
// 0 with the scan code of a key the table knows (0 is always followed by a
// scan code). After the final time-out nothing is pending, and the decoder
// reads a known sequence exactly as if nothing had come before. A mouse
// report it sets aside names a cell (column and row from 1).
#include "platform/terminal/key_decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

namespace {

const std::set<uint8_t>& knownScanCodes() {
  static const std::set<uint8_t> codes = [] {
    std::set<uint8_t> s;
    for (const KeySequence& k : keySequenceTable())
      if (k.key.ch == 0) s.insert(k.key.scan);
    return s;
  }();
  return codes;
}

void checkOutput(const KeyDecoder::Output& out) {
  if (out.count < 0 || out.count > 2) std::abort();
  for (int i = 0; i < out.count; ++i) {
    const Key& k = out.keys[i];
    if (k.ch == 0 && knownScanCodes().count(k.scan) == 0) std::abort();  // 0 needs a real scan
    if (k.ch != 0 && k.scan != 0) std::abort();  // a character carries no scan code
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned every = data[0];
  const auto table = keySequenceTable();
  const KeySequence& probe = table[(data[1] & 0x7F) % table.size()];

  KeyDecoder decoder;
  decoder.expectMouse((data[1] & 0x80) != 0);
  std::size_t keys = 0;
  for (std::size_t i = 2; i < size; ++i) {
    KeyDecoder::Output out;
    decoder.feed(data[i], out);
    checkOutput(out);
    keys += static_cast<std::size_t>(out.count);
    if (every != 0 && (i - 1) % every == 0) {
      KeyDecoder::Output later;
      decoder.timeout(later);
      checkOutput(later);
      if (later.count > 1) std::abort();  // only a lone Esc comes out of a time-out
      keys += static_cast<std::size_t>(later.count);
    }
    if (decoder.hasReply()) decoder.takeReply();
    if (decoder.hasReply()) std::abort();  // taken means gone
    if (decoder.hasMouse()) {
      const MouseReport m = decoder.takeMouse();
      if (m.column < 1 || m.row < 1 || decoder.hasMouse()) std::abort();
    }
  }
  KeyDecoder::Output last;
  decoder.timeout(last);
  checkOutput(last);
  if (decoder.pending()) std::abort();
  if (keys > 2 * size) std::abort();  // bounded: never more keys than events allow

  // Whatever came before, a fresh sequence after the time-out is one key.
  int got = 0;
  for (std::size_t i = 0; i < probe.bytes.size(); ++i) {
    KeyDecoder::Output out;
    decoder.feed(static_cast<uint8_t>(probe.bytes[i]), out);
    checkOutput(out);
    const bool lastByte = i + 1 == probe.bytes.size();
    if (out.count != (lastByte ? 1 : 0)) std::abort();
    if (lastByte && !(out.keys[0] == probe.key)) std::abort();
    got += out.count;
  }
  if (got != 1 || decoder.pending()) std::abort();
  return 0;
}
