// The line editor as a person uses it at the menu prompt: keys in, the echo on the screen and
// the field that comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field_extraction.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace rt {
namespace {

using test::rowColors;
using test::rowText;
using test::rowWith;

// The braces build the string from two chars, so the leading zero byte is kept; a literal starting
// with that byte would convert to an empty string.
std::string ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

const std::string enter = "\r";
const std::string home = ext(71);
const std::string left = ext(75);
const std::string right = ext(77);
const std::string ins = ext(82);
const std::string del = ext(83);
const std::string up = ext(72);
const std::string f1 = ext(59);
const std::string ctrlLeft = ext(115);
const std::string ctrlRight = ext(116);
const std::string ctrlEnd = ext(117);

// Reads one line at row 5, column 62 in red, as the menu does; each key is typed 0.1 s after
// the one before it.
struct LineSession {
  test::ProgramRun run;
  std::string field;
  // Time in seconds of the next key. The calls to type and typeText share it, so a later call
  // carries on where the previous one stopped.
  double at = 1.0;

  // Schedules the keys without running anything, so it has to come before readLine. One element is
  // one key, even when it is a two-character string from ext.
  void type(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
      run.host.keyAt(at, key);
      at += 0.1;
    }
  }
  void typeText(const std::string& text) {
    for (char c : text) type({std::string(1, c)});
  }
  // Without an Enter in the script the run stops while the editor still waits; tests use that to
  // look at an unfinished line.
  void readLine() {
    run.run([&] {
      run.console.moveCursor(5, 62);
      run.console.setColor(4);
      field = run.console.readLine("");
    });
  }
  std::string row(int row) const { return rowText(run.screen(), row); }
};

struct LineInput : LineSession, testing::Test {};

TEST_F(LineInput, FieldRulesForTheMenuChoice) {
  struct Case {
    std::string typed;
    std::string field;
  };
  // Blanks around an unquoted field are dropped, those inside quotes stay. A missing closing quote
  // lets the field run to the end of the line, trailing blank included, and a quote after other
  // text is an ordinary character.
  const Case cases[] = {
      {"1", "1"},  {"  1 ", "1"},        {"\"1\"", "1"},   {"\"1 ", "1 "},         {"", ""},
      {"   ", ""}, {"  \" 1\"  ", " 1"}, {"a\"b", "a\"b"}, {"one two", "one two"},
  };
  for (const Case& c : cases) {
    // A new session per case, so that no keys, clock time or screen text carry over from the case
    // before.
    LineSession input;
    input.typeText(c.typed + enter);
    input.readLine();
    EXPECT_EQ(input.field, c.field) << '[' << c.typed << ']';
  }
}

TEST(FieldExtraction, MoreThanOneFieldIsRefused) {
  // Something is left after the first field in these lines: a comma, even with nothing after it,
  // or text behind a closing quote.
  for (const char* line : {"1,2", "\"1\"x", "Q,", "\"a\" ,", ","}) {
    EXPECT_FALSE(extractField(line).endsLine) << line;
  }
  // Blanks after a closing quote do not count as a second field, and neither does a blank inside
  // unquoted text. An empty line is one empty field.
  for (const char* line : {"\"1\"   ", "\"1", "1 2", ""}) {
    EXPECT_TRUE(extractField(line).endsLine) << line;
  }
}

TEST_F(LineInput, TwoFieldsAskForTheLineAgainThreeRowsLower) {
  typeText("1,2" + enter);
  typeText("Q" + enter);
  readLine();
  EXPECT_EQ(field, "Q");
  EXPECT_EQ(row(5), rowWith(62, "1,2"));
  EXPECT_EQ(row(6), rowWith(1, ""));
  EXPECT_EQ(row(7), rowWith(1, "Redo from start"));
  EXPECT_EQ(rowColors(run.screen(), 7), "4444.4444.44444" + std::string(65, '.'));
  EXPECT_EQ(row(8), rowWith(1, "Q"));
  EXPECT_EQ(run.console.cursorRow(), 9);
  EXPECT_EQ(run.console.cursorColumn(), 1);
}

TEST_F(LineInput, RetriesAtTheBottomScrollTheTextView) {
  run.run([&] {
    run.console.moveCursor(1, 1);
    run.console.printText("top row");
    run.console.moveCursor(22, 62);
  });
  typeText("1,2" + enter);
  typeText("3" + enter);
  // Calls the console directly because the session's readLine would move the cursor back to row 5.
  run.run([&] { field = run.console.readLine(""); });
  EXPECT_EQ(field, "3");
  // Enter on row 22: the message goes to row 24, whose line end scrolls the view one row; the
  // Enter after the 3 on row 24 scrolls it once more (seen at the program's next wait).
  const CellGrid& screen = run.console.screen().cells();
  // Two scrolls move row 22 to row 20 and the message from row 24 to row 22. The 3 was typed on
  // row 24 after the first scroll, so it moves up once, to row 23.
  EXPECT_EQ(rowText(screen, 20), rowWith(62, "1,2"));
  EXPECT_EQ(rowText(screen, 22), rowWith(1, "Redo from start"));
  EXPECT_EQ(rowText(screen, 23), rowWith(1, "3"));
  EXPECT_EQ(rowText(screen, 24), rowWith(1, ""));
  EXPECT_EQ(rowText(screen, 1), rowWith(1, ""));
}

