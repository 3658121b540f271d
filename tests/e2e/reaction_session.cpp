#include "e2e/reaction_session.h"

namespace rt::e2e {

namespace {

// The terminal's palette index back to the console's colour number.
int consoleColor(const TerminalCell& cell) {
  static constexpr int pcOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  if (cell.fg < 0 || cell.fg > 15) return -1;
  return pcOrder[cell.fg & 7] + (cell.fg >= 8 ? 8 : 0) + (cell.blink ? 16 : 0);
}

std::string padded(const std::string& text, int columns) {
  std::size_t cells = 0;
  for (unsigned char byte : text) cells += (byte & 0xC0) != 0x80;
  std::string row = text;
  if (cells < static_cast<std::size_t>(columns)) row.append(columns - cells, ' ');
  return row;
}

}  // namespace

ReactionSession::ReactionSession(Options options) : PtyTerminal({REACTION_TEST_BINARY}, options) {}

bool ReactionSession::reachMenu() {
  const auto banner = [this](int row, int column, const char* text) {
    if (!waitForText(row, column, text, 5s)) return false;
    send(f1Key);
    return true;
  };
  // The first pause shows the old screen; the clear comes with the alternate screen.
  if (!waitFor([this] { return altScreenActive(); }, 5s)) return false;
  send(f1Key);
  return banner(1, 35, "VORNEX") && banner(1, 41, "SOFT") && banner(1, 71, "v24.02.98") &&
         waitForText(5, 1, "Level 1 or Level 2", 8s) &&
         waitFor([this] { return cursorVisible() && cursorRow() == 5 && cursorColumn() == 62; },
                 5s);
}

std::string ReactionSession::rowColors(int row) const {
  static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuv";
  std::string colors;
  for (int column = 1; column <= columns(); ++column) {
    const TerminalCell c = cell(row, column);
    const int color = consoleColor(c);
    colors += c.text == " " || c.text.empty() ? '.' : color < 0 ? '?' : digits[color];
  }
  return colors;
}

bool ReactionSession::waitForRow(int row, const std::string& text,
                                 std::chrono::milliseconds timeout) {
  const std::string expected = padded(text, columns());
  return waitFor([&] { return rowText(row) == expected; }, timeout);
}

}  // namespace rt::e2e
