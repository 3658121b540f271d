#include "bench/reference_line.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace reference {

namespace {

constexpr int fieldsAtMost = 10;

bool digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// 1 to `most` plain digits: their value; -1 for anything else.
long long digits(std::string_view text, std::size_t most) {
  if (text.empty() || text.size() > most) return -1;
  long long value = 0;
  for (char c : text) {
    if (!digit(c)) return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Up to 12 digits, then a point and 1 to 3 decimals (exactly 3 when so asked): in thousandths,
// or -1.
long long thousandths(std::string_view text, bool exactlyThree) {
  const std::size_t point = text.find('.');
  const long long whole = digits(text.substr(0, point), 12);
  if (whole < 0) return -1;
  if (point == std::string_view::npos) return exactlyThree ? -1 : whole * 1000;
  const std::string_view fraction = text.substr(point + 1);
  long long decimals = digits(fraction, 3);
  if (decimals < 0 || (exactlyThree && fraction.size() != 3)) return -1;
  for (std::size_t place = fraction.size(); place < 3; ++place) decimals *= 10;
  return whole * 1000 + decimals;
}

bool isDateTime(std::string_view text) {
  constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd+dd:dd:dd";
  if (text.size() != shape.size() && text.size() != shape.size() - 3) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (shape[i] == 'd' ? !digit(c) : shape[i] == '+' ? c != '+' && c != '-' : c != shape[i]) {
      return false;
    }
  }
  return true;
}

// Byte by byte: for names this short, a call to memcmp costs more than the compare.
bool same(std::string_view text, std::string_view name) {
  if (text.size() != name.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != name[i]) return false;
  }
  return true;
}

bool isSquareColor(std::string_view name, int level) {
  if (level == 2) return same(name, "red") || same(name, "green");
  static constexpr std::string_view colors[] = {
      "blue",       "green",      "cyan",          "red",        "magenta",
      "brown",      "light grey", "dark grey",     "light blue", "light green",
      "light cyan", "light red",  "light magenta", "yellow",     "white"};
  return std::any_of(std::begin(colors), std::end(colors),
                     [name](std::string_view color) { return same(name, color); });
}

// The outcome the level can have by that name, or -1.
int outcomeOf(std::string_view name, int level) {
  if (same(name, "cheating")) return cheating;
  if (same(name, "too long")) return tooLong;
  if (level == 1) return same(name, "any") ? any : -1;
  if (same(name, "right")) return right;
  if (same(name, "wrong")) return wrong;
  return same(name, "another") ? another : -1;
}

// The fields in place, a quoted one's view between its quotes; how many (more than
// `fieldsAtMost` told as one more), or 0 where a quote does not close or is followed by anything
// but a comma.
int split(std::string_view line, std::string_view* fields) {
  const char* at = line.data();
  const char* const end = at + line.size();
  for (int count = 0;; ++count) {
    if (count == fieldsAtMost) return count + 1;
    const char* stop = at;
    if (at < end && *at == '"') {
      const char* close = at + 1;
      while ((close = static_cast<const char*>(std::memchr(close, '"', end - close))) &&
             close + 1 < end && close[1] == '"') {
        close += 2;
      }
      if (close == nullptr || (close + 1 < end && close[1] != ',')) return 0;
      fields[count] = {at + 1, static_cast<std::size_t>(close - at - 1)};
      stop = close + 1;
    } else {
      while (stop < end && *stop != ',') ++stop;
      fields[count] = {at, static_cast<std::size_t>(stop - at)};
    }
    if (stop == end) return count + 1;
    at = stop + 1;
  }
}

// Reads up to `most` digits and a point or comma after them: their value, or -1 (the value of
// more digits, unsigned, may wrap).
[[gnu::always_inline]] inline long long digitsUpTo(const char*& at, const char* end, int most) {
  unsigned long long value = 0;
  const char* const first = at;
  while (at < end && digit(*at)) value = value * 10 + static_cast<unsigned>(*at++ - '0');
  if (at == first || at - first > most || at == end) return -1;
  return static_cast<long long>(value);
}

// The date to the offset's minutes, byte by byte: the lowest byte that fits and how many above
// it do (a digit, the sign's + , -, a separator).
struct Ranges {
  unsigned char lowest[25], above[25];
};
constexpr Ranges dateRanges = [] {
  constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd+dd:dd";
  Ranges ranges{};
  for (std::size_t i = 0; i < shape.size(); ++i) {
    ranges.lowest[i] = static_cast<unsigned char>(shape[i] == 'd' ? '0' : shape[i]);
    ranges.above[i] = shape[i] == 'd' ? 9 : shape[i] == '+' ? 2 : 0;
  }
  return ranges;
}();

// 16 bytes from `first` against their ranges, without a branch: one vector compare.
[[gnu::always_inline]] inline bool fitsDate(const char* at, std::size_t first) {
  unsigned char outside = 0;
  for (std::size_t i = first; i < first + 16; ++i) {
    outside |= static_cast<unsigned char>(at[i] - dateRanges.lowest[i]) > dateRanges.above[i];
  }
  return outside == 0;
}

// Up to a comma (or the end): the field, `at` left on the comma.
[[gnu::always_inline]] inline std::string_view plainField(const char*& at, const char* end) {
  const char* const first = at;
  while (at < end && *at != ',') ++at;
  return {first, static_cast<std::size_t>(at - first)};
}

}  // namespace

