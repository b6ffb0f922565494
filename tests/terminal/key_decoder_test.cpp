// Tests of the key decoder: terminal sequences to the core's codes, input cut
// by time-outs, UTF-8, replies to queries, and arbitrary garbage.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Drives KeyDecoder with byte strings and compares what comes out. The decode helpers feed one
// byte at a time, call timeout at each pause and gather the keys, which describe turns into text
// for comparison. Most tests run a table of cases, with a new decoder for each case. Replies and
// mouse reports do not come out as keys; the tests fetch them from the decoder with takeReply and
// takeMouse. The last two tests check the sequence table against the decoder and run one decoder
// through many rounds of random bytes.
constexpr Key Esc{27, 0};
// A key with a character code and scan code 0: ch(13), Enter, is {13, 0}.
constexpr Key ch(int c) {
  return Key{static_cast<uint8_t>(c), 0};
}
// An extended key, told by its character code of 0: sc(59), F1, is {0, 59}.
constexpr Key sc(int s) {
  return Key{0, static_cast<uint8_t>(s)};
}

// Feeds every byte; "|" in pieces marks a pause long enough for the time-out.
std::vector<Key> decode(KeyDecoder& d, const std::vector<std::string>& pieces) {
  std::vector<Key> keys;
  // count may be 0: in the middle of a sequence there is no key yet.
  auto take = [&](const KeyDecoder::Output& out) {
    for (int i = 0; i < out.count; ++i) keys.push_back(out.keys[i]);
  };
  for (const std::string& piece : pieces) {
    for (char c : piece) {
      // A new Output for each byte, so that no key of an earlier byte can be taken twice.
      KeyDecoder::Output out;
      d.feed(static_cast<uint8_t>(c), out);
      take(out);
    }
    KeyDecoder::Output out;
    // It follows the last piece too; without it a lone Esc at the end would stay pending and give
    // no key.
    d.timeout(out);  // the pause after each piece
    take(out);
  }
  return keys;
}

// The braces make bytes a single piece, so the only pause comes after its last byte.
std::vector<Key> decode(const std::string& bytes) {
  KeyDecoder d;
  return decode(d, {bytes});
}

// F1 and then a give "(0,59)(97,0)", so a failed comparison shows both lists as readable codes.
std::string describe(const std::vector<Key>& keys) {
  std::string s;
  for (Key k : keys) s += "(" + std::to_string(k.ch) + "," + std::to_string(k.scan) + ")";
  return s;
}

// bytes is a std::string so that it can hold a NUL; such a case must give the length, since a bare
// literal would end at the NUL. Empty keys mean that nothing may come out.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<Key> keys;
};

}  // namespace