TEST_F(LineInput, EditingKeysChangeTheLineAsShown) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::string echo;  // what row 5 shows from column 62 before Enter
  };
  // No case presses Enter. The letter typed last often shows where the cursor stood: after
  // Ctrl-Left in "ab cd" the X replaces the c. Tab counts from the start of the line, not from
  // screen column 1: at index 5 it adds three blanks to reach index 8.
  const Case cases[] = {
      {"overwrite", {"a", "b", "c", home, "x"}, "xbc"},
      {"insert", {"a", "b", "c", home, ins, "x"}, "xabc"},
      {"Right ends insert mode", {"a", "b", "c", home, ins, right, "x"}, "axc"},
      {"Left ends insert mode", {"a", "b", "c", ins, left, "x"}, "abx"},
      {"Backspace at the start", {"a", "b", "c", home, "\b"}, "bc"},
      {"Backspace", {"a", "b", "c", left, "\b"}, "ac"},
      {"Backspace on an empty line", {"\b", "\b", "x"}, "x"},
      {"Del at the end", {"a", "b", "c", del}, "abc"},
      {"Del", {"a", "b", "c", home, del}, "bc"},
      {"Esc", {"a", "b", "c", "\x1b"}, ""},
      {"Ctrl-U clears too", {"a", "b", "\x15", "z"}, "z"},
      {"Tab at index 0", {"\t", "x"}, "        x"},
      {"Tab at index 5", {"a", "b", "c", "d", "e", "\t", "x"}, "abcde   x"},
      {"Right at the end types a blank", {"a", right, right, "b"}, "a  b"},
      {"Ctrl-Left", {"a", "b", " ", "c", "d", ctrlLeft, "X"}, "ab Xd"},
      {"Ctrl-Left twice", {"a", "b", " ", "c", "d", ctrlLeft, ctrlLeft, "X"}, "Xb cd"},
      {"Ctrl-Right", {"a", "b", " ", "c", "d", home, ctrlRight, "X"}, "ab Xd"},
      {"Ctrl-Right at the last word", {"a", " ", "b", home, ctrlRight, ctrlRight, "X"}, "a bX"},
      {"Ctrl-End", {"a", "b", "c", "d", left, left, ctrlEnd}, "ab"},
      {"End", {"a", "b", home, "\x0e", "c"}, "abc"},
      {"Ctrl-K is Home", {"a", "b", "\x0b", "c"}, "cb"},
      {"Ctrl-] and Ctrl-\\ move", {"a", "b", "\x1d", "\x1d", "\x1c", "c"}, "ac"},
      {"Ctrl-R toggles insert", {"a", "b", home, "\x12", "c"}, "cab"},
      {"Ctrl-J ends insert mode", {"a", "b", home, ins, "\n", "c"}, "cb"},
      {"glyph control codes are typed", {"\x01", "\x1a"}, "\u263A\u2192"},
      {"ignored and refused keys", {"a", f1, up, "\x07", "\x0c", "b"}, "ab"},
  };
  for (const Case& c : cases) {
    LineSession input;
    input.type(c.keys);
    input.readLine();
    EXPECT_EQ(input.row(5), rowWith(62, c.echo)) << c.name;
  }
}

TEST_F(LineInput, RefusedKeysBeepAndFunctionKeysDoNot) {
  type({"a", f1, ext(68), ext(134)});
  type({up, ext(73), ext(119), "\x07", ext(30)});
  type({ext(3), ext(84), enter});
  readLine();
  EXPECT_EQ(field, "a");
  // One beep for each key after the first type call except Enter: five from the second call and
  // two from the third.
  EXPECT_EQ(run.host.bells().size(), 7u);
}

TEST_F(LineInput, CursorShapeFollowsInsertMode) {
  type({"a", ins});
  run.host.keyAt(2.0, "b");
  readLine();
  // The a comes at 1.0, Ins at 1.1 and the b at 2.0, so these two times fall on either side of
  // Ins.
  const auto* beforeIns = run.host.frameAt(1.05);
  const auto* afterIns = run.host.frameAt(1.5);
  ASSERT_NE(beforeIns, nullptr);
  EXPECT_EQ(beforeIns->cursor, (CursorState{true, CursorShape::Underline, 5, 63}));
  EXPECT_EQ(afterIns->cursor, (CursorState{true, CursorShape::HalfBlock, 5, 63}));
}

