#include "log_columns.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "cell_grid.h"
#include "csv.h"
#include "key_codes.h"
#include "log_column_values.h"

namespace rt {

namespace {

constexpr std::size_t columnsWithoutMark = logColumnCount - 1;

std::string_view nameOf(TestOutcome outcome) {
  for (const OutcomeName& entry : outcomeNames) {
    if (entry.outcome == outcome) return entry.name;
  }
  return {};
}

std::string stimulusName(const TestRecord& record) {
  const TestLevel* const level = testLevelNumbered(record.level);
  if (level != nullptr && level->showsButton) return std::string(1, record.buttonSymbol);
  const auto color = static_cast<std::size_t>(record.squareColor);
  return color < colorNames.size() ? std::string(colorNames[color]) : std::to_string(color);
}

// Milliseconds with exactly three decimals, from whole microseconds: -0.125, 219.004.
// Appended piece by piece: GCC 12 at -O3 warns falsely of overlapping copies where a literal is
// put before a string.
std::string millisecondsText(long long micros) {
  const long long magnitude = micros < 0 ? -micros : micros;
  std::string text = micros < 0 ? "-" : "";
  text += std::to_string(magnitude / 1000);
  text += '.';
  const std::string decimals = std::to_string(magnitude % 1000);
  text.append(3 - decimals.size(), '0');
  text += decimals;
  return text;
}

bool allDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Plain digits, at most `most` of them, as a number.
template <typename Whole>
std::optional<Whole> digitsValue(std::string_view text, std::size_t most) {
  if (!allDigits(text) || text.size() > most) return std::nullopt;
  Whole value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A whole number within [low, high], written in plain digits.
std::optional<int> wholeNumber(std::string_view text, int low, int high) {
  const std::optional<int> value = digitsValue<int>(text, mostNumberDigits);
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

// Digits, then a point and one to three decimals (exactly three when so asked); in thousandths.
std::optional<long long> thousandths(std::string_view text, bool exactlyThree) {
  const std::size_t point = text.find('.');
  const std::optional<long long> whole =
      digitsValue<long long>(text.substr(0, point), mostWholeDigits);
  if (!whole) return std::nullopt;
  if (point == std::string_view::npos) {
    if (exactlyThree) return std::nullopt;
    return *whole * 1000;
  }
  const std::string_view fraction = text.substr(point + 1);
  std::optional<long long> decimals = digitsValue<long long>(fraction, 3);
  if (!decimals || (exactlyThree && fraction.size() != 3)) return std::nullopt;
  for (std::size_t place = fraction.size(); place < 3; ++place) *decimals *= 10;
  return *whole * 1000 + *decimals;
}

}  // namespace

std::string logLine(const TestRecord& record, std::string_view dateTime) {
  const std::array<std::string, logColumnCount> fields = {
      std::string(dateTime),
      std::to_string(record.level),
      std::to_string(record.stimulusRow),
      std::to_string(record.stimulusColumn),
      stimulusName(record),
      record.pressedKey.empty() ? std::string(silentKeyName(record.silentKey))
                                : keyName(record.pressedKey),
      std::string(nameOf(record.outcome)),
      record.shownTime,
      millisecondsText(record.reactionMicros),
      std::string(record.disturbed ? markedDisturbed : notDisturbed),
  };
  return csvLine(fields) + '\n';
}

bool hasDisturbedColumn(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line == logHeader || csvFieldViews(line, {}) == logColumnCount;
}

std::optional<LogEntry> readSplitLogLine(std::string_view line) {
  // Views of the fields serve: no column the program writes holds a quote, but the key's name,
  // of which only that it is there counts.
  std::array<std::string_view, logColumnCount> f;
  const std::optional<std::size_t> columns = csvFieldViews(line, f);
  if (columns != logColumnCount && columns != columnsWithoutMark) return std::nullopt;
  const bool marked = columns == logColumnCount;
  if (marked && f[9] != markedDisturbed && f[9] != notDisturbed) return std::nullopt;
  const std::optional<int> number = wholeNumber(f[1], 1, static_cast<int>(testLevels.size()));
  const TestLevel* const level = number ? testLevelNumbered(*number) : nullptr;
  if (!isDateTime(f[0]) || level == nullptr || !wholeNumber(f[2], 1, screenRows) ||
      !wholeNumber(f[3], 1, screenColumns) || !stimulusFits(*level, f[4]) || f[5].empty()) {
    return std::nullopt;
  }
  const std::optional<TestOutcome> outcome = outcomeNamed(f[6], *level);
  if (!outcome) return std::nullopt;
  LogEntry entry{level->number, *outcome, std::nullopt, 0};
  // A time is shown for every reaction but the cheating notice and the one too long to measure.
  const bool timeShown = *outcome != TestOutcome::cheating && *outcome != TestOutcome::tooLong;
  if (timeShown) {
    const std::optional<long long> shown = thousandths(f[7], false);
    if (!shown || *shown < 1 || *shown > longestShownMilliseconds) return std::nullopt;
    entry.shownMilliseconds = static_cast<int>(*shown);
  } else if (!f[7].empty()) {
    return std::nullopt;
  }
  const bool negative = f[8].starts_with('-');
  const std::optional<long long> precise = thousandths(f[8].substr(negative ? 1 : 0), true);
  if (!precise) return std::nullopt;
  entry.preciseMicros = negative ? -*precise : *precise;
  entry.disturbed = marked && f[9] == markedDisturbed;
  return entry;
}

}  // namespace rt