TEST(KeyDecoder, SequencesOfCommonTerminals) {
  // Terminals differ in what they send, so one code has several sequences: F1 is 59 from "\x1bOP",
  // "\x1b[[A" and "\x1b[11~" alike. Shift adds 25 to the codes of F1 to F10 (59 to 84, 68 to 93)
  // but 2 to those of F11 and F12 (133 to 135).
  const Case cases[] = {
      // xterm, tmux, screen
      {"F1 SS3", "\x1bOP", {sc(59)}},
      {"F4 SS3", "\x1bOS", {sc(62)}},
      {"F5", "\x1b[15~", {sc(63)}},
      {"F6", "\x1b[17~", {sc(64)}},
      {"F8", "\x1b[19~", {sc(66)}},
      {"F10", "\x1b[21~", {sc(68)}},
      {"F11", "\x1b[23~", {sc(133)}},
      {"F12", "\x1b[24~", {sc(134)}},
      {"Shift-F1 xterm", "\x1b[1;2P", {sc(84)}},
      {"Shift-F4 xterm", "\x1b[1;2S", {sc(87)}},
      {"Shift-F1 old xterm", "\x1bO2P", {sc(84)}},
      {"Shift-F5 xterm", "\x1b[15;2~", {sc(88)}},
      {"Shift-F10 xterm", "\x1b[21;2~", {sc(93)}},
      {"Shift-F11 xterm", "\x1b[23;2~", {sc(135)}},
      {"Shift-F12 xterm", "\x1b[24;2~", {sc(136)}},
      {"Up CSI", "\x1b[A", {sc(72)}},
      {"Down CSI", "\x1b[B", {sc(80)}},
      {"Right CSI", "\x1b[C", {sc(77)}},
      {"Left CSI", "\x1b[D", {sc(75)}},
      {"Up SS3", "\x1bOA", {sc(72)}},
      {"Left SS3", "\x1bOD", {sc(75)}},
      {"Home CSI H", "\x1b[H", {sc(71)}},
      {"End CSI F", "\x1b[F", {sc(79)}},
      {"Home SS3", "\x1bOH", {sc(71)}},
      {"End SS3", "\x1bOF", {sc(79)}},
      {"Ins", "\x1b[2~", {sc(82)}},
      {"Del", "\x1b[3~", {sc(83)}},
      {"PgUp", "\x1b[5~", {sc(73)}},
      {"PgDn", "\x1b[6~", {sc(81)}},
      {"Shift-Tab", "\x1b[Z", {sc(15)}},
      // Linux console, screen, tmux
      {"Home 1~", "\x1b[1~", {sc(71)}},
      {"End 4~", "\x1b[4~", {sc(79)}},
      {"F1 Linux", "\x1b[[A", {sc(59)}},
      {"F5 Linux", "\x1b[[E", {sc(63)}},
      {"Shift-F3 Linux/rxvt", "\x1b[25~", {sc(86)}},
      {"Shift-F10 Linux/rxvt", "\x1b[34~", {sc(93)}},
      // rxvt
      {"F1 rxvt", "\x1b[11~", {sc(59)}},
      {"F4 rxvt", "\x1b[14~", {sc(62)}},
      {"Home rxvt", "\x1b[7~", {sc(71)}},
      {"End rxvt", "\x1b[8~", {sc(79)}},
      {"Shift-F11 rxvt", "\x1b[23$", {sc(135)}},
      {"Shift-F12 rxvt", "\x1b[24$", {sc(136)}},
      // single bytes
      {"letters", "aZ", {ch('a'), ch('Z')}},
      {"Enter CR", "\r", {ch(13)}},
      {"Enter LF", "\n", {ch(13)}},
      {"Backspace DEL", "\x7f", {ch(8)}},
      {"Backspace BS", "\b", {ch(8)}},
      {"Tab", "\t", {ch(9)}},
      {"Ctrl-C", "\x03", {ch(3)}},
      {"Ctrl-A", "\x01", {ch(1)}},
      {"NUL is dropped", std::string("\0", 1), {}},
      {"keypad Enter", "\x1bOM", {ch(13)}},
      // mixed in one read
      {"text around a key", "ab\x1bOPc", {ch('a'), ch('b'), sc(59), ch('c')}},
      {"two keys", "\x1b[A\x1b[B", {sc(72), sc(80)}},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(decode(c.bytes)), describe(c.keys)) << c.what;
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  // The letter after a sequence shows where typing resumes: "\x1b[1;5Ax" must give x alone, while
  // a decoder that gave up early would type the tail as well. Length does not end a sequence, as
  // the 1000 digits show. A control byte or Esc inside a CSI drops the CSI but still counts
  // itself, so "\x1b[12\x03" gives Ctrl-C.
  const Case cases[] = {
      {"Ctrl-Up", "\x1b[1;5Ax", {ch('x')}},
      {"Alt-x", "\x1bx", {}},
      {"Alt-Backspace", "\x1b\x7f", {}},
      {"bracketed paste start", "\x1b[200~y", {ch('y')}},
      {"keypad 5", "\x1b[E", {}},
      {"unknown SS3", "\x1bOz", {}},
      {"Linux console unknown", "\x1b[[Z", {}},
      {"OSC ended by ST", "\x1b]11;rgb:0000/0000/0000\x1b\\q", {ch('q')}},
      {"OSC ended by BEL", "\x1b]0;title\x07q", {ch('q')}},
      {"kitty reply", "\x1b_Gi=1;OK\x1b\\q", {ch('q')}},
      {"DCS", "\x1bP1$r0m\x1b\\q", {ch('q')}},
      {"device attributes", "\x1b[?62;4;22cq", {ch('q')}},
      {"string cancelled by CAN", "\x1b]junk\x18q", {ch('q')}},
      {"a control byte cuts a CSI", "\x1b[12\x03", {ch(3)}},
      {"an Esc cuts a CSI", "\x1b[1\x1bOQ", {sc(60)}},
      {"a string then a key", "\x1b]x\x1b\x1bOP", {sc(59)}},
      {"long CSI", "\x1b[" + std::string(1000, '1') + "~k", {ch('k')}},
      {"long string", "\x1b]" + std::string(5000, 'a') + "\x07k", {ch('k')}},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(decode(c.bytes)), describe(c.keys)) << c.what;
}

