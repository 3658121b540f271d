// The edited line where it meets the end of a row: a line whose last character goes into column
// 80 has not left its row, so Enter, "Redo from start" and the break go on from that row, and
// nothing scrolls before a further character comes. Each case is compared cell by cell with a
// reference screen that the text screen writes character by character, as its rule says a text
// lands.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "key_codes.h"
#include "line_echo.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace rt {
namespace {

using test::rowColors;
using test::rowText;
using test::rowWith;

constexpr int startColumn = 62;  // after the menu line
constexpr int inputColor = 4;
constexpr int systemColor = 7;

// Every row carries its number, so that a wrong scroll shows: printed on the console, written
// as the same items on the reference's text screen.
template <typename Screen>
void numberTheRows(Screen& screen) {
  screen.setColor(2);
  for (int row = 1; row <= screenRows; ++row) {
    screen.moveCursor(row, 1);
    const std::string label = "row " + std::to_string(row);
    if constexpr (std::is_same_v<Screen, Console>) {
      screen.printText(label);
    } else {
      screen.writeItem(label);
    }
  }
}

// The screen as the rule gives it: the longest line ever shown written with writeChar from the
// start, then the cells of the line as it stands now, blanks where it was longer.
class Reference {
 public:
  Reference(int row, std::string_view longest) {
    numberTheRows(screen);
    screen.moveCursor(row, startColumn);
    screen.setColor(inputColor);
    after_.push_back(mark());
    for (char character : longest) {
      screen.writeChar(static_cast<std::uint8_t>(character));
      cells_.push_back(Mark{screen.cursorRow(), screen.cursorColumn() - 1, screen.scrollCount()});
      after_.push_back(mark());
    }
  }

  void show(std::string_view line) {
    for (std::size_t index = 0; index < cells_.size(); ++index) {
      const ScreenPosition at = now(cells_[index]);
      screen.putCell(at.row, at.column, index < line.size() ? line[index] : ' ');
    }
  }
  // Where the cursor stands at `index`: on the character there, else right after the last one.
  ScreenPosition cursor(std::size_t index, std::size_t length) const {
    return now(index < length ? cells_[index] : after_[index]);
  }
  void enter(ScreenPosition cursorWhenPressed) {
    screen.moveCursor(cursorWhenPressed.row, 1);
    screen.lineEnd();
  }
  void writeSystemText(std::string_view text) {
    screen.setColor(systemColor);
    for (char character : text) screen.writeChar(static_cast<std::uint8_t>(character));
    screen.setColor(inputColor);
  }

  TextScreen screen;

 private:
  struct Mark {
    int row;
    int column;
    long scrolls;
  };
  Mark mark() const { return {screen.cursorRow(), screen.cursorColumn(), screen.scrollCount()}; }
  // Rows 1 to 24 have moved up by the scrolls since; row 25 never moves.
  ScreenPosition now(const Mark& mark) const {
    const int moved = static_cast<int>(screen.scrollCount() - mark.scrolls);
    return {mark.row < screenRows ? mark.row - moved : mark.row, mark.column};
  }