TEST_F(LineInput, EchoIsRedAndWrapsFromColumn80) {
  typeText(std::string(25, 'w'));
  readLine();
  // Columns 62 to 80 hold 19 characters; the other 6 go to row 6 and leave the cursor in column 7.
  EXPECT_EQ(row(5), rowWith(62, std::string(19, 'w')));
  EXPECT_EQ(row(6), rowWith(1, std::string(6, 'w')));
  EXPECT_EQ(rowColors(run.screen(), 6), std::string(6, '4') + std::string(74, '.'));
  EXPECT_EQ(run.host.lastFrame().cursor, (CursorState{true, CursorShape::Underline, 6, 7}));
}

TEST_F(LineInput, LeftFromColumn1GoesToColumn80OfTheRowAbove) {
  typeText(std::string(20, 'w'));
  // The twentieth w is in row 6, column 1, with the cursor after it. Two Lefts reach column 80 of
  // row 5, where the x replaces the nineteenth w.
  type({left, left, "x"});
  readLine();
  EXPECT_EQ(row(5), rowWith(62, std::string(18, 'w') + "x"));
}

TEST_F(LineInput, TheLongestLineIs255Characters) {
  typeText(std::string(255, 'k'));
  typeText("z" + enter);
  readLine();
  EXPECT_EQ(field, std::string(255, 'k'));
  EXPECT_EQ(run.host.bells().size(), 1u);
  // Rows 5 to 7 take 19 + 160 characters, which leaves 76 of the 255 for row 8; an accepted z
  // would make it 77.
  EXPECT_EQ(row(8), rowWith(1, std::string(256 - 19 - 160 - 1, 'k')));
}

TEST_F(LineInput, APasteGoesInByGroupsAndAGroupThatIsTooLongIsRefusedWhole) {
  std::string paste;
  for (int i = 0; i < 300; ++i) paste += static_cast<char>('a' + i % 26);
  run.host.typeAt(1.0, paste);
  run.host.keyAt(2.0, enter);
  readLine();
  // Groups of 16: fifteen fit (240 characters); the next three would pass 255 and are refused
  // with a beep each; the last twelve fit again.
  EXPECT_EQ(field, paste.substr(0, 240) + paste.substr(288));
  EXPECT_EQ(run.host.bells().size(), 3u);
}

TEST_F(LineInput, CtrlCWritesTheBreakMessagesAndEndsAfterAKey) {
  type({"1", "2", home, "\x03"});
  run.host.keyAt(5.0, "x");
  std::optional<int> status = run.run([&] {
    run.console.moveCursor(5, 62);
    run.console.setColor(4);
    run.console.readLine("");
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(run.host.now(), SimulatedHost::micros(5.0));
  // Home had put the cursor on the 1, yet the message follows the whole line and overwrites
  // nothing.
  EXPECT_EQ(row(5), rowWith(62, "12*Break*"));
  // Column 62 is at index 61: two red digits, then the seven characters of the message in color 7.
  EXPECT_EQ(rowColors(run.screen(), 5).substr(61), "447777777..........");
  EXPECT_EQ(row(6), rowWith(1, "Hit any key to return to system"));
  EXPECT_EQ(run.console.cursorRow(), 7);
}

TEST_F(LineInput, CtrlBreakTakesEffectWhenTheEditorWaits) {
  // Noted during a pause, before the line input begins: the keys typed ahead are edited in
  // first, and the break comes when the editor has to wait.
  run.host.breakAt(0.5);
  // Typed after the break but still within the two-second pause, so both are pending when the
  // editor starts.
  run.host.typeAt(0.6, "ab");
  run.host.keyAt(3.0, "x");
  std::optional<int> status = run.run([&] {
    run.console.pauseSeconds(2);
    run.console.moveCursor(5, 62);
    run.console.readLine("");
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(row(5), rowWith(62, "ab*Break*"));
  EXPECT_EQ(row(6), rowWith(1, "Hit any key to return to system"));
}

TEST_F(LineInput, CtrlBreakWhileWaitingWritesAtTheCursor) {
  type({"a", "b", "c", left});
  run.host.breakAt(2.0);
  run.host.modifierAt(2.5);  // not a key: the program still waits
  run.host.keyAt(3.0, "x");
  std::optional<int> status = run.run([&] {
    run.console.moveCursor(5, 62);
    run.console.readLine("");
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(run.host.now(), SimulatedHost::micros(3.0));
  // Left had put the cursor on the c, so the message overwrites it, unlike after Ctrl-C, where it
  // goes behind the line.
  EXPECT_EQ(row(5), rowWith(62, "ab*Break*"));
}

}  // namespace
}  // namespace rt