// An Esc may be a key or the start of a sequence, and only the next byte or a pause decides. The
// time-out turns a bare Esc into the key but drops a sequence that has got further. "\x1b[15~" in
// one go is F5; with a pause after the 1 it leaves 5 and ~ as typed text.
TEST(KeyDecoder, TimeoutsSplitEscFromWhatFollows) {
  struct Split {
    const char* what;
    std::vector<std::string> pieces;  // a pause after each
    std::vector<Key> keys;
  } cases[] = {
      {"lone Esc", {"\x1b"}, {Esc}},
      {"Esc Esc", {"\x1b\x1b"}, {Esc, Esc}},
      {"Esc, pause, F1", {"\x1b", "\x1bOP"}, {Esc, sc(59)}},
      {"Esc, pause, letter", {"\x1b", "a"}, {Esc, ch('a')}},
      {"cut CSI is dropped, the rest is text", {"\x1b[1", "5~"}, {ch('5'), ch('~')}},
      {"cut SS3 is dropped", {"\x1bO", "P"}, {ch('P')}},
      {"cut string is dropped", {"\x1b]abc", "d"}, {ch('d')}},
      {"cut UTF-8 is dropped", {"\xC3", "a"}, {ch('a')}},
  };
  for (const Split& c : cases) {
    // One decoder takes all the pieces of a case, so state left over from before a pause would
    // show in the keys after it.
    KeyDecoder d;
    EXPECT_EQ(describe(decode(d, c.pieces)), describe(c.keys)) << c.what;
  }

  // Without a pause a sequence may arrive byte by byte.
  KeyDecoder d;
  KeyDecoder::Output out;
  // The decoder has to report a half-read sequence from the Esc on, through all six bytes.
  for (char b : std::string("\x1b[15;2")) {
    d.feed(static_cast<uint8_t>(b), out);
    EXPECT_TRUE(d.pending());
  }
  d.feed('~', out);
  // The final byte completes Shift-F5 with no time-out. The assertion stops the test here when
  // there is no key, before keys[0] is read.
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(out.keys[0], sc(88));
  EXPECT_FALSE(d.pending());
}

