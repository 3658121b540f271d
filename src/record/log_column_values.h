// What each column of the log may hold, written once for the writer and for the two ways a line
// is read back (in one pass, or split into its fields first).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "test_levels.h"
#include "test_recorder.h"

namespace rt {

inline constexpr std::size_t logColumnCount = 10;
inline constexpr std::string_view markedDisturbed = "yes";
inline constexpr std::string_view notDisturbed = "no";

// The PC palette's names, by colour number; a square is never black.
inline constexpr std::array<std::string_view, 16> colorNames = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white",
};

struct OutcomeName {
  TestOutcome outcome;
  std::string_view name;
};
inline constexpr OutcomeName outcomeNames[] = {
    {TestOutcome::anyKey, "any"},        {TestOutcome::right, "right"},
    {TestOutcome::wrong, "wrong"},       {TestOutcome::another, "another"},
    {TestOutcome::cheating, "cheating"}, {TestOutcome::tooLong, "too long"},
};

// 2024-05-01T14:03:22+02:00: digits where the d are, + or - where the + is; an offset with
// seconds has them after it (+05:30:15).
inline constexpr std::string_view dateTimeShape = "dddd-dd-ddTdd:dd:dd+dd:dd:dd";
inline constexpr std::size_t dateTimeWithoutSeconds = dateTimeShape.size() - 3;

// The level, row and column are plain digits, at most this many of them.
inline constexpr std::size_t mostNumberDigits = 5;
// A time in thousandths has at most this many digits before its point, and three after it.
inline constexpr std::size_t mostWholeDigits = 12;
// The shown time is at most 32.767 s, the longest reaction the report shows.
inline constexpr long long longestShownMilliseconds = 32767;

// Inline: both readers call these for every line.

// Whether the text is that name. Byte by byte: the names are short, and most differ in their
// length or first byte, where a call to memcmp would cost more than the whole compare.
inline bool isName(std::string_view text, std::string_view name) {
  if (text.size() != name.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != name[i]) return false;
  }
  return true;
}

// Each byte of the date's shape as a range: the lowest byte that fits there and how many above
// it fit too (a digit, the sign, a separator). The comma inside the sign's range is told apart
// on its own.
struct ByteRanges {
  std::array<unsigned char, dateTimeShape.size()> lowest{}, above{};
};
inline constexpr ByteRanges dateTimeRanges = [] {
  ByteRanges ranges;
  for (std::size_t i = 0; i < dateTimeShape.size(); ++i) {
    const char shape = dateTimeShape[i];
    ranges.lowest[i] = static_cast<unsigned char>(shape == 'd' ? '0' : shape);
    ranges.above[i] = shape == 'd' ? 9 : shape == '+' ? '-' - '+' : 0;
  }
  return ranges;
}();
inline constexpr std::size_t dateTimeSign = dateTimeShape.find('+');
static_assert('+' + 1 == ',' && ',' + 1 == '-');

// Whether the bytes [first, first + count) of a date fit its shape, all looked at without a
// branch for each: with a count of 16 the compiler makes it one compare of 16 bytes at once.
inline bool fitsDateTimeShape(std::string_view text, std::size_t first, std::size_t count) {
  unsigned char outside = 0;
  for (std::size_t i = first; i < first + count; ++i) {
    outside |=
        static_cast<unsigned char>(text[i] - dateTimeRanges.lowest[i]) > dateTimeRanges.above[i];
  }
  return outside == 0;
}

// 16 bytes from the start and 16 up to the offset's minutes, which overlap; then the offset's
// seconds when it has them.
inline bool isDateTime(std::string_view text) {
  constexpr std::size_t block = 16;
  static_assert(dateTimeWithoutSeconds >= block && dateTimeWithoutSeconds <= 2 * block);
  if (text.size() != dateTimeShape.size() && text.size() != dateTimeWithoutSeconds) return false;
  return fitsDateTimeShape(text, 0, block) &&
         fitsDateTimeShape(text, dateTimeWithoutSeconds - block, block) &&
         fitsDateTimeShape(text, dateTimeWithoutSeconds, text.size() - dateTimeWithoutSeconds) &&
         text[dateTimeSign] != ',';
}

inline bool stimulusFits(const TestLevel& level, std::string_view stimulus) {
  if (level.showsButton) {
    return stimulus.size() == 1 && ((stimulus[0] >= '0' && stimulus[0] <= '9') ||
                                    (stimulus[0] >= 'A' && stimulus[0] <= 'Z'));
  }
  return std::ranges::any_of(level.squareColors, [&](int color) {
    return isName(stimulus, colorNames[static_cast<std::size_t>(color)]);
  });
}

// The outcome of that name, when the level can have it.
inline std::optional<TestOutcome> outcomeNamed(std::string_view name, const TestLevel& level) {
  for (const OutcomeName& entry : outcomeNames) {
    if (!isName(name, entry.name)) continue;
    const bool judged = entry.outcome == TestOutcome::right ||
                        entry.outcome == TestOutcome::wrong ||
                        entry.outcome == TestOutcome::another;
    // A level that judges the key judges every key; the others judge none.
    if ((judged && !level.judgesKey) || (entry.outcome == TestOutcome::anyKey && level.judgesKey)) {
      return std::nullopt;
    }
    return entry.outcome;
  }
  return std::nullopt;
}

}  // namespace rt
