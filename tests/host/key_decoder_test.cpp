// The terminal's bytes to the console's key strings, compared by the keys' names.
#include "key_decoder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "host/decoded_keys.h"

namespace rt {
namespace {

struct Case {
  const char* name;
  std::string bytes;
  std::string keys;  // the names of the events, joined by ", "
};

// Each case's bytes, in one read, decode to its keys.
template <std::size_t N>
void check(const Case (&cases)[N], Protocol protocol = Protocol::Legacy) {
  for (const Case& c : cases) EXPECT_EQ(decodeReads({c.bytes}, protocol), c.keys) << c.name;
}

TEST(KeyDecoder, LegacySequencesGiveTheKeyStrings) {
  const Case cases[] = {
      {"letters", "aZ", "a, Z"},
      {"Enter", "\r", "Enter"},
      {"Ctrl-J", "\n", "Ctrl-Enter"},
      {"Backspace as 127", "\x7f", "Backspace"},
      {"Backspace as 8", "\b", "Backspace"},
      {"Tab", "\t", "Tab"},
      {"Ctrl-C is a key", "\x03", "Ctrl-C"},
      {"NUL is Ctrl-2", std::string(1, '\0'), "Ctrl-2"},
      {"lone Esc", "\x1b", "Esc"},
      {"arrows CSI", "\x1b[A\x1b[B\x1b[C\x1b[D", "Up, Down, Right, Left"},
      {"arrows SS3", "\x1bOA\x1bOD", "Up, Left"},
      {"Home and End", "\x1b[H\x1bOH\x1b[1~\x1b[7~\x1b[F\x1bOF\x1b[4~\x1b[8~",
       "Home, Home, Home, Home, End, End, End, End"},
      {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "Ins, Del, PgUp, PgDn"},
      {"F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", "F1, F2, F3, F4"},
      {"F1-F4 old form", "\x1b[11~\x1b[14~", "F1, F4"},
      {"F5-F12", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       "F5, F6, F7, F8, F9, F10, F11, F12"},
      {"Ctrl-Left Ctrl-Right", "\x1b[1;5D\x1b[1;5C", "Ctrl-Left, Ctrl-Right"},
      {"Ctrl-Home Ctrl-End", "\x1b[1;5H\x1b[1;5F", "Ctrl-Home, Ctrl-End"},
      {"Ctrl-PgUp Ctrl-PgDn", "\x1b[5;5~\x1b[6;5~", "Ctrl-PgUp, Ctrl-PgDn"},
      {"Ctrl-Up is dropped", "\x1b[1;5A", "none"},
      {"Shift-arrow is the arrow", "\x1b[1;2B", "Down"},
      {"Alt-arrow is dropped", "\x1b[1;3C", "none"},
      {"Shift-F1 Ctrl-F1 Alt-F1", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", "Shift-F1, Ctrl-F1, Alt-F1"},
      {"Ctrl-F5 Shift-F10", "\x1b[15;5~\x1b[21;2~", "Ctrl-F5, Shift-F10"},
      {"F11 F12 modified", "\x1b[23;2~\x1b[24;2~\x1b[23;5~\x1b[24;5~\x1b[23;3~\x1b[24;3~",
       "Shift-F11, Shift-F12, Ctrl-F11, Ctrl-F12, Alt-F11, Alt-F12"},
      {"Shift-Tab", "\x1b[Z", "Shift-Tab"},
      {"Alt letters",
       "\x1bq\x1bP\x1b"
       "a\x1bL\x1bz\x1bM",
       "Alt-Q, Alt-P, Alt-A, Alt-L, Alt-Z, Alt-M"},
      {"Alt digits, minus, equals",
       "\x1b"
       "1\x1b"
       "0\x1b-\x1b=",
       "Alt-1, Alt-0, Alt--, Alt-="},
      {"Alt-O alone", "\x1bO", "Alt-O"},
      {"Alt-Space is a blank", "\x1b ", "Space"},
      {"Alt-comma is dropped", "\x1b,", "none"},
      {"Alt-[ alone", "\x1b[", "none"},
      {"Alt-Backspace Alt-Enter Alt-Esc", "\x1b\x7f\x1b\r\x1b\x1b", "none, none, none"},
      {"Alt with a sequence", "\x1b\x1b[A", "none"},
      {"unknown sequences", "\x1b[99~\x1b[1;5E\x1b[q\x1bOz", "none, none, none, none"},
      {"keypad", "\x1bOM\x1bOp\x1bOy\x1bOk", "Enter, 0, 9, +"},
      {"replies are not keys", "\x1b[?62;22c\x1b[?0u\x1b[>1;2c", ""},
      {"paste markers are not keys", "\x1b[200~ab\x1b[201~", "a, b"},
      {"UTF-8 in code page 437", "\xc3\xa9\xc3\x9f\xc2\xb0", "é, ß, °"},
      {"characters outside it", "\xe2\x82\xac\xf0\x9f\x98\x80", "none, none"},
      {"broken UTF-8",
       "\xc3"
       "a\x80",
       "none, a, none"},
  };
  check(cases);
}

// kitty keyboard protocol, with the flags this program pushes: disambiguate, report event
// types, report all keys as escape codes, report associated text.
TEST(KeyDecoder, KittyKeyReportsGiveTheSameKeyStringsAsThePcKeyboard) {
  const Case cases[] = {
      {"letter with its text", "\x1b[97;;97u", "a"},
      {"letter without text", "\x1b[97u", "a"},
      {"Shift from the text", "\x1b[97;2;65u\x1b[49;2;33u", "A, !"},
      {"Shift from the shifted key", "\x1b[97:65;2u\x1b[50:64;2u", "A, @"},
      {"Shift on a US keyboard", "\x1b[97;2u\x1b[49;2u\x1b[47;2u", "A, !, ?"},
      {"Caps Lock applies to letters", "\x1b[97;65u\x1b[49;65u\x1b[97;65;65u", "A, 1, A"},
      {"Caps Lock with Shift", "\x1b[97;66u\x1b[97:65;66u", "a, a"},
      {"Num Lock changes no letter", "\x1b[97;129u", "a"},
      {"press, repeat", "\x1b[97;1:1;97u\x1b[97;1:2;97u", "a, a"},
      {"releases count for nothing",
       "\x1b[97;1:3u\x1b[13;1:3u\x1b[57441;1:3u\x1b[57362;5:3u\x1b[1;1:3A\x1b[15;5:3~", ""},
      {"Enter Tab Backspace Esc", "\x1b[13u\x1b[9u\x1b[127u\x1b[27u", "Enter, Tab, Backspace, Esc"},
      {"Shift with them", "\x1b[13;2u\x1b[9;2u\x1b[127;2u\x1b[27;2u",
       "Enter, Shift-Tab, Backspace, Esc"},
      {"Ctrl with them", "\x1b[13;5u\x1b[127;5u\x1b[27;5u", "Ctrl-Enter, Ctrl-Backspace, Esc"},
      {"Ctrl-Tab is dropped", "\x1b[9;5u", "none"},
      {"Alt with them is dropped", "\x1b[13;3u\x1b[9;3u\x1b[127;3u\x1b[27;3u",
       "none, none, none, none"},
      {"Ctrl letters", "\x1b[97;5u\x1b[122;5u\x1b[99;6u\x1b[109;5u",
       "Ctrl-A, Ctrl-Z, Ctrl-C, Enter"},
      {"Ctrl-2 and Ctrl-@", "\x1b[50;5u\x1b[64;5u\x1b[50;6u", "Ctrl-2, Ctrl-2, Ctrl-2"},
      {"Ctrl-[ \\ ] 6 minus", "\x1b[91;5u\x1b[92;5u\x1b[93;5u\x1b[54;5u\x1b[45;5u",
       "Esc, Ctrl-\\, Ctrl-], Ctrl-^, Ctrl-_"},
      {"Ctrl-^ and Ctrl-_", "\x1b[54;6u\x1b[45;6u", "Ctrl-^, Ctrl-_"},
      {"Ctrl-Space is a blank", "\x1b[32;5u", "Space"},
      {"Ctrl with other characters is dropped", "\x1b[51;5u\x1b[44;5u\x1b[49;5u",
       "none, none, none"},
      {"Alt letters and digits",
       "\x1b[113;3u\x1b[97;4u\x1b[109;3u\x1b[49;3u\x1b[49;4u\x1b[45;3u\x1b[61;3u",
       "Alt-Q, Alt-A, Alt-M, Alt-1, Alt-1, Alt--, Alt-="},
      {"Alt-Space is a blank", "\x1b[32;3u", "Space"},
      {"Alt with other keys is dropped", "\x1b[44;3u\x1b[1092;3u\x1b[97;7u", "none, none, none"},
      {"left modifier keys alone, named",
       "\x1b[57441;2u\x1b[57442;5u\x1b[57443;3u\x1b[57444;9u\x1b[57445;17u\x1b[57446;33u",
       "Shift, Ctrl, Alt, Super, Hyper, Meta"},
      {"right modifier keys alone, named",
       "\x1b[57447;2u\x1b[57448;5u\x1b[57449;3u\x1b[57450;9u\x1b[57451;17u\x1b[57452;33u",
       "Shift, Ctrl, Alt, Super, Hyper, Meta"},
      {"AltGr alone, and the level-5 shift unnamed", "\x1b[57453u\x1b[57454u", "AltGr, none"},
      {"lock keys alone, named", "\x1b[57358;65u\x1b[57360;129u\x1b[57359u",
       "Caps Lock, Num Lock, Scroll Lock"},
      {"a modifier key's repeat", "\x1b[57441;2:2u", "Shift"},
      {"Ctrl+Pause is Ctrl-Break", "\x1b[57362;5u\x1b[57362;5:2u", "<break>, <break>"},
      {"Pause alone", "\x1b[57362u", "none"},
      {"PrtSc and Ctrl-PrtSc", "\x1b[57361u\x1b[57361;5u", "none, Ctrl-PrtSc"},
      {"F13, media and menu keys", "\x1b[57376u\x1b[57428u\x1b[57363u", "none, none, none"},
      {"arrows press, repeat, Caps Lock on", "\x1b[A\x1b[1;1:2A\x1b[1;65B\x1b[1;5:1D",
       "Up, Up, Down, Ctrl-Left"},
      {"Ctrl-Up repeat is dropped", "\x1b[1;5:2A", "none"},
      {"F-keys with event types", "\x1b[P\x1b[1;1:2Q\x1b[13~\x1b[1;2S\x1b[15;5:1~\x1b[24;3:2~",
       "F1, F2, F3, Shift-F4, Ctrl-F5, Alt-F12"},
      {"Home End Ins Del with event types", "\x1b[1;1:2H\x1b[1;5F\x1b[2;1:1~\x1b[3;1:2~",
       "Home, Ctrl-End, Ins, Del"},
      {"keypad characters",
       "\x1b[57399u\x1b[57408;129;57u\x1b[57409u\x1b[57410u\x1b[57411u\x1b[57412u"
       "\x1b[57413u\x1b[57415u\x1b[57416u",
       "0, 9, ., /, *, -, +, =, ,"},
      {"keypad Enter", "\x1b[57414u\x1b[57414;5u\x1b[57414;3u", "Enter, Ctrl-Enter, none"},
      {"keypad with Ctrl or Alt", "\x1b[57401;5u\x1b[57413;3u", "none, none"},
      {"keypad cursor keys",
       "\x1b[57417u\x1b[57418;5u\x1b[57419u\x1b[57420;5u\x1b[57423u\x1b[57424;5u"
       "\x1b[57421u\x1b[57422;5u\x1b[57425u\x1b[57426u",
       "Left, Ctrl-Right, Up, none, Home, Ctrl-End, PgUp, Ctrl-PgDn, Ins, Del"},
      {"keypad centre", "\x1b[E\x1b[57427~", "none, none"},
      {"text of several characters", "\x1b[0;;97:98u", "a, b"},
      {"text in code page 437", "\x1b[233;;233u\x1b[223;;223u", "é, ß"},
      {"text outside it", "\x1b[8364;;8364u\x1b[0;;128512u", "none, none"},
      {"no key and no text", "\x1b[0u", "none"},
      {"numbers out of range", "\x1b[99999999999u\x1b[97;99999999999u", "none, a"},
  };
  check(cases, Protocol::Kitty);
}

TEST(KeyDecoder, OtherTerminalsSequencesGiveTheKeyStrings) {
  const Case cases[] = {
      {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", "F1, F2, F3, F4, F5"},
      {"Linux console form with another letter", "\x1b[[Z\x1b[[a", "none, none"},
      {"Linux console Shift-Tab", "\x1b\t", "Shift-Tab"},
      {"rxvt Shift", "\x1b[2$\x1b[3$\x1b[7$\x1b[8$\x1b[5$\x1b[6$\x1b[23$",
       "Ins, Del, Home, End, PgUp, PgDn, Shift-F11"},
      {"rxvt Ctrl", "\x1b[7^\x1b[8^\x1b[5^\x1b[6^\x1b[11^\x1b[24^\x1b[3^",
       "Ctrl-Home, Ctrl-End, Ctrl-PgUp, Ctrl-PgDn, Ctrl-F1, Ctrl-F12, none"},
      {"rxvt Ctrl+Shift", "\x1b[7@\x1b[23@\x1b[2@", "Ctrl-Home, Ctrl-F11, none"},
      {"rxvt arrows with Shift, then Ctrl", "\x1b[a\x1b[b\x1b[c\x1b[d\x1bOa\x1bOb\x1bOc\x1bOd",
       "Up, Down, Right, Left, none, none, Ctrl-Right, Ctrl-Left"},
      {"F13 to F20, Help and Do, which the PC lacks",
       "\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[34~", "none, none, none, none, none, none"},
      {"the modifier alone in SS3", "\x1bO2P\x1bO5S", "Shift-F1, Ctrl-F4"},
      {"the modifier second in SS3", "\x1bO1;2Q\x1bO1;3R", "Shift-F2, Alt-F3"},
      {"Alt as an ESC before a sequence",
       "\x1b\x1b[11~\x1b\x1bOP\x1b\x1b[24~\x1b\x1b[1;5D\x1b\x1b[Z",
       "Alt-F1, Alt-F1, Alt-F12, none, none"},
      {"Alt-Esc twice", "\x1b\x1b\x1b\x1b", "none, none"},
      {"Alt-Esc, then Esc", "\x1b\x1b\x1b", "none, Esc"},
      {"Alt-Esc, then a letter", "\x1b\x1bq", "none, q"},
      {"an Esc before a reply", "\x1b\x1b[?62c", "Esc"},
      {"st's editing keys, keypad in its normal mode",
       "\x1b[4h\x1b[4l\x1b[P\x1b[2K\x1b[K\x1b[2J\x1b[J\x1b[L\x1b[M",
       "Ins, Ins, Del, Del, End, Home, Ctrl-End, none, none"},
      {"st's editing keys with Alt as an ESC", "\x1b\x1b[4h\x1b\x1b[P\x1b\x1b[J",
       "none, none, none"},
      {"the same finals with other parameters",
       "\x1b[1h\x1b[4;1h\x1b[4;1l\x1b[1K\x1b[1J\x1b[3J\x1b[2;1K",
       "none, none, none, none, none, none, none"},
  };
  check(cases);
}

// kitty keyboard protocol: F1 is `CSI P`, which without the protocol is st's Delete.
TEST(KeyDecoder, ABareCsiPIsF1OnlyUnderTheKittyProtocol) {
  EXPECT_EQ(decodeReads({"\x1b[P"}, Protocol::Legacy), "Del");
  EXPECT_EQ(decodeReads({"\x1b[P"}, Protocol::Kitty), "F1");
  EXPECT_EQ(decodeReads({"\x1b[1;2P\x1b[1;1:2P"}, Protocol::Legacy), "Shift-F1, F1");
}

// No byte of an escape sequence, known or not, may come out as a typed character: F1 of the
// Linux console must not type "A".
TEST(KeyDecoder, AnUnknownOrBrokenSequenceIsDroppedWhole) {
  const Case cases[] = {
      {"unknown finals", "\x1b[1;2;3X\x1b[5z\x1b[G\x1bOz\x1bO5X", "none, none, none, none, none"},
      {"intermediate bytes", "\x1b[1 q\x1b[2\"p\x1b[!p", "none, none, none"},
      {"a parameter after an intermediate", "\x1b[1 2q", "none"},
      {"rxvt's $ only after digits", "\x1b[1;2$y\x1b[$p", "none, none"},
      {"a reply with an intermediate", "\x1b[?1;2$y", ""},
      {"broken by a control byte", "\x1b[1;\r", "none, Enter"},
      {"broken by the next sequence", "\x1b[12\x1b[A", "none, Up"},
      {"broken right after ESC [", "\x1b[\x7f", "none, Backspace"},
      {"SS3 broken", "\x1bO2\ta", "none, Tab, a"},
      {"broken by a character", "\x1b[1\xc3\xa9", "none, é"},
      {"the Linux console form broken", "\x1b[[\r", "none, Enter"},
      {"Alt with a broken sequence", "\x1b\x1b[5\x03", "none, Ctrl-C"},
  };
  check(cases);
}

TEST(KeyDecoder, InvalidUtf8TypesNothing) {
  const Case cases[] = {
      {"overlong forms", "\xc1\x81\xe0\x81\x81\xf0\x80\x81\x81", "none, none, none, none"},
      {"a surrogate", "\xed\xa0\x80", "none"},
      {"past U+10FFFF", "\xf4\x90\x80\x80\xf5\x80", "none, none, none"},
      {"continuation bytes alone", "\x80\xbf", "none, none"},
      {"a character cut short",
       "\xe2\x82"
       "a",
       "none, a"},
      {"Alt with a character", "\x1b\xc3\xa9", "none"},
  };
  check(cases);
}

TEST(KeyDecoder, ASequenceCutOffBetweenReadsIsJoined) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  decoder.decode("x\x1b[1;", events);
  EXPECT_EQ(keyNames(events), "x");
  decoder.decode("5D", events);
  decoder.decode("\xc3", events);
  decoder.decode("\xa9", events);
  EXPECT_EQ(keyNames(events), "x, Ctrl-Left, é");
  struct Split {
    const char* name;
    std::vector<std::string_view> reads;
    std::string keys;
  };
  const Split cases[] = {
      {"the Linux console form", {"\x1b[[", "A"}, "F1"},
      {"inside the parameters", {"\x1b[1;", "5A"}, "none"},
      {"rxvt's form", {"\x1b[2", "3$"}, "Shift-F11"},
      {"SS3 with a modifier", {"\x1bO5", "D"}, "Ctrl-Left"},
      {"a character", {"\xe2\x96", "\x88"}, "\u2588"},
  };
  for (const Split& c : cases) {
    EXPECT_EQ(decodeReads(c.reads), c.keys) << c.name;
  }
}

TEST(KeyDecoder, ABrokenCharacterHoldsNoKeyBack) {
  // The lead byte of a four-byte character, then a plain key.
  EXPECT_EQ(decodeReads({"\xf3", "q"}), "none, q");
}

// A terminal with the kitty keyboard protocol sends the Esc key as `CSI 27 u`: `ESC [` or
// `ESC O` that ends a read is the start of a sequence, whose rest is awaited. A bare ESC alone at
// the end of a read is the Esc key at once, with the protocol as without it.
TEST(KeyDecoder, TheKittyProtocolHoldsACutSequenceButNotABareEsc) {
  struct Split {
    const char* name;
    std::vector<std::string_view> reads;
    std::string legacy;
    std::string kitty;
  };
  const Split cases[] = {
      {"a bare ESC, then x", {"\x1b", "x"}, "Esc, x", "Esc, x"},
      {"a bare ESC after a key", {"a\x1b", "b"}, "a, Esc, b", "a, Esc, b"},
      {"a key report cut after its ESC",
       {"\x1b", "[97;;97u"},
       "Esc, [, 9, 7, ;, ;, 9, 7, u",
       "Esc, [, 9, 7, ;, ;, 9, 7, u"},
      {"the Esc key's report cut after ESC [", {"\x1b[", "27u"}, "none, 2, 7, u", "Esc"},
      {"after ESC [", {"a\x1b[", "1;5D"}, "a, none, 1, ;, 5, D", "a, Ctrl-Left"},
      {"after ESC O", {"\x1bO", "P"}, "Alt-O, P", "F1"},
      {"after ESC ESC", {"\x1b\x1b", "[A"}, "none, [, A", "none"},
      {"inside the parameters", {"\x1b[1;5", "D"}, "Ctrl-Left", "Ctrl-Left"},
      {"plain keys", {"ab", "c"}, "a, b, c", "a, b, c"},
  };
  for (const Split& c : cases) {
    EXPECT_EQ(decodeReads(c.reads, Protocol::Legacy), c.legacy) << c.name;
    EXPECT_EQ(decodeReads(c.reads, Protocol::Kitty), c.kitty) << c.name;
  }
  // Nothing of a bare ESC is held for a later read.
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  decoder.setKittyProtocol(true);
  decoder.decode("\x1b", events);
  EXPECT_EQ(keyNames(events), "Esc");
  EXPECT_EQ(decoder.pendingBytes(), 0u);
}

TEST(KeyDecoder, AnOverlongSequenceIsDroppedNotHeld) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  decoder.decode("\x1b[" + std::string(400, '1'), events);
  EXPECT_EQ(keyNames(events), "none");
  EXPECT_LE(decoder.pendingBytes(), KeyDecoder::maxPendingBytes);
  // Its further parameters and its final byte are part of it; the key after it is a key.
  decoder.decode(std::string(400, '2') + "~a", events);
  EXPECT_EQ(keyNames(events), "none, a");
}

TEST(KeyDecoder, TheLongestSequenceKeptIsDecoded) {
  // A kitty key report with its number padded to the limit, and one byte more.
  std::string longest = ";;97";
  longest.insert(0, KeyDecoder::maxSequenceLength - longest.size(), '0');
  EXPECT_EQ(decodeReads({"\x1b[" + longest + "u"}), "a");
  EXPECT_EQ(decodeReads({"\x1b[0" + longest + "u"}), "none");
}

TEST(KeyDecoder, NotesTheRepliesToItsQueries) {
  struct Replies {
    const char* name;
    std::vector<std::string> reads;
    bool attributes;
    bool kittyFlags;
  };
  const Replies cases[] = {
      {"kitty flags, then attributes", {"\x1b[?0u\x1b[?62;22c"}, true, true},
      {"the same in two reads", {"\x1b[?1", "u\x1b[?62c"}, true, true},
      {"attributes only", {"\x1b[?1;2c"}, true, false},
      {"kitty flags after the attributes", {"\x1b[?1;2c", "\x1b[?0u"}, true, false},
      {"attributes after an Esc key", {"\x1b\x1b[?62c"}, true, false},
      {"nothing yet", {"x"}, false, false},
  };
  for (const Replies& c : cases) {
    KeyDecoder decoder;
    std::vector<KeyEvent> events;
    for (const std::string& read : c.reads) decoder.decode(read, events);
    EXPECT_EQ(decoder.deviceAttributesReplied(), c.attributes) << c.name;
    EXPECT_EQ(decoder.kittyFlagsReplied(), c.kittyFlags) << c.name;
  }
}

TEST(KeyDecoder, KeysAroundTheRepliesAreKept) {
  EXPECT_EQ(decodeReads({"a\x1b[?0u\x1b[57441;2u\x1b[?62c\x1b[98;;98u"}), "a, Shift, b");
}

}  // namespace
}  // namespace rt