TEST(KeyDecoder, Utf8BecomesCodePage437) {
  // "\xC3\xA9" carries the bits of U+00E9, which is 0x82 in code page 437. Characters outside the
  // page and malformed bytes give nothing, and the letter after them must still arrive. The arrow
  // and the face are the glyphs of 0x1B and 0x01 and must not come out as Esc or Ctrl-A. Some
  // literals are split because a following a, b or c would be read as part of the hex escape.
  const Case cases[] = {
      {"e acute", "\xC3\xA9", {ch(0x82)}},
      {"a grave, o grave", "\xC3\xA0\xC3\xB2", {ch(0x85), ch(0x95)}},
      {"sharp s", "\xC3\x9F", {ch(0xE1)}},
      {"degree", "\xC2\xB0", {ch(0xF8)}},
      {"box drawing", "\xE2\x95\x90", {ch(0xCD)}},
      {"euro is not in the code page",
       "\xE2\x82\xAC"
       "a",
       {ch('a')}},
      {"emoji",
       "\xF0\x9F\x98\x80"
       "a",
       {ch('a')}},
      {"a glyph of a control byte is not a control", "\xE2\x86\x90\xE2\x98\xBA", {}},
      {"house glyph (0x7F) is not typed", "\xE2\x8C\x82", {}},
      {"overlong ASCII", "\xC1\x81", {}},
      {"stray continuation",
       "\xA9"
       "b",
       {ch('b')}},
      {"lead byte then ASCII",
       "\xC3"
       "b",
       {ch('b')}},
      {"lead byte then Esc", "\xC3\x1bOP", {sc(59)}},
      {"invalid lead",
       "\xFF\xFE"
       "c",
       {ch('c')}},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(decode(c.bytes)), describe(c.keys)) << c.what;
}

