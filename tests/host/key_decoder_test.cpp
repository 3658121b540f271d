// The terminal's bytes to the console's key strings.
#include "key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rt {
namespace {

std::string ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

const std::string none = "<none>";
const std::string ctrlBreak = "<break>";

// The events decoded from one read: each key-down's key string, "<none>" for a key-down that
// puts nothing in the buffer, "<break>" for Ctrl-Break.
std::vector<std::string> decodeOneRead(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  decoder.decode(bytes, events);
  std::vector<std::string> keys;
  for (const KeyEvent& event : events) {
    if (event.kind == KeyEvent::Kind::Break) {
      keys.push_back(event.keys.empty() ? ctrlBreak : "<break with keys>");
    } else {
      keys.push_back(event.keys.empty() ? none : event.keys);
    }
  }
  return keys;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<std::string> keys;
};

TEST(KeyDecoder, LegacySequencesGiveTheKeyStrings) {
  const Case cases[] = {
      {"letters", "aZ", {"a", "Z"}},
      {"Enter", "\r", {"\r"}},
      {"Ctrl-J", "\n", {"\n"}},
      {"Backspace as 127", "\x7f", {"\b"}},
      {"Backspace as 8", "\b", {"\b"}},
      {"Tab", "\t", {"\t"}},
      {"Ctrl-C is a key", "\x03", {"\x03"}},
      {"NUL is Ctrl-2", std::string(1, '\0'), {ext(3)}},
      {"lone Esc", "\x1b", {"\x1b"}},
      {"arrows CSI", "\x1b[A\x1b[B\x1b[C\x1b[D", {ext(72), ext(80), ext(77), ext(75)}},
      {"arrows SS3", "\x1bOA\x1bOD", {ext(72), ext(75)}},
      {"Home and End",
       "\x1b[H\x1bOH\x1b[1~\x1b[7~\x1b[F\x1bOF\x1b[4~\x1b[8~",
       {ext(71), ext(71), ext(71), ext(71), ext(79), ext(79), ext(79), ext(79)}},
      {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {ext(82), ext(83), ext(73), ext(81)}},
      {"F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(59), ext(60), ext(61), ext(62)}},
      {"F1-F4 old form", "\x1b[11~\x1b[14~", {ext(59), ext(62)}},
      {"F5-F12",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {ext(63), ext(64), ext(65), ext(66), ext(67), ext(68), ext(133), ext(134)}},
      {"Ctrl-Left Ctrl-Right", "\x1b[1;5D\x1b[1;5C", {ext(115), ext(116)}},
      {"Ctrl-Home Ctrl-End", "\x1b[1;5H\x1b[1;5F", {ext(119), ext(117)}},
      {"Ctrl-PgUp Ctrl-PgDn", "\x1b[5;5~\x1b[6;5~", {ext(132), ext(118)}},
      {"Ctrl-Up is dropped", "\x1b[1;5A", {none}},
      {"Shift-arrow is the arrow", "\x1b[1;2B", {ext(80)}},
      {"Alt-arrow is dropped", "\x1b[1;3C", {none}},
      {"Shift-F1 Ctrl-F1 Alt-F1", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", {ext(84), ext(94), ext(104)}},
      {"Ctrl-F5 Shift-F10", "\x1b[15;5~\x1b[21;2~", {ext(98), ext(93)}},
      {"F11 F12 modified",
       "\x1b[23;2~\x1b[24;2~\x1b[23;5~\x1b[24;5~\x1b[23;3~\x1b[24;3~",
       {ext(135), ext(136), ext(137), ext(138), ext(139), ext(140)}},
      {"Shift-Tab", "\x1b[Z", {ext(15)}},
      {"Alt letters",
       "\x1bq\x1bP\x1b"
       "a\x1bL\x1bz\x1bM",
       {ext(16), ext(25), ext(30), ext(38), ext(44), ext(50)}},
      {"Alt digits, minus, equals",
       "\x1b"
       "1\x1b"
       "0\x1b-\x1b=",
       {ext(120), ext(129), ext(130), ext(131)}},
      {"Alt-O alone", "\x1bO", {ext(24)}},
      {"Alt-Space is a blank", "\x1b ", {" "}},
      {"Alt-comma is dropped", "\x1b,", {none}},
      {"Alt-[ alone", "\x1b[", {none}},
      {"Alt-Backspace Alt-Enter Alt-Esc", "\x1b\x7f\x1b\r\x1b\x1b", {none, none, none}},
      {"Alt with a sequence", "\x1b\x1b[A", {none}},
      {"unknown sequences", "\x1b[99~\x1b[1;5E\x1b[q\x1bOz", {none, none, none, none}},
      {"keypad", "\x1bOM\x1bOp\x1bOy\x1bOk", {"\r", "0", "9", "+"}},
      {"replies are not keys", "\x1b[?62;22c\x1b[?0u\x1b[>1;2c", {}},
      {"paste markers are not keys", "\x1b[200~ab\x1b[201~", {"a", "b"}},
      {"UTF-8 in code page 437", "\xc3\xa9\xc3\x9f\xc2\xb0", {"\x82", "\xe1", "\xf8"}},
      {"characters outside it", "\xe2\x82\xac\xf0\x9f\x98\x80", {none, none}},
      {"broken UTF-8",
       "\xc3"
       "a\x80",
       {none, "a", none}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeOneRead(c.bytes), c.keys) << c.name;
  }
}

// kitty keyboard protocol, with the flags this program pushes: disambiguate, report event
// types, report all keys as escape codes, report associated text.
TEST(KeyDecoder, KittyKeyReportsGiveTheSameKeyStringsAsThePcKeyboard) {
  const Case cases[] = {
      {"letter with its text", "\x1b[97;;97u", {"a"}},
      {"letter without text", "\x1b[97u", {"a"}},
      {"Shift from the text", "\x1b[97;2;65u\x1b[49;2;33u", {"A", "!"}},
      {"Shift from the shifted key", "\x1b[97:65;2u\x1b[50:64;2u", {"A", "@"}},
      {"Shift on a US keyboard", "\x1b[97;2u\x1b[49;2u\x1b[47;2u", {"A", "!", "?"}},
      {"Caps Lock applies to letters", "\x1b[97;65u\x1b[49;65u\x1b[97;65;65u", {"A", "1", "A"}},
      {"Caps Lock with Shift", "\x1b[97;66u\x1b[97:65;66u", {"a", "a"}},
      {"Num Lock changes no letter", "\x1b[97;129u", {"a"}},
      {"press, repeat", "\x1b[97;1:1;97u\x1b[97;1:2;97u", {"a", "a"}},
      {"releases count for nothing",
       "\x1b[97;1:3u\x1b[13;1:3u\x1b[57441;1:3u\x1b[57362;5:3u\x1b[1;1:3A\x1b[15;5:3~",
       {}},
      {"Enter Tab Backspace Esc", "\x1b[13u\x1b[9u\x1b[127u\x1b[27u", {"\r", "\t", "\b", "\x1b"}},
      {"Shift with them",
       "\x1b[13;2u\x1b[9;2u\x1b[127;2u\x1b[27;2u",
       {"\r", ext(15), "\b", "\x1b"}},
      {"Ctrl with them", "\x1b[13;5u\x1b[127;5u\x1b[27;5u", {"\n", "\x7f", "\x1b"}},
      {"Ctrl-Tab is dropped", "\x1b[9;5u", {none}},
      {"Alt with them is dropped",
       "\x1b[13;3u\x1b[9;3u\x1b[127;3u\x1b[27;3u",
       {none, none, none, none}},
      {"Ctrl letters",
       "\x1b[97;5u\x1b[122;5u\x1b[99;6u\x1b[109;5u",
       {"\x01", "\x1a", "\x03", "\r"}},
      {"Ctrl-2 and Ctrl-@", "\x1b[50;5u\x1b[64;5u\x1b[50;6u", {ext(3), ext(3), ext(3)}},
      {"Ctrl-[ \\ ] 6 minus",
       "\x1b[91;5u\x1b[92;5u\x1b[93;5u\x1b[54;5u\x1b[45;5u",
       {"\x1b", "\x1c", "\x1d", "\x1e", "\x1f"}},
      {"Ctrl-^ and Ctrl-_", "\x1b[54;6u\x1b[45;6u", {"\x1e", "\x1f"}},
      {"Ctrl-Space is a blank", "\x1b[32;5u", {" "}},
      {"Ctrl with other characters is dropped",
       "\x1b[51;5u\x1b[44;5u\x1b[49;5u",
       {none, none, none}},
      {"Alt letters and digits",
       "\x1b[113;3u\x1b[97;4u\x1b[109;3u\x1b[49;3u\x1b[49;4u\x1b[45;3u\x1b[61;3u",
       {ext(16), ext(30), ext(50), ext(120), ext(120), ext(130), ext(131)}},
      {"Alt-Space is a blank", "\x1b[32;3u", {" "}},
      {"Alt with other keys is dropped", "\x1b[44;3u\x1b[1092;3u\x1b[97;7u", {none, none, none}},
      {"modifier keys alone",
       "\x1b[57441;2u\x1b[57442;5u\x1b[57443;3u\x1b[57444;9u\x1b[57447;2u\x1b[57448;5u"
       "\x1b[57449;3u\x1b[57450;9u",
       {none, none, none, none, none, none, none, none}},
      {"lock keys alone", "\x1b[57358;65u\x1b[57360;129u\x1b[57359u", {none, none, none}},
      {"a modifier key's repeat", "\x1b[57441;2:2u", {none}},
      {"Ctrl+Pause is Ctrl-Break", "\x1b[57362;5u\x1b[57362;5:2u", {ctrlBreak, ctrlBreak}},
      {"Pause alone", "\x1b[57362u", {none}},
      {"PrtSc and Ctrl-PrtSc", "\x1b[57361u\x1b[57361;5u", {none, ext(114)}},
      {"F13, media and menu keys", "\x1b[57376u\x1b[57428u\x1b[57363u", {none, none, none}},
      {"arrows press, repeat, Caps Lock on",
       "\x1b[A\x1b[1;1:2A\x1b[1;65B\x1b[1;5:1D",
       {ext(72), ext(72), ext(80), ext(115)}},
      {"Ctrl-Up repeat is dropped", "\x1b[1;5:2A", {none}},
      {"F-keys with event types",
       "\x1b[P\x1b[1;1:2Q\x1b[13~\x1b[1;2S\x1b[15;5:1~\x1b[24;3:2~",
       {ext(59), ext(60), ext(61), ext(87), ext(98), ext(140)}},
      {"Home End Ins Del with event types",
       "\x1b[1;1:2H\x1b[1;5F\x1b[2;1:1~\x1b[3;1:2~",
       {ext(71), ext(117), ext(82), ext(83)}},
      {"keypad characters",
       "\x1b[57399u\x1b[57408;129;57u\x1b[57409u\x1b[57410u\x1b[57411u\x1b[57412u"
       "\x1b[57413u\x1b[57415u\x1b[57416u",
       {"0", "9", ".", "/", "*", "-", "+", "=", ","}},
      {"keypad Enter", "\x1b[57414u\x1b[57414;5u\x1b[57414;3u", {"\r", "\n", none}},
      {"keypad with Ctrl or Alt", "\x1b[57401;5u\x1b[57413;3u", {none, none}},
      {"keypad cursor keys",
       "\x1b[57417u\x1b[57418;5u\x1b[57419u\x1b[57420;5u\x1b[57423u\x1b[57424;5u"
       "\x1b[57421u\x1b[57422;5u\x1b[57425u\x1b[57426u",
       {ext(75), ext(116), ext(72), none, ext(71), ext(117), ext(73), ext(118), ext(82), ext(83)}},
      {"keypad centre", "\x1b[E\x1b[57427~", {none, none}},
      {"text of several characters", "\x1b[0;;97:98u", {"a", "b"}},
      {"text in code page 437", "\x1b[233;;233u\x1b[223;;223u", {"\x82", "\xe1"}},
      {"text outside it", "\x1b[8364;;8364u\x1b[0;;128512u", {none, none}},
      {"no key and no text", "\x1b[0u", {none}},
      {"numbers out of range", "\x1b[99999999999u\x1b[97;99999999999u", {none, "a"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeOneRead(c.bytes), c.keys) << c.name;
  }
}

TEST(KeyDecoder, ASequenceCutOffBetweenReadsIsJoined) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  decoder.decode("x\x1b[1;", events);
  ASSERT_EQ(events.size(), 1u);
  decoder.decode("5D", events);
  decoder.decode("\xc3", events);
  decoder.decode("\xa9", events);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].keys, ext(115));
  EXPECT_EQ(events[2].keys, "\x82");
}

TEST(KeyDecoder, ABrokenCharacterHoldsNoKeyBack) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  decoder.decode("\xf3", events);  // the lead byte of a four-byte character, then a plain key
  decoder.decode("q", events);
  const std::vector<KeyEvent> expected = {{KeyEvent::Kind::KeyDown, ""},
                                          {KeyEvent::Kind::KeyDown, "q"}};
  EXPECT_EQ(events, expected);
}

TEST(KeyDecoder, AnOverlongSequenceIsDroppedNotHeld) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  decoder.decode("\x1b[" + std::string(400, '1'), events);
  decoder.decode("a", events);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().keys, "a");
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
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  decoder.decode("a\x1b[?0u\x1b[57441;2u\x1b[?62c\x1b[98;;98u", events);
  const std::vector<KeyEvent> expected = {{KeyEvent::Kind::KeyDown, "a"},
                                          {KeyEvent::Kind::KeyDown, ""},
                                          {KeyEvent::Kind::KeyDown, "b"}};
  EXPECT_EQ(events, expected);
}

}  // namespace
}  // namespace rt
