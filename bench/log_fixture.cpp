/*
 * Makes up a log from a seeded generator: writeLogFixture() writes the header, then one record at
 * a time, with drawLine() choosing level, stimulus, key, outcome and time so that they fit
 * together. All draws come from one generator in sequence, so an added or removed draw changes
 * every record after it.
 */
#include "bench/log_fixture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

#include "log_columns.h"

namespace rt::bench {

namespace {

constexpr std::array<const char*, 15> squareColors = {
    "blue",       "green",      "cyan",      "red",           "magenta",
    "brown",      "light grey", "dark grey", "light blue",    "light green",
    "light cyan", "light red",  "yellow",    "light magenta", "white",
};
// Written to the file as they stand, so the comma and the double quote are already in their quoted
// CSV form: "," and """".
constexpr std::array<const char*, 6> otherKeys = {"x", "Space", "F1", "\",\"", "\"\"\"\"", "Shift"};
constexpr const char* symbols = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The shown time as the report writes it: seconds with up to three decimals, no trailing zeros.
std::string shownText(int milliseconds) {
  char text[16];
  // 270 becomes "0.270" and then "0.27"; 1000 becomes "1.000", then "1." and, with the point
  // removed, "1". The point stops the loop, so zeros of the whole seconds stay.
  std::snprintf(text, sizeof text, "%d.%03d", milliseconds / 1000, milliseconds % 1000);
  std::string shown(text);
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown;
}

struct Line {
  int level;
  std::string stimulus, key, outcome, shown;
  long long micros;
  bool disturbed;  // one test in a hundred, as on a machine busy at times
};

Line drawLine(std::mt19937& random) {
  std::uniform_int_distribution<int> percent(0, 99);
  std::lognormal_distribution<double> reaction(5.6, 0.35);  // about 270 ms, a long tail
  Line line{};
  line.level = 1 + static_cast<int>(random() % 3);
  line.micros = static_cast<long long>(reaction(random) * 1000.0);
  // One draw settles the kind of line: 0 to 2 cheating, 3 too long, and at levels 2 and 3 up to 89
  // right, 90 to 95 wrong, the rest another key. As 50 marks a disturbance, cheating and too long
  // lines are never marked.
  const int chance = percent(random);
  const bool cheating = chance < 3;
  const bool tooLong = chance == 3;
  line.disturbed = chance == 50;
  if (line.level == 3) {
    const char symbol = symbols[random() % 36];
    line.stimulus = std::string(1, symbol);
    // In ASCII a small letter lies 32 above its capital, so 'A' (65) gives 'a' (97); digits lie
    // below 'A' and are kept.
    line.key = std::string(1, symbol >= 'A' ? static_cast<char>(symbol + 32) : symbol);
  } else {
    line.stimulus = line.level == 2 ? (random() % 2 ? "red" : "green")
                                    : squareColors[random() % squareColors.size()];
    line.key = std::string(1, line.level == 2 ? (line.stimulus == "red" ? 'a' : 'l') : 'x');
  }
  if (cheating) {
    line.outcome = "cheating";
    // From 0 down to -399 microseconds, replacing the time drawn above.
    line.micros = -static_cast<long long>(random() % 400);
  } else if (tooLong) {
    line.outcome = "too long";
    line.micros = 32'767'500 + static_cast<long long>(random() % 5'000'000);
  } else if (line.level == 1) {
    line.outcome = "any";
  } else {
    line.outcome = chance < 90 ? "right" : chance < 96 ? "wrong" : "another";
    if (line.outcome == "another") line.key = otherKeys[random() % otherKeys.size()];
  }
  if (!cheating && !tooLong) {
    // The shown time is the precise one give or take the clock's hundredths.
    const int offset = static_cast<int>(random() % 21) - 10;
    // 270,400 microseconds with an offset of -7 shows as 263 ms, "0.263". The floor of 1 keeps a
    // very short time from showing as 0 or less. Cheating and too long lines leave the column
    // empty.
    line.shown = shownText(std::max(1, static_cast<int>(line.micros / 1000) + offset));
  }
  return line;
}

}  // namespace

bool writeLogFixture(const std::string& path, long lines, unsigned seed) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  // The length is passed along, so the header need not end in a null character.
  std::fprintf(file, "%.*s\n", static_cast<int>(logHeader.size()), logHeader.data());
  std::mt19937 random(seed);
  for (long i = 0; i < lines; ++i) {
    const long minute = i / 3;
    // Every 100,000th line is unreadable and takes nothing from the generator.
    if (i % 100'000 == 99'999) {
      std::fputs("a line that is not a record\n", file);
      continue;
    }
    const Line line = drawLine(random);
    // The sign is written apart, because -250 / 1000 is 0 and would lose it: -250 microseconds
    // comes out as "-0.250". Days run from 1 to 28, so the date exists in any month.
    const long long magnitude = line.micros < 0 ? -line.micros : line.micros;
    std::fprintf(file,
                 "2025-%02ld-%02ldT%02ld:%02ld:%02ld+01:00,%d,%d,%d,%s,%s,%s,%s,%s%lld.%03lld,%s\n",
                 1 + minute / 40'000 % 12, 1 + minute / 1440 % 28, minute / 60 % 24, minute % 60,
                 i % 3 * 20, line.level, 1 + static_cast<int>(random() % 20),
                 1 + static_cast<int>(random() % 78), line.stimulus.c_str(), line.key.c_str(),
                 line.outcome.c_str(), line.shown.c_str(), line.micros < 0 ? "-" : "",
                 magnitude / 1000, magnitude % 1000, line.disturbed ? "yes" : "no");
  }
  // Closing flushes what is still buffered, so a failure there also gives false.
  return std::fclose(file) == 0;
}

}  // namespace rt::bench