bool readGeneral(std::string_view line, Entry& entry) {
  std::string_view f[fieldsAtMost];
  const int count = split(line, f);
  if (count != fieldsAtMost && count != fieldsAtMost - 1) return false;
  const bool marked = count == fieldsAtMost;
  if (marked && f[9] != "yes" && f[9] != "no") return false;
  const long long level = digits(f[1], 5);
  const long long row = digits(f[2], 5);
  const long long column = digits(f[3], 5);
  if (level < 1 || level > 3 || row < 1 || row > 25 || column < 1 || column > 80 ||
      !isDateTime(f[0]) || f[5].empty()) {
    return false;
  }
  const bool button = level == 3;
  if (button ? f[4].size() != 1 || !(digit(f[4][0]) || (f[4][0] >= 'A' && f[4][0] <= 'Z'))
             : !isSquareColor(f[4], static_cast<int>(level))) {
    return false;
  }
  entry.level = static_cast<int>(level);
  entry.outcome = outcomeOf(f[6], entry.level);
  if (entry.outcome < 0) return false;
  if (entry.outcome != cheating && entry.outcome != tooLong) {
    entry.shown = thousandths(f[7], false);
    if (entry.shown < 1 || entry.shown > 32767) return false;
  } else if (!f[7].empty()) {
    return false;
  }
  const bool negative = !f[8].empty() && f[8][0] == '-';
  entry.precise = thousandths(f[8].substr(negative ? 1 : 0), true);
  if (entry.precise < 0) return false;
  if (negative) entry.precise = -entry.precise;
  entry.disturbed = marked && f[9] == "yes";
  return true;
}

bool readPlain(std::string_view line, Entry& entry) {
  const char* at = line.data();
  const char* const end = at + line.size();
  if (line.size() < 32 || !fitsDate(at, 0) || !fitsDate(at, 9) || at[19] == ',') return false;
  at += 25;
  if (at[0] == ':') {
    if (!digit(at[1]) || !digit(at[2])) return false;
    at += 3;
  }
  if (at[0] != ',' || at[1] < '1' || at[1] > '3' || at[2] != ',') return false;
  entry.level = at[1] - '0';
  at += 3;
  const long long row = digitsUpTo(at, end, 2);
  if (row < 1 || row > 25 || *at++ != ',') return false;
  const long long column = digitsUpTo(at, end, 2);
  if (column < 1 || column > 80 || *at++ != ',') return false;
  const std::string_view stimulus = plainField(at, end);
  if (at == end ||
      (entry.level == 3 ? stimulus.size() != 1 ||
                              !(digit(stimulus[0]) || (stimulus[0] >= 'A' && stimulus[0] <= 'Z'))
                        : !isSquareColor(stimulus, entry.level))) {
    return false;
  }
  if (++at == end) return false;
  if (*at == '"') {
    // The one column the program quotes: a key named by a comma or a quote.
    const char* close = at + 1;
    while ((close = static_cast<const char*>(std::memchr(close, '"', end - close))) &&
           close + 1 < end && close[1] == '"') {
      close += 2;
    }
    if (close == nullptr || close == at + 1 || close + 1 == end || close[1] != ',') return false;
    at = close + 2;
  } else {
    if (plainField(at, end).empty() || at++ == end) return false;
  }
  entry.outcome = outcomeOf(plainField(at, end), entry.level);
  if (entry.outcome < 0 || at == end || ++at == end) return false;
  if (entry.outcome != cheating && entry.outcome != tooLong) {
    long long whole = digitsUpTo(at, end, 12);
    if (whole < 0) return false;
    whole *= 1000;
    if (*at == '.') {
      const char* const point = at++;
      long long decimals = digitsUpTo(at, end, 3);
      if (decimals < 0) return false;
      for (auto place = at - point - 1; place < 3; ++place) decimals *= 10;
      whole += decimals;
    }
    if (whole < 1 || whole > 32767 || *at != ',') return false;
    entry.shown = whole;
  } else if (*at != ',') {
    return false;
  }
  ++at;
  const bool negative = at < end && *at == '-';
  at += negative;
  const long long whole = digitsUpTo(at, end, 12);
  if (whole < 0 || *at++ != '.' || end - at < 3 || !digit(at[0]) || !digit(at[1]) ||
      !digit(at[2])) {
    return false;
  }
  const long long precise = whole * 1000 + (at[0] - '0') * 100 + (at[1] - '0') * 10 + at[2] - '0';
  entry.precise = negative ? -precise : precise;
  at += 3;
  if (at == end) return true;
  const std::string_view mark(at, static_cast<std::size_t>(end - at));
  entry.disturbed = same(mark, ",yes");
  return entry.disturbed || same(mark, ",no");
}

}  // namespace reference
