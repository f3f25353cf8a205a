/*
 * Checks the decoder with tables that pair terminal byte strings with the keys they must give.
 * Each row runs through a fresh decoder that is fed, expired and drained, and both key lists are
 * compared as text so that a failure is readable. Tests about waiting, split input or repeated
 * time-outs drive a decoder directly, because there the state between calls matters. Expected scan
 * codes are plain numbers rather than the header's constants, so a changed constant makes a row
 * fail.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tb {
namespace {

RawKey ch(int c) { return RawKey{c, 0}; }
RawKey ext(int scanCode) { return RawKey{0, scanCode}; }

// Empties the key queue in order, oldest first. It does not call expire(), so bytes still pending
// in the decoder give no key here.
std::vector<RawKey> drain(KeyDecoder& d) {
  std::vector<RawKey> out;
  RawKey k;
  while (d.next(k)) {
    out.push_back(k);
  }
  return out;
}

// Feeds the bytes, lets the escape time-out pass, and returns every key.
std::vector<RawKey> decode(std::string_view bytes) {
  KeyDecoder d;
  d.feed(bytes);
  // After complete input the decoder is at rest and this does nothing; after a lone Esc or a cut
  // sequence it settles what is pending.
  d.expire();
  return drain(d);
}

// Renders keys for comparison: Enter followed by Up becomes "ch13 scan72 ", and no keys at all
// become an empty string.
std::string show(const std::vector<RawKey>& keys) {
  std::string s;
  for (const RawKey& k : keys) {
    s += k.ch != 0 || k.scanCode == 0 ? "ch" + std::to_string(k.ch)
                                      : "scan" + std::to_string(k.scanCode);
    s += ' ';
  }
  return s;
}

struct Case {
  const char* what;
  // A std::string rather than a C string, so that the Ctrl-@ row can hold a NUL byte.
  std::string bytes;
  std::vector<RawKey> keys;
};

void expectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(show(decode(c.bytes)), show(c.keys)) << c.what;
  }
}

TEST(KeyDecoder, PlainAndControlCharacters) {
  expectAll({
      {"letter", "a", {ch('a')}},
      {"capital", "Q", {ch('Q')}},
      {"digits and punctuation", "7./", {ch('7'), ch('.'), ch('/')}},
      {"space", " ", {ch(' ')}},
      {"Enter", "\r", {ch(13)}},
      {"Ctrl-J stays itself", "\n", {ch(10)}},
      {"Tab", "\t", {ch(9)}},
      {"Backspace as DEL", "\x7f", {ch(8)}},
      {"Backspace as BS", "\x08", {ch(8)}},
      {"Ctrl-A", "\x01", {ch(1)}},
      {"Ctrl-C arrives as a key", "\x03", {ch(3)}},
      {"Ctrl-Z", "\x1a", {ch(26)}},
      {"Ctrl-@ is NUL with scan 3", std::string(1, '\0'), {ext(3)}},
      {"several in one read", "ab\r", {ch('a'), ch('b'), ch(13)}},
  });
}

// Modifiers on cursor and editing keys are dropped: Ctrl-Right has the parameters 1 and 5 but
// still gives plain 77. Keypad finals index a character table starting at 'j', so 'q' is entry 7,
// the digit 1.
TEST(KeyDecoder, CursorAndEditingKeys) {
  expectAll({
      {"xterm Up", "\x1b[A", {ext(72)}},
      {"xterm Down", "\x1b[B", {ext(80)}},
      {"xterm Right", "\x1b[C", {ext(77)}},
      {"xterm Left", "\x1b[D", {ext(75)}},
      {"xterm Home", "\x1b[H", {ext(71)}},
      {"xterm End", "\x1b[F", {ext(79)}},
      {"application Up", "\x1bOA", {ext(72)}},
      {"application Left", "\x1bOD", {ext(75)}},
      {"application Home", "\x1bOH", {ext(71)}},
      {"application End", "\x1bOF", {ext(79)}},
      {"VT Home", "\x1b[1~", {ext(71)}},
      {"Insert", "\x1b[2~", {ext(82)}},
      {"Delete", "\x1b[3~", {ext(83)}},
      {"VT End", "\x1b[4~", {ext(79)}},
      {"Page Up", "\x1b[5~", {ext(73)}},
      {"Page Down", "\x1b[6~", {ext(81)}},
      {"rxvt Home", "\x1b[7~", {ext(71)}},
      {"rxvt End", "\x1b[8~", {ext(79)}},
      {"rxvt Shift-Up", "\x1b[a", {ext(72)}},
      {"rxvt Shift-Delete", "\x1b[3$", {ext(83)}},
      {"Ctrl-Right keeps the key", "\x1b[1;5C", {ext(77)}},
      {"Shift-Page Down", "\x1b[6;2~", {ext(81)}},
      {"Shift-Tab", "\x1b[Z", {ext(15)}},
      {"keypad Enter", "\x1bOM", {ch(13)}},
      {"keypad digit", "\x1bOq", {ch('1')}},
      {"keypad minus", "\x1bOm", {ch('-')}},
  });
}

// Covers the different spellings of the same keys. For Alt-F10, "21;3" gives key index 21 - 12 = 9
// and modifier bits 3 - 1 = 2 (Alt), hence 104 + 9 = 113. In the old SS3 form the only parameter
// is the modifier, so "2P" is Shift-F1.
TEST(KeyDecoder, FunctionKeys) {
  expectAll({
      {"xterm F1", "\x1bOP", {ext(59)}},
      {"xterm F2", "\x1bOQ", {ext(60)}},
      {"xterm F3", "\x1bOR", {ext(61)}},
      {"xterm F4", "\x1bOS", {ext(62)}},
      {"VT F1", "\x1b[11~", {ext(59)}},
      {"VT F4", "\x1b[14~", {ext(62)}},
      {"F5", "\x1b[15~", {ext(63)}},
      {"F6 (16 is skipped)", "\x1b[17~", {ext(64)}},
      {"F7", "\x1b[18~", {ext(65)}},
      {"F8", "\x1b[19~", {ext(66)}},
      {"F9", "\x1b[20~", {ext(67)}},
      {"F10", "\x1b[21~", {ext(68)}},
      {"Linux console F1", "\x1b[[A", {ext(59)}},
      {"Linux console F5", "\x1b[[E", {ext(63)}},
      {"xterm Shift-F1", "\x1b[1;2P", {ext(84)}},
      {"xterm Shift-F2", "\x1b[1;2Q", {ext(85)}},
      {"xterm Shift-F4", "\x1b[1;2S", {ext(87)}},
      {"old xterm Shift-F1", "\x1bO2P", {ext(84)}},
      {"xterm Shift-F5", "\x1b[15;2~", {ext(88)}},
      {"Ctrl-F1", "\x1b[1;5P", {ext(94)}},
      {"Alt-F10", "\x1b[21;3~", {ext(113)}},
      {"console/rxvt Shift-F1", "\x1b[23~", {ext(84)}},
      {"console/rxvt Shift-F2", "\x1b[24~", {ext(85)}},
      {"console/rxvt Shift-F3", "\x1b[25~", {ext(86)}},
      {"console/rxvt Shift-F4", "\x1b[26~", {ext(87)}},
      {"console/rxvt Shift-F10", "\x1b[34~", {ext(93)}},
      {"rxvt Shift-F1 form", "\x1b[11$", {ext(84)}},
      {"rxvt Ctrl-F2 form", "\x1b[12^", {ext(95)}},
  });
}

// Some rows write Esc as \033 because a hex escape takes in every hex digit after it: \x1b
// followed by c, a or 1 would be read as one longer number. An octal escape stops after three
// digits.
TEST(KeyDecoder, AltKeys) {
  expectAll({
      {"Alt-C", "\033c", {ext(46)}},
      {"Alt-Shift-C", "\033C", {ext(46)}},
      {"Alt-Q", "\x1bq", {ext(16)}},
      {"Alt-A", "\033a", {ext(30)}},
      {"Alt-M", "\x1bm", {ext(50)}},
      {"Alt-Z", "\x1bz", {ext(44)}},
      {"Alt-X", "\x1bx", {ext(45)}},
      {"Alt-1", "\0331", {ext(120)}},
      {"Alt-9", "\0339", {ext(128)}},
      {"Alt-0", "\0330", {ext(129)}},
      {"Alt-minus", "\x1b-", {ext(130)}},
      {"Alt-equals", "\x1b=", {ext(131)}},
      {"Alt-O alone after the time-out", "\x1bO", {ext(24)}},
  });
  // Every letter: the PC keyboard's rows QWERTYUIOP, ASDFGHJKL, ZXCVBNM.
  const std::string rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  // Scan codes rise by one along each row, so the first code plus the column gives the expected
  // value: 'e' is column 2 of the top row, 16 + 2 = 18.
  const int firstScan[] = {16, 30, 44};
  for (int r = 0; r < 3; ++r) {
    for (size_t i = 0; i < rows[r].size(); ++i) {
      std::string bytes = "\x1b" + std::string(1, rows[r][i]);
      EXPECT_EQ(show(decode(bytes)), show({ext(firstScan[r] + int(i))}))
          << "Alt-" << rows[r][i];
    }
  }
}

// An Esc is settled either by the time-out or by a following byte that has no Alt form. In the
// Alt-Up row the second Esc settles the first and then begins the arrow sequence itself.
TEST(KeyDecoder, LoneEscape) {
  expectAll({
      {"Esc alone", "\x1b", {ch(27)}},
      {"Esc Esc", "\x1b\x1b", {ch(27), ch(27)}},
      {"Esc then Enter", "\x1b\r", {ch(27), ch(13)}},
      {"Esc then punctuation", "\x1b*", {ch(27), ch('*')}},
      {"Esc then [ typed by hand", "\x1b[", {ch(27), ch('[')}},
      {"rxvt Alt-Up: Esc, then Up", "\x1b\x1b[A", {ch(27), ext(72)}},
  });

  // Without the time-out the decoder waits: an Esc may begin a sequence.
  KeyDecoder d;
  d.feed("\x1b");
  EXPECT_TRUE(d.incomplete());
  EXPECT_FALSE(d.hasKey());
  d.feed("[");
  EXPECT_TRUE(d.incomplete());
  d.feed("B");
  EXPECT_FALSE(d.incomplete());
  EXPECT_EQ(show(drain(d)), show({ext(80)}));
}

// The state must survive between feed calls, as a read may end anywhere in a sequence. The
// parameters 15 and 2 mean F5 with Shift: 84 + 4 = 88.
TEST(KeyDecoder, SequenceSplitAcrossReads) {
  KeyDecoder d;
  std::string bytes = "x\x1b[15;2~y";
  for (char c : bytes) {
    d.feed(std::string(1, c));
  }
  EXPECT_EQ(show(drain(d)), show({ch('x'), ext(88), ch('y')}));
}

// Malformed input must give no key, even where its bits would add up to a known character: e0 83
// a9 works out to 0xE9, e acute, but is below the 0x800 minimum for three bytes. A cut character
// must not swallow the ASCII byte after it.
TEST(KeyDecoder, Utf8Characters) {
  expectAll({
      {"e acute", "\xc3\xa9", {ch(0x82)}},
      {"pound sign", "\xc2\xa3", {ch(0x9C)}},
      {"no-break space", "\xc2\xa0", {ch(0xFF)}},
      {"box corner", "\xe2\x95\x94", {ch(0xC9)}},
      {"full block", "\xe2\x96\x88", {ch(0xDB)}},
      {"Greek beta reads as sharp s", "\xce\xb2", {ch(0xE1)}},
      {"euro sign: not in the set", "\xe2\x82\xac", {}},
      {"emoji: not in the set", "\xf0\x9f\x98\x80", {}},
      {"smiley picture is not Ctrl-A", "\xe2\x98\xba", {}},
      {"house picture is not Backspace", "\xe2\x8c\x82", {}},
      {"overlong slash", "\xc0\xaf", {}},
      {"overlong three-byte e acute", "\xe0\x83\xa9", {}},
      {"surrogate", "\xed\xa0\x80", {}},
      {"stray continuation", "\x80z", {ch('z')}},
      {"cut character then ASCII", "\xc3z", {ch('z')}},
      {"cut character at the end", "\xe2\x95", {}},
  });
}

// The trailing z or q shows that the decoder is back at rest and that no byte of the sequence
// leaked out as text. The private report ends in 'c', which would read as Right without the check
// for its '?' marker. The over-long row has 26 parameter bytes against a limit of 16.
TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  expectAll({
      {"unknown tilde code", "\x1b[99~z", {ch('z')}},
      {"unknown final", "\x1b[5uz", {ch('z')}},
      {"focus report", "\x1b[Iz", {ch('z')}},
      {"SGR mouse report", "\x1b[<0;10;5Mz", {ch('z')}},
      {"private report", "\x1b[?1;2cz", {ch('z')}},
      {"intermediate byte", "\x1b[1 qz", {ch('z')}},
      {"over-long parameters", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12~z", {ch('z')}},
      {"unknown console key", "\x1b[[Zz", {ch('z')}},
      {"unknown SS3 key", "\x1bOzq", {ch('q')}},
      {"cut by a new Esc", "\x1b[1\x1b[A", {ext(72)}},
      {"cut by a control character", "\x1b[2\r", {ch(13)}},
      {"cut at the end", "\x1b[1;2", {}},
  });
}

// Expiring at rest must neither add an Esc nor discard keys already decoded but not yet taken.
TEST(KeyDecoder, ExpireWithNothingPendingDoesNothing) {
  KeyDecoder d;
  d.feed("ab");
  d.expire();
  d.expire();
  EXPECT_EQ(show(drain(d)), show({ch('a'), ch('b')}));
  EXPECT_FALSE(d.incomplete());
}

}  // namespace
}  // namespace tb
