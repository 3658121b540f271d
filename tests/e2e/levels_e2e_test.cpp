// The real program in a terminal: a test level from the menu choice to the report on row 20,
// with a real key pressed after the square appears, and back to the menu.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "e2e/level_screens.h"
#include "e2e/reaction_session.h"

namespace rt::e2e {
namespace {

// Row 20 as it should look: the report line from column 1 in its colour, over whatever the
// square left there.
struct Row {
  std::string text;
  std::string colors;
};

Row reportRow(const std::string& line, char color, const Square& square) {
  std::vector<std::string> cells(80, " ");
  std::string colors(80, '.');
  if (square.row == 20) {
    for (int column : {square.column, square.column + 1}) {
      cells[static_cast<std::size_t>(column - 1)] = block;
      colors[static_cast<std::size_t>(column - 1)] = square.color;
    }
  }
  for (std::size_t i = 0; i < line.size(); ++i) {
    cells[i] = std::string(1, line[i]);
    colors[i] = line[i] == ' ' ? '.' : color;
  }
  Row row{{}, colors};
  for (const std::string& cell : cells) row.text += cell;
  return row;
}

// The time as row 20 writes it after "You reacted in ": "0." and one to three decimals below one
// second, else a blank, whole seconds and up to three decimals; then a blank.
std::optional<std::string> reportedTime(const std::string& row) {
  const std::string opening = "You reacted in ";
  if (!row.starts_with(opening)) return std::nullopt;
  const std::size_t start = opening.size();
  const std::size_t end = row.find(' ', start + 1);
  if (end == std::string::npos) return std::nullopt;
  const std::string time = row.substr(start, end - start);
  const std::size_t point = time.find('.');
  const std::string whole = time.substr(0, point);
  const std::string decimals = point == std::string::npos ? "" : time.substr(point + 1);
  const bool digitsOnly = decimals.find_first_not_of("0123456789") == std::string::npos &&
                          whole.find_first_not_of("0123456789", 1) == std::string::npos;
  const bool belowOne = whole == "0" && !decimals.empty();
  const bool oneOrMore = whole.size() >= 2 && whole[0] == ' ' && whole[1] != '0';
  if (!digitsOnly || decimals.size() > 3 || !(belowOne || oneOrMore)) return std::nullopt;
  return time;
}

// The report is written piece by piece: waits until row 20 holds the whole report line with
// `closingText`, and returns the time shown, or nothing if it never came.
std::optional<std::string> waitForReport(ReactionSession& session, const std::string& closingText,
                                         char reportColor, const Square& square) {
  std::optional<std::string> time;
  Row expected;
  const bool reported = session.waitFor(
      [&] {
        time = reportedTime(session.rowText(20));
        if (!time) return false;
        expected = reportRow("You reacted in " + *time + " " + closingText, reportColor, square);
        return session.rowText(20) == expected.text;
      },
      5s);
  EXPECT_TRUE(reported) << "expected:\n" << expected.text << "\n" << session.screenText();
  if (!reported) return std::nullopt;
  EXPECT_EQ(session.rowColors(20), expected.colors);
  return time;
}

// Runs one test level: waits for the square, lets a little real time pass so that the clock
// moves on, presses the key the square asks for, and checks the report and the way back.
void runLevel(const std::string& choice, const std::string& squareColors,
              const std::string& closingText, char reportColor) {
  ReactionSession session;
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  session.send(choice + "\r");
  const Square square = waitForSquare(session);
  ASSERT_NE(square.row, 0) << session.screenText();
  EXPECT_LE(square.row, 20);
  EXPECT_LE(square.column, 78);
  EXPECT_EQ(session.cell(square.row, square.column + 1).text, block);
  EXPECT_NE(squareColors.find(square.color), std::string::npos) << square.color;
  session.pumpFor(300ms);
  session.send(choice == "2" ? (square.color == '4' ? "a" : "l") : "x");

  const std::optional<std::string> time = waitForReport(session, closingText, reportColor, square);
  ASSERT_TRUE(time.has_value());
  // The key came at least 300 ms after the square; the clock's readings step by hundredths, held
  // to 1/256 s in the afternoon, so the time shown can fall up to one step short of that.
  EXPECT_GE(std::stod(*time), 0.285);

  session.send(" ");
  ASSERT_TRUE(session.waitForRow(5, menuText)) << session.screenText();
  EXPECT_EQ(session.rowText(1), std::string(34, ' ') + "VORNEXSOFT" + std::string(36, ' '));
  EXPECT_EQ(session.rowText(20), blankRow());
}

TEST(LevelsEndToEnd, Level1MeasuresARealKeyAndReturnsToTheMenu) {
  runLevel("1", "123456789abcdef", "seconds. Press a key", '4');
}

TEST(LevelsEndToEnd, Level2JudgesTheKeyForTheSquaresColour) {
  runLevel("2", "42", "seconds and you pressed the right button! Press a key.", '2');
}

TEST(LevelsEndToEnd, AShiftPressAsTheLevel2ReactionIsAnotherButton) {
  // Only a terminal with the kitty keyboard protocol reports a Shift press on its own.
  ReactionSession session(kittyTerminal());
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  session.send("2\r");
  const Square square = waitForSquare(session);
  ASSERT_NE(square.row, 0) << session.screenText();
  session.pumpFor(300ms);
  session.send(shiftPress + shiftRelease);
  ASSERT_TRUE(waitForReport(session, anotherButton, '4', square).has_value());
  // The Shift press put nothing in the buffer: the report waits for a key.
  EXPECT_FALSE(session.waitForRow(20, "", 300ms));
  session.send(kittyKey(' ', 1, 1, ' '));
  EXPECT_TRUE(session.waitForRow(5, menuText)) << session.screenText();
}

}  // namespace
}  // namespace rt::e2e