  std::vector<Mark> cells_;
  std::vector<Mark> after_;
};

void expectSameScreen(const CellGrid& shown, const CellGrid& expected) {
  for (int row = 1; row <= screenRows; ++row) {
    EXPECT_EQ(rowText(shown, row), rowText(expected, row)) << "row " << row;
    EXPECT_EQ(rowColors(shown, row), rowColors(expected, row)) << "row " << row;
  }
}

struct Edit {
  const char* name;
  std::vector<std::string> keys;
  std::function<std::string(const std::string&)> line;  // the line after the keys
  std::function<std::size_t(std::size_t)> cursor;       // the cursor index, from the length typed
};

const Edit edits[] = {
    {"as typed", {}, [](const std::string& s) { return s; }, [](std::size_t n) { return n; }},
    {"Backspace",
     {keys::backspace},
     [](const std::string& s) { return s.substr(0, s.size() - 1); },
     [](std::size_t n) { return n - 1; }},
    {"Left, Backspace",
     {keys::left, keys::backspace},
     [](const std::string& s) { return s.substr(0, s.size() - 2) + s.back(); },
     [](std::size_t n) { return n - 2; }},
    {"Left, Backspace, End",
     {keys::left, keys::backspace, keys::end},
     [](const std::string& s) { return s.substr(0, s.size() - 2) + s.back(); },
     [](std::size_t n) { return n - 1; }},
    {"Left, Ctrl-End",
     {keys::left, keys::ctrlEnd},
     [](const std::string& s) { return s.substr(0, s.size() - 1); },
     [](std::size_t n) { return n - 1; }},
    {"Home", {keys::home}, [](const std::string& s) { return s; }, [](std::size_t) { return 0; }},
};

enum class Finish { Enter, RedoFromStart, CtrlC };

struct Case {
  int row;
  std::size_t length;  // typed from column 62: 18 ends in column 79, 19 in 80, 20 wraps to 1
  const Edit& edit;
  Finish finish;
};

std::string typedText(const Case& c) {
  std::string text = c.finish == Finish::RedoFromStart ? "," : "a";
  while (text.size() < c.length) text += static_cast<char>('b' + text.size() % 24);
  return text;
}

// Types the line a key every 0.1 s, then the edit's keys, then the finishing key; a comma line
// is answered with a second line, "q". Compares what the person sees while the editor waits for
// the finishing key, and the screen and cursor after it.
void checkCase(const Case& c) {
  const std::string typed = typedText(c);
  test::ProgramRun run;
  double at = 1.0;
  auto press = [&](const std::string& key) {
    run.host.keyAt(at, key);
    at += 0.1;
  };
  for (char character : typed) press(std::string(1, character));
  for (const std::string& key : c.edit.keys) press(key);
  const double finishAt = at;
  press(c.finish == Finish::CtrlC ? keys::ctrlC : keys::enter);
  if (c.finish == Finish::RedoFromStart) {
    press("q");
    press(keys::enter);
  }
  if (c.finish == Finish::CtrlC) press("x");  // the key that ends the program
  std::string field;
  const std::optional<int> status = run.run([&] {
    numberTheRows(run.console);
    run.console.moveCursor(c.row, startColumn);
    run.console.setColor(inputColor);
    field = run.console.readLine("");
  });

  Reference reference(c.row, typed);
  const std::string line = c.edit.line(typed);
  const std::size_t index = c.edit.cursor(typed.size());
  reference.show(line);
  const ScreenPosition cursor = reference.cursor(index, line.size());
  const SimulatedHost::Frame* waiting = run.host.frameAt(finishAt - 0.01);
  ASSERT_NE(waiting, nullptr);
  {
    SCOPED_TRACE("waiting for the finishing key");
    expectSameScreen(waiting->cells, reference.screen.cells());
    EXPECT_EQ(waiting->cursor, (CursorState{true, CursorShape::Underline, cursor.row,
                                            std::min(cursor.column, screenColumns)}));
  }

  switch (c.finish) {
    case Finish::Enter:
      reference.enter(cursor);
      EXPECT_EQ(status, std::nullopt);
      EXPECT_EQ(field, line);
      break;
    case Finish::RedoFromStart:
      reference.enter(cursor);
      reference.screen.lineEnd();
      reference.screen.printLine("Redo from start");
      reference.screen.writeChar('q');
      reference.enter({reference.screen.cursorRow(), reference.screen.cursorColumn()});
      EXPECT_EQ(field, "q");
      break;
    case Finish::CtrlC: {
      const ScreenPosition end = reference.cursor(line.size(), line.size());
      reference.screen.placeCursor(end.row, end.column);
      reference.writeSystemText("*Break*");
      reference.screen.lineEnd();
      reference.writeSystemText("Hit any key to return to system");
      reference.screen.lineEnd();
      EXPECT_EQ(status, 0);
      break;
    }
  }
  SCOPED_TRACE("after the finishing key");
  // The last key leaves the editor without a wait: what it drew is the console's screen, shown at
  // the program's next wait (or at its end, after the break).
  const CellGrid& after = c.finish == Finish::CtrlC ? run.screen() : run.console.screen().cells();
  expectSameScreen(after, reference.screen.cells());
  if (c.row != 25) {
    EXPECT_EQ(rowText(after, 25), rowWith(1, "row 25"));
  }
  EXPECT_EQ(run.console.cursorRow(), reference.screen.cursorRow());
  EXPECT_EQ(run.console.cursorColumn(), reference.screen.cursorColumn());
}

TEST(LineEnd, InputsEndingInColumns79And80AndWrappedLandAsTheTextScreenWritesThem) {
  for (int row : {5, 12, 24, 25}) {
    for (std::size_t length : {18u, 19u, 20u}) {
      for (const Edit& edit : edits) {
        for (Finish finish : {Finish::Enter, Finish::RedoFromStart, Finish::CtrlC}) {
          const Case c{row, length, edit, finish};
          SCOPED_TRACE(testing::Message()
                       << "row " << row << ", ends in column " << startColumn - 1 + length << ", "
                       << edit.name << ", finish " << static_cast<int>(finish));
          checkCase(c);
        }
      }
    }
  }
}

// The two faults a person met at the menu, spelt out.
TEST(LineEnd, ACommaLineEndingInColumn80IsAnsweredOnRow7AndAskedAgainOnRow8) {
  test::ProgramRun run;
  const std::string typed = std::string(",").append(18, 'x');
  run.host.typeAt(1.0, typed + "\r");
  run.host.typeAt(2.0, "q\r");
  run.run([&] {
    run.console.moveCursor(5, startColumn);
    run.console.readLine("");
  });
  const CellGrid& screen = run.console.screen().cells();
  EXPECT_EQ(rowText(screen, 5), rowWith(startColumn, typed));
  EXPECT_EQ(rowText(screen, 6), rowWith(1, ""));
  EXPECT_EQ(rowText(screen, 7), rowWith(1, "Redo from start"));
  EXPECT_EQ(rowText(screen, 8), rowWith(1, "q"));
  EXPECT_EQ(run.console.cursorRow(), 9);
}

TEST(LineEnd, TypingUpToColumn80OnRow24ScrollsNothingUntilTheNextCharacter) {
  test::ProgramRun run;
  run.host.typeAt(1.0, std::string(19, 'x'));
  run.host.typeAt(2.0, "y");
  run.host.typeAt(3.0, keys::enter);
  run.run([&] {
    numberTheRows(run.console);
    run.console.moveCursor(24, startColumn);
    run.console.readLine("");
  });
  const SimulatedHost::Frame& full = *run.host.frameAt(1.5);
  EXPECT_EQ(rowText(full.cells, 1), rowWith(1, "row 1"));
  EXPECT_EQ(rowText(full.cells, 24), "row 24" + std::string(55, ' ') + std::string(19, 'x'));
  EXPECT_EQ(full.cursor, (CursorState{true, CursorShape::Underline, 24, 80}));
  const SimulatedHost::Frame& wrapped = *run.host.frameAt(2.5);
  EXPECT_EQ(rowText(wrapped.cells, 1), rowWith(1, "row 2"));
  EXPECT_EQ(rowText(wrapped.cells, 23), "row 24" + std::string(55, ' ') + std::string(19, 'x'));
  EXPECT_EQ(rowText(wrapped.cells, 24), rowWith(1, "y"));
  EXPECT_EQ(rowText(wrapped.cells, 25), rowWith(1, "row 25"));
  EXPECT_EQ(wrapped.cursor, (CursorState{true, CursorShape::Underline, 24, 2}));
}

TEST(LineEnd, APromptEndingInColumn80LeavesTheLineToStartOnTheNextRow) {
  // The first character goes to column 1 of the next row; an empty line's Enter was pressed on
  // the prompt's row.
  for (const std::string& typed : {std::string(), std::string("x")}) {
    test::ProgramRun run;
    run.host.typeAt(1.0, typed + keys::enter);
    run.run([&] {
      numberTheRows(run.console);
      run.console.moveCursor(24, 75);
      run.console.readLine("Name: ");
    });
    SCOPED_TRACE(typed);
    const CellGrid& screen = run.console.screen().cells();
    const int promptRow = typed.empty() ? 23 : 22;
    EXPECT_EQ(rowText(screen, promptRow), "row 24" + std::string(68, ' ') + "Name: ");
    if (!typed.empty()) {
      EXPECT_EQ(rowText(screen, 23), rowWith(1, "x"));
    }
    EXPECT_EQ(rowText(screen, 24), rowWith(1, ""));
    EXPECT_EQ(run.console.cursorRow(), 24);
  }
}

}  // namespace
}  // namespace rt
