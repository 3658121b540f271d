// The terminal's bytes to the console's key strings.
#include "host/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rt {
namespace {

std::string ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

// The key strings of the key-downs decoded from one read; "<none>" for a key-down that puts
// nothing in the buffer.
std::vector<std::string> decodeOneRead(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  decoder.decode(bytes, events);
  std::vector<std::string> keys;
  for (const KeyEvent& event : events) keys.push_back(event.keys.empty() ? "<none>" : event.keys);
  return keys;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<std::string> keys;
};

TEST(KeyDecoder, LegacySequencesGiveTheKeyStrings) {
  const std::string none = "<none>";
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

TEST(KeyDecoder, AnOverlongSequenceIsDroppedNotHeld) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  decoder.decode("\x1b[" + std::string(200, '1'), events);
  decoder.decode("a", events);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().keys, "a");
}

TEST(KeyDecoder, NotesTheRepliesToItsQueries) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  decoder.decode("\x1b[?1;2c", events);
  EXPECT_TRUE(decoder.deviceAttributesReplied());
  EXPECT_FALSE(decoder.kittyFlagsReplied());
  decoder.decode("\x1b[?0u", events);
  EXPECT_TRUE(decoder.kittyFlagsReplied());
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace rt
