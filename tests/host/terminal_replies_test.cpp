// The terminal's answers to the cursor style request and the cursor position request, among the
// keys: taken as answers, never typed, and the keys around them kept.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "key_codes.h"
#include "key_decoder.h"
#include "pc_keys.h"
#include "support/event_names.h"

namespace rt {
namespace {

struct Answers {
  std::vector<std::string> keys;  // the events' names, as eventName gives them
  std::optional<int> cursorStyle;
  std::optional<CursorPosition> position;
};

// Decodes the reads with the answers awaited as the host awaits them.
Answers decodeReads(const std::vector<std::string>& reads, bool styleAwaited,
                    bool positionAwaited) {
  KeyDecoder decoder;
  decoder.awaitCursorStyle(styleAwaited);
  if (positionAwaited) decoder.awaitCursorPosition();
  std::vector<KeyEvent> events;
  for (const std::string& read : reads) decoder.decode(read, events);
  Answers answers;
  answers.keys = eventNames(events);
  answers.cursorStyle = decoder.cursorStyleReplied();
  answers.position = decoder.cursorPositionReplied();
  return answers;
}

const std::string altP = keyName(altCharacterKey('P'));
const std::string shiftF3 = keyName(functionKey(3, Modifiers{true, false, false}));

TEST(TerminalReplies, TheCursorStyleReportIsTakenAndNeverTyped) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    bool awaited;
    std::vector<std::string> keys;
    std::optional<int> style;
  };
  const Case cases[] = {
      {"a steady bar", {"\x1bP1$r6 q\x1b\\"}, true, {}, 6},
      {"the validity digit of the other convention", {"\x1bP0$r2 q\x1b\\"}, true, {}, 2},
      {"a setting the terminal does not know", {"\x1bP0$r\x1b\\"}, true, {}, std::nullopt},
      // A byte that cannot belong to the report breaks it off and is a key, and so is what
      // follows it (here the terminator, as Alt-\, which the PC keyboard has no code for).
      {"some other setting", {"\x1bP1$r0m\x1b\\"}, true, {"m", "none"}, std::nullopt},
      {"not a number", {"\x1bP1$rx q\x1b\\"}, true, {"x", "Space", "q", "none"}, std::nullopt},
      {"a number with a sign",
       {"\x1bP1$r-2 q\x1b\\"},
       true,
       {"-", "2", "Space", "q", "none"},
       std::nullopt},
      {"between keys, after the style was awaited", {"a\x1bP1$r2 q\x1b\\b"}, false, {"a", "b"}, 2},
      {"cut off in the introducer", {"\x1bP1", "$r4 q\x1b\\x"}, true, {"x"}, 4},
      {"cut off before the terminator", {"\x1bP1$r4 q", "\x1b\\x"}, true, {"x"}, 4},
      // Outside the start-up wait nothing holds a key back: these are Alt-P and typing.
      {"Alt-P alone", {"\x1bP"}, false, {altP}, std::nullopt},
      {"Alt-P and a digit", {"\x1bP1"}, false, {altP, "1"}, std::nullopt},
      {"Alt-P and a letter, awaited or not", {"\x1bPx"}, true, {altP, "x"}, std::nullopt},
  };
  for (const Case& c : cases) {
    const Answers answers = decodeReads(c.reads, c.awaited, false);
    EXPECT_EQ(answers.keys, c.keys) << c.name;
    EXPECT_EQ(answers.cursorStyle, c.style) << c.name;
  }
}

TEST(TerminalReplies, AnUnterminatedReportIsNoReportOnceLongerThanAnyKey) {
  KeyDecoder decoder;
  decoder.awaitCursorStyle(true);
  std::vector<KeyEvent> events;
  decoder.decode("\x1bP1$r" + std::string(300, 'z'), events);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().keys, "z");
  EXPECT_EQ(decoder.cursorStyleReplied(), std::nullopt);
}