TEST(KeyDecoder, RepliesToQueriesAreSetAside) {
  // Replies arrive among the typed bytes, so none of these may give a key, whether it is
  // recognised or not. sixel needs the whole number 4 in the list: "?62;4;22" has it, "?44" does
  // not. The cell size comes height first, so "6;20;10t" is 10 wide and 20 high.
  struct Reply {
    std::string bytes;
    bool seen, attributes, sixel;
    int cellWidth, cellHeight;
  } cases[] = {
      {"\x1b[?62;4;22c", true, true, true, 0, 0},
      {"\x1b[?1;2c", true, true, false, 0, 0},
      {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28;4c", true, true, true, 0, 0},
      {"\x1b[?44c", true, true, false, 0, 0},
      {"\x1b[6;20;10t", true, false, false, 10, 20},
      {"\x1b[6;0;10t", false, false, false, 0, 0},     // no size
      {"\x1b[6;20t", false, false, false, 0, 0},       // too few numbers
      {"\x1b[c", false, false, false, 0, 0},           // a query, not a reply
      {"\x1b[?4;5A", false, false, false, 0, 0},       // not attributes
      {"\x1b[4;600;800t", false, false, false, 0, 0},  // window size: not wanted
  };
  for (const Reply& c : cases) {
    KeyDecoder d;
    // substr(1) leaves out the Esc, so that a failure message does not act as a sequence on the
    // terminal that shows it.
    EXPECT_TRUE(decode(d, {c.bytes}).empty()) << c.bytes.substr(1);
    EXPECT_EQ(d.hasReply(), c.seen) << c.bytes.substr(1);
    if (d.hasReply()) {
      const TerminalReply r = d.takeReply();
      EXPECT_EQ(r.deviceAttributes, c.attributes) << c.bytes.substr(1);
      EXPECT_EQ(r.sixel, c.sixel) << c.bytes.substr(1);
      EXPECT_EQ(r.cellWidth, c.cellWidth) << c.bytes.substr(1);
      EXPECT_EQ(r.cellHeight, c.cellHeight) << c.bytes.substr(1);
      // Taking a reply uses it up, so the same one cannot be seen twice.
      EXPECT_FALSE(d.hasReply());
    }
  }
}

// Mouse reports give no key; the well-formed ones are set aside.
TEST(KeyDecoder, MouseReportsAreSetAside) {
  // The newer form is "\x1b[<button;column;row" with M for a press and m for a release: "<0;10;5M"
  // is {0, 10, 5, true}. It needs exactly three numbers, and cells count from 1, so a column of 0
  // gives no report.
  struct Mouse {
    const char* what;
    std::vector<std::string> pieces;  // a pause after each
    // The older form puts three raw bytes after the M, each 32 above its value: blank, ! and " are
    // 32, 33 and 34, so button 0, column 1, row 2. They look like typed text, so the decoder must
    // be told to expect them.
    bool oldForm;                     // the decoder expects the older reports
    // The older form marks a release by button 3, so # (35 - 32) gives pressed as false.
    std::vector<MouseReport> reports;
    std::vector<Key> keys;
  } cases[] = {
      {"left press", {"\x1b[<0;10;5M"}, false, {{0, 10, 5, true}}, {}},
      {"release", {"\x1b[<0;10;5m"}, false, {{0, 10, 5, false}}, {}},
      {"Ctrl and right button", {"\x1b[<18;3;4M"}, false, {{18, 3, 4, true}}, {}},
      {"wheel", {"\x1b[<65;3;4M"}, false, {{65, 3, 4, true}}, {}},
      {"far cells", {"\x1b[<0;250;70M"}, false, {{0, 250, 70, true}}, {}},
      {"then a key", {"\x1b[<0;1;1Mz"}, false, {{0, 1, 1, true}}, {ch('z')}},
      {"two in a row",
       {"\x1b[<0;1;2M\x1b[<0;1;2m"},
       false,
       {{0, 1, 2, true}, {0, 1, 2, false}},
       {}},
      {"cut by a pause: dropped, the rest is text",
       {"\x1b[<0;1", "2M"},
       false,
       {},
       {ch('2'), ch('M')}},
      {"a letter inside ends it", {"\x1b[<0;x;5M"}, false, {}, {ch(';'), ch('5'), ch('M')}},
      {"two numbers", {"\x1b[<0;5M"}, false, {}, {}},
      {"four numbers", {"\x1b[<0;1;2;3M"}, false, {}, {}},
      {"an empty number", {"\x1b[<;1;2M"}, false, {}, {}},
      {"cell 0", {"\x1b[<0;0;5M"}, false, {}, {}},
      {"another final byte", {"\x1b[<0;1;2Ak"}, false, {}, {ch('k')}},
      {"too long", {"\x1b[<0;" + std::string(500, '7') + ";5Mk"}, false, {}, {ch('k')}},
      {"older form", {"\x1b[M !\"k"}, true, {{0, 1, 2, true}}, {ch('k')}},
      {"older form, release", {"\x1b[M#!!"}, true, {{3, 1, 1, false}}, {}},
      {"older form, far cell", {"\x1b[M \xE0\x60"}, true, {{0, 192, 64, true}}, {}},
      {"older form cut by a pause", {"\x1b[M ", "!!"}, true, {}, {ch('!'), ch('!')}},
      {"older form not expected: its bytes are keys",
       {"\x1b[M !!"},
       false,
       {},
       {ch(' '), ch('!'), ch('!')}},
  };
  for (const Mouse& c : cases) {
    SCOPED_TRACE(c.what);
    KeyDecoder d;
    // This has to come before the first byte, as it decides how the bytes after "\x1b[M" are read.
    d.expectMouse(c.oldForm);
    std::vector<Key> keys;
    std::vector<MouseReport> reports;
    for (const std::string& piece : c.pieces) {
      for (char b : piece) {
        KeyDecoder::Output out;
        d.feed(static_cast<uint8_t>(b), out);
        for (int i = 0; i < out.count; ++i) keys.push_back(out.keys[i]);
        // Looking after each byte collects two reports in a row without relying on the decoder to
        // hold more than one.
        if (d.hasMouse()) reports.push_back(d.takeMouse());
      }
      KeyDecoder::Output out;
      d.timeout(out);
      for (int i = 0; i < out.count; ++i) keys.push_back(out.keys[i]);
    }
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(describe(keys), describe(c.keys));
    // Mouse reports and query replies are both CSI sequences; one must not pass for the other.
    EXPECT_FALSE(d.hasReply());
  }
  // The low two bits of the number name the button, 4, 8 and 16 are Shift, Alt and Ctrl, 32 is
  // movement and 64 the wheel. So 28 is still a left press, while 32 and 64 are not, though their
  // low bits are 0 as well.
  const struct {
    MouseReport report;
    bool left;
  } presses[] = {{{0, 1, 1, true}, true},          {{0, 1, 1, false}, false},
                 {{4 + 8 + 16, 1, 1, true}, true}, {{1, 1, 1, true}, false},
                 {{32, 1, 1, true}, false},        {{64, 1, 1, true}, false},
                 {{3, 1, 1, false}, false}};
  for (const auto& p : presses) EXPECT_EQ(isLeftPress(p.report), p.left) << p.report.button;
}

TEST(KeyDecoder, TableHasOneKeyPerSequenceAndOnlyKnownScanCodes) {
  const std::set<int> known = {15, 59, 60, 61, 62, 63, 64, 65,  66,  67,  68, 71,
                               72, 73, 75, 77, 79, 80, 81, 82,  83,  84,  85, 86,
                               87, 88, 89, 90, 91, 92, 93, 133, 134, 135, 136};
  std::set<std::string_view> seen;
  for (const KeySequence& s : keySequenceTable()) {
    // insert reports false for bytes already in the set, which would mean two entries competing
    // for one sequence.
    EXPECT_TRUE(seen.insert(s.bytes).second) << "twice: " << s.bytes.substr(1);
    EXPECT_EQ(s.bytes[0], '\x1b');
    // An entry with a character code is no extended key, so its scan code is not looked up.
    if (s.key.ch == 0) {
      EXPECT_TRUE(known.count(s.key.scan)) << s.bytes.substr(1);
    }
    // An entry counts only if the decoder reaches it: fed its own bytes, it must give just this
    // key.
    EXPECT_EQ(describe(decode(std::string(s.bytes))), describe({s.key})) << s.bytes.substr(1);
  }
}

TEST(KeyDecoder, SurvivesArbitraryBytes) {
  // The fixed seed repeats the same bytes on each run, so a failing round can be reproduced.
  std::mt19937 rng(12345);
  // Bytes weighted towards the ones that drive the state machine.
  const std::string alphabet =
      "\x1b[O];P_\\\x07\x18?;0123456789~$ABCDHPZa<Mm\xC3\xA9\xE2\x82\x80\xFF";
  // One decoder serves all the rounds, so damage done to its state in one round shows in a later
  // one.
  KeyDecoder d;
  for (int round = 0; round < 2000; ++round) {
    // Odd rounds expect the older mouse form, so that raw bytes after "\x1b[M" are tried both
    // ways.
    d.expectMouse(round % 2 == 1);
    std::string bytes;
    // From 0 to 199 bytes; with 0 the round is a time-out on a decoder at rest.
    const int n = static_cast<int>(rng() % 200);
    for (int i = 0; i < n; ++i)
      bytes +=
          (rng() % 4 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
    for (Key k : decode(d, {bytes}))
      EXPECT_TRUE(k.ch != 0 || k.scan != 0);  // a 0 is always followed by a real scan code
    if (d.hasReply()) d.takeReply();
    if (d.hasMouse()) {
      const MouseReport m = d.takeMouse();
      // In the older form a byte of 32 or less would put the cell at 0 or below; no such report
      // may come out.
      EXPECT_TRUE(m.column >= 1 && m.row >= 1);
    }
    // The time-out that ends decode must bring the decoder to rest whatever came before it.
    ASSERT_FALSE(d.pending());
    // A decoder still inside a string or CSI would swallow this x and give no key.
    EXPECT_EQ(describe(decode(d, {"x"})), describe({ch('x')})) << "stuck after round " << round;
  }
}
