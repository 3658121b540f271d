/*
 * Decides whether a display can hold the grid and, for one that cannot, lays out the text asking
 * for more room. The two sentences are wrapped separately to the display's width, cut to its rows,
 * and then centred line by line. The wrapping yields at least one character a line, so the layout
 * also works for a size of zero.
 */
#include "size_request.h"

#include <algorithm>
#include <string_view>

#include "cell_grid.h"

namespace rt {

namespace {

// Greedy wrapping at blanks; a word longer than the width is cut.
void wrapInto(std::string_view text, int width, std::vector<std::string>& lines) {
  // At least 1, or cutting a long word would take nothing off it and the loop would not end.
  const auto limit = static_cast<std::size_t>(std::max(width, 1));
  std::string line;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(' '), text.size());
    std::string_view word = text.substr(0, end);
    // Takes the blank off with the word; the last word has none after it, hence the bound.
    text.remove_prefix(std::min(end + 1, text.size()));
    while (!word.empty()) {
      // The 1 is the blank that joins the word to a line already begun.
      const std::size_t needed = line.empty() ? word.size() : line.size() + 1 + word.size();
      if (needed <= limit) {
        if (!line.empty()) line += ' ';
        line += word;
        word = {};
      } else if (line.empty()) {
        // Only an empty line gets a cut word: at width 4, "enlarge" gives "enla", and "rge" stays
        // to begin the next line.
        lines.emplace_back(word.substr(0, limit));
        word.remove_prefix(limit);
      } else {
        // The word is not used up here: the next round tries it again on an empty line.
        lines.push_back(std::move(line));
        line.clear();
      }
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
}

std::vector<std::string> sizeRequestLines(TerminalSize size) {
  const std::string grid = std::to_string(screenColumns) + "x" + std::to_string(screenRows);
  const std::string now = std::to_string(size.columns) + "x" + std::to_string(size.rows);
  std::vector<std::string> lines;
  wrapInto("Please enlarge the terminal to at least " + grid + ".", size.columns, lines);
  wrapInto("It is now " + now + ".", size.columns, lines);
  return lines;
}

}  // namespace

bool holdsTheGrid(TerminalSize size) {
  // One dimension at zero is enough to make the whole size unknown.
  const bool known = size.rows > 0 && size.columns > 0;
  return !known || (size.rows >= screenRows && size.columns >= screenColumns);
}

std::vector<PlacedLine> sizeRequestLayout(TerminalSize size) {
  std::vector<std::string> lines = sizeRequestLines(size);
  const int rows = std::max(size.rows, 1);
  // Drops lines from the end, which also keeps top from falling below 1.
  if (lines.size() > static_cast<std::size_t>(rows)) lines.resize(static_cast<std::size_t>(rows));
  // Two lines on 24 rows start at (24 - 2) / 2 + 1 = 12; an odd row left over goes below.
  const int top = (rows - static_cast<int>(lines.size())) / 2 + 1;
  std::vector<PlacedLine> placed;
  placed.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int column = (size.columns - static_cast<int>(lines[i].size())) / 2 + 1;
    placed.push_back(
        PlacedLine{top + static_cast<int>(i), std::max(column, 1), std::move(lines[i])});
  }
  return placed;
}

}  // namespace rt