TEST(TerminalReplies, AReportCutShortOrAStringNotAskedForSwallowsNoKey) {
  // The reads come one by one, as keys typed after the bytes of a paste or of a terminal that
  // sent them; with the kitty keyboard protocol nothing at the end of a read ends a string.
  struct Case {
    const char* name;
    bool kitty;
    std::vector<std::string> reads;
    std::vector<std::string> keys;
    std::optional<int> style = std::nullopt;
  };
  const std::string bound(KeyDecoder::maxSequenceLength, 'z');
  const Case cases[] = {
      {"the report's start, then h and Enter", true, {"\x1bP1$r", "h", "\r"}, {"h", "Enter"}},
      {"the same in one read", false, {"\x1bP1$rh\r"}, {"h", "Enter"}},
      {"then a key of the protocol", true, {"\x1bP1$r", "\x1b[104u"}, {"h"}},
      {"then Esc", true, {"\x1bP1$r2", "\x1b[27u"}, {"Esc"}},
      {"cut short after the blank", true, {"\x1bP1$r2 ", "x", "y"}, {"x", "y"}},
      {"cut short after the q", true, {"\x1bP1$r2 q", "q"}, {"q"}},
      {"in the validity digit's place", true, {"\x1bP1", "\r"}, {"Enter"}},
      // Without the protocol the same, once the report has gone past its validity digit.
      {"the report's start, then keys, without the protocol",
       false,
       {"\x1bP1$r", "xyz"},
       {"x", "y", "z"}},
      {"cut short after the mark, without the protocol",
       false,
       {"\x1bP1$", "\r", "a"},
       {"Enter", "a"}},
      {"cut short after the blank, without the protocol", false, {"\x1bP1$r2 ", "x"}, {"x"}},
      {"a whole report a byte at a time",
       true,
       {"\x1bP", "1", "$", "r", "4", " ", "q", "\x1b", "\\", "a"},
       {"a"},
       4},
      // Of another shape: dropped whole, up to its terminator, an ESC, a byte no string holds,
      // or its bound.
      {"a string not asked for", true, {"\x1bP+q544e\x1b\\", "a"}, {"a"}},
      {"one cut short by a key", true, {"\x1bPzz", "\x1b[97u"}, {"a"}},
      {"one cut short by a control byte", true, {"\x1bPzz", "\x03"}, {"Ctrl-C"}},
      {"one at its bound", true, {"\x1bP" + bound, "ab"}, {"a", "b"}},
      {"one at its bound, in one read", false, {"\x1bP" + bound + "ab"}, {"a", "b"}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    decoder.setKittyProtocol(c.kitty);
    std::vector<KeyEvent> events;
    for (const std::string& read : c.reads) decoder.decode(read, events);
    EXPECT_EQ(eventNames(events), c.keys) << c.name;
    EXPECT_EQ(decoder.cursorStyleReplied(), c.style) << c.name;
    EXPECT_EQ(decoder.pendingBytes(), 0u) << c.name;
  }
}

TEST(TerminalReplies, TheCursorPositionReportIsTakenAndNeverTyped) {
  struct Case {
    const char* name;
    std::string bytes;
    bool awaited;
    std::vector<std::string> keys;
    std::optional<CursorPosition> position;
  };
  const Case cases[] = {
      {"one column on", "\x1b[2;2R", true, {}, CursorPosition{2, 2}},
      {"two columns on", "\x1b[2;3R", true, {}, CursorPosition{2, 3}},
      {"between keys", "a\x1b[2;3Rb", true, {"a", "b"}, CursorPosition{2, 3}},
      // On row 1 the report reads like Shift-F3: a report only while one is awaited.
      {"row 1 awaited", "\x1b[1;2R", true, {}, CursorPosition{1, 2}},
      {"Shift-F3", "\x1b[1;2R", false, {shiftF3}, std::nullopt},
      // A late report is dropped, not typed, and changes nothing.
      {"late", "\x1b[2;3R", false, {}, std::nullopt},
      {"only the first of two", "\x1b[2;2R\x1b[5;9R", true, {}, CursorPosition{2, 2}},
  };
  for (const Case& c : cases) {
    const Answers answers = decodeReads({c.bytes}, false, c.awaited);
    EXPECT_EQ(answers.keys, c.keys) << c.name;
    EXPECT_EQ(answers.position, c.position) << c.name;
  }
}

}  // namespace
}  // namespace rt
