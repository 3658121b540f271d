// A line as the program writes it, read in one pass: what this reader takes, readSplitLogLine
// takes too, with the same values (a field in quotes but the key's is left to it).
#include "log_columns.h"

#include <algorithm>
#include <cstring>

#include "cell_grid.h"
#include "log_column_values.h"

namespace rt {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The bytes of a line, taken from the front.
class LineBytes {
 public:
  explicit LineBytes(std::string_view line) : at_(line.data()), end_(line.data() + line.size()) {}

  bool atEnd() const { return at_ == end_; }

  // Whether `c` comes next; taken when it does.
  bool take(char c) {
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }

  // The next `count` bytes, or all that are left.
  std::string_view next(std::size_t count) {
    count = std::min(count, static_cast<std::size_t>(end_ - at_));
    const std::string_view bytes(at_, count);
    at_ += count;
    return bytes;
  }

  // The bytes up to the next comma or the end of the line, the comma left.
  std::string_view field() {
    const char* const first = at_;
    while (at_ != end_ && *at_ != ',') ++at_;
    return {first, static_cast<std::size_t>(at_ - first)};
  }

  // 1 to `most` plain digits as a number; -1 for none, or more (whose value, unsigned, may
  // have wrapped).
  long long digits(std::size_t most) {
    const char* const first = at_;
    unsigned long long value = 0;
    while (at_ != end_ && isDigit(*at_)) value = value * 10 + static_cast<unsigned>(*at_++ - '0');
    const auto count = static_cast<std::size_t>(at_ - first);
    return count == 0 || count > most ? -1 : static_cast<long long>(value);
  }

  // Digits, then a point and one to three decimals, or none: in thousandths; -1 for anything
  // else.
  long long thousandths() {
    const long long whole = digits(mostWholeDigits);
    if (whole < 0 || !take('.')) return whole < 0 ? -1 : whole * 1000;
    const char* const point = at_;
    long long decimals = digits(3);
    if (decimals < 0) return -1;
    for (auto place = at_ - point; place < 3; ++place) decimals *= 10;
    return whole * 1000 + decimals;
  }

  // Digits, a point and three decimals: in thousandths; -1 for anything else. A fourth decimal
  // is left for the caller, to whom it is no comma nor the end.
  long long exactThousandths() {
    const long long whole = digits(mostWholeDigits);
    if (whole < 0 || !take('.') || end_ - at_ < 3 || !isDigit(at_[0]) || !isDigit(at_[1]) ||
        !isDigit(at_[2])) {
      return -1;
    }
    at_ += 3;
    return whole * 1000 + (at_[-3] - '0') * 100 + (at_[-2] - '0') * 10 + (at_[-1] - '0');
  }

  // A key's name: plain, or in quotes with its quotes doubled; there is one.
  bool key() {
    if (!take('"')) return !field().empty();
    const char* close = at_;
    while ((close = static_cast<const char*>(std::memchr(close, '"', end_ - close))) != nullptr &&
           close + 1 != end_ && close[1] == '"') {
      close += 2;
    }
    if (close == nullptr || close == at_) return false;
    at_ = close + 1;
    return true;
  }

  std::string_view rest() const { return {at_, static_cast<std::size_t>(end_ - at_)}; }

 private:
  const char* at_;
  const char* end_;
};

}  // namespace

bool readPlainLogLine(std::string_view line, LogEntry& entry) {
  LineBytes bytes(line);
  const bool offsetSeconds =
      line.size() <= dateTimeWithoutSeconds || line[dateTimeWithoutSeconds] != ',';
  if (!isDateTime(bytes.next(offsetSeconds ? dateTimeShape.size() : dateTimeWithoutSeconds)) ||
      !bytes.take(',')) {
    return false;
  }
  const TestLevel* const level =
      testLevelNumbered(static_cast<int>(bytes.digits(mostNumberDigits)));
  if (level == nullptr || !bytes.take(',')) return false;
  const long long row = bytes.digits(mostNumberDigits);
  if (row < 1 || row > screenRows || !bytes.take(',')) return false;
  const long long column = bytes.digits(mostNumberDigits);
  if (column < 1 || column > screenColumns || !bytes.take(',')) return false;
  if (!stimulusFits(*level, bytes.field()) || !bytes.take(',') || !bytes.key() ||
      !bytes.take(',')) {
    return false;
  }
  const std::optional<TestOutcome> outcome = outcomeNamed(bytes.field(), *level);
  if (!outcome || !bytes.take(',')) return false;
  // Each field is stored as it is read, into the caller's entry: a whole entry built apart and
  // copied over costs more than the rest of the line.
  entry.level = level->number;
  entry.outcome = *outcome;
  entry.shownMilliseconds.reset();
  // A time is shown for every reaction but the cheating notice and the one too long to measure.
  if (*outcome != TestOutcome::cheating && *outcome != TestOutcome::tooLong) {
    const long long shown = bytes.thousandths();
    if (shown < 1 || shown > longestShownMilliseconds) return false;
    entry.shownMilliseconds = static_cast<int>(shown);
  }
  if (!bytes.take(',')) return false;
  const bool negative = bytes.take('-');
  const long long precise = bytes.exactThousandths();
  if (precise < 0) return false;
  entry.preciseMicros = negative ? -precise : precise;
  entry.disturbed = false;
  // A line written before the disturbed column ends here.
  if (bytes.atEnd()) return true;
  if (!bytes.take(',')) return false;
  entry.disturbed = isName(bytes.rest(), markedDisturbed);
  return entry.disturbed || isName(bytes.rest(), notDisturbed);
}

}  // namespace rt
