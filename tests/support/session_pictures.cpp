#include "support/session_pictures.h"

#include <algorithm>
#include <string_view>

#include "console.h"
#include "program.h"

namespace rt::test {

namespace {

constexpr std::string_view menuText =
    "Level 1 or Level 2 test or Level 3 test or H=Help or Q=Quit: ";
constexpr int menuRow = 5;
constexpr int reportRow = 20;

bool rowBlank(const CellGrid& cells, int row) {
  for (int column = 1; column <= screenColumns; ++column) {
    if (cells.at(row, column).character != ' ') return false;
  }
  return true;
}

bool blank(const CellGrid& cells) {
  for (int row = 1; row <= screenRows; ++row) {
    if (!rowBlank(cells, row)) return false;
  }
  return true;
}

bool showsMenu(const CellGrid& cells) {
  for (std::size_t at = 0; at < menuText.size(); ++at) {
    if (cells.at(menuRow, static_cast<int>(at) + 1).character != menuText[at]) return false;
  }
  return true;
}

// The first character typed after the menu's prompt, or a blank.
char typedAtMenu(const CellGrid& cells) {
  if (!showsMenu(cells)) return ' ';
  return static_cast<char>(cells.at(menuRow, static_cast<int>(menuText.size()) + 1).character);
}

// The name of frame `frame` beside the frame before it, as a person sees it once `choice` was
// typed at the menu; empty for a picture of no kind named here.
std::string nameOf(const CellGrid& before, const CellGrid& frame, char choice) {
  if (showsMenu(frame)) {
    if (blank(before)) return "the banner and the menu line at the loop top";
    if (!showsMenu(before)) return "the menu line";
    if (typedAtMenu(frame) != typedAtMenu(before)) return "the echo of a typed key";
    return {};
  }
  const bool level = choice >= '1' && choice <= '3';
  const std::string levelName = std::string("Level ") + choice;
  if (blank(frame)) {
    if (showsMenu(before)) {
      if (level) return "the blank screen of " + levelName;
      if (choice == 'q') return "the blank screen of the farewell";
      return {};
    }
    if (blank(before)) return {};
    if (level) return "the loop top after " + levelName + "'s report";
    if (choice == 'h') return "the loop top after the help screen";
    if (choice == 'q') return "the blank screen after the farewell text";
    return {};
  }
  if (level && blank(before)) return levelName + "'s stimulus";
  if (level && rowBlank(before, reportRow) && !rowBlank(frame, reportRow)) {
    return levelName + "'s report";
  }
  if (choice == 'h' && showsMenu(before)) return "the help screen";
  if (choice == 'q' && blank(before)) return "the farewell text";
  return {};
}

}  // namespace

std::vector<SimulatedHost::Frame> sessionFrames() {
  SimulatedHost host;
  host.typeAt(10, "1");
  host.typeAt(10.1, "\r");
  host.typeAt(25, " ");  // the reaction
  host.typeAt(27, " ");  // closes the report
  host.typeAt(30, "2");
  host.typeAt(30.1, "\r");
  host.typeAt(45, "a");
  host.typeAt(47, " ");
  host.typeAt(50, "3");
  host.typeAt(50.1, "\r");
  host.typeAt(65, "a");
  host.typeAt(67, " ");
  host.typeAt(70, "h");
  host.typeAt(70.1, "\r");
  host.typeAt(75, " ");
  host.typeAt(80, "q");
  host.typeAt(80.1, "\r");
  host.typeAt(85, " ");
  Console console(host);
  Program program(console);
  try {
    program.run();
  } catch (const ProgramEnded&) {
  }
  return host.frames();
}

std::vector<SessionPicture> sessionPictures(const std::vector<SimulatedHost::Frame>& frames) {
  std::vector<SessionPicture> pictures;
  if (frames.empty()) return pictures;
  pictures.push_back({"the first screen", 0});
  char choice = ' ';
  for (std::size_t at = 1; at < frames.size(); ++at) {
    const CellGrid& frame = frames[at].cells;
    if (typedAtMenu(frame) != ' ') choice = typedAtMenu(frame);
    const std::string name = nameOf(frames[at - 1].cells, frame, choice);
    const bool seen = std::ranges::any_of(
        pictures, [&](const SessionPicture& picture) { return picture.name == name; });
    if (!name.empty() && !seen) pictures.push_back({name, at});
  }
  return pictures;
}

}  // namespace rt::test
