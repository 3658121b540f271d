// The reference for the summary's benchmark: a streaming summary of a log written as fast as
// plain C++ writes one, that does all the work --stats does and no more. It reads blocks of 1 MiB
// with read(), finds line ends with memchr, reads each line in place in one pass (any line not as
// the program writes it split into its fields first), checks every column as the program does
// (a line that --stats cannot read, this cannot either), keeps only the measured times and takes
// the medians by selection.
//
// What it controls for: it prints the very text --stats prints, on standard output and standard
// error (under its own name), and the benchmark checks the two are equal before it times them,
// so neither does less than the other. Both are built alike, with the same flags, and run in
// turn on the same file. What still differs is the program's own: its start-up (the same
// libraries, a larger binary) and the way it is built, one part a file.
//   summary_reference FILE
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/reference_line.h"

namespace {

using namespace reference;

constexpr std::size_t blockSize = std::size_t{1} << 20;
constexpr std::size_t longestLine = 512;  // longer lines are none of a log's, as in the program
constexpr std::string_view header =
    "date and time,level,row,column,stimulus,key,outcome,shown time,precise ms,disturbed";
constexpr std::string_view oldHeader = header.substr(0, header.size() - 10);

struct Level {
  long tests = 0, counts[6] = {}, disturbed = 0;
  std::vector<int> shown;          // milliseconds
  std::vector<long long> precise;  // microseconds
};

// One line with its CR left off: 1 for a test, 0 for a header, -1 for a line that is none.
int addLine(std::string_view line, Level* levels) {
  Entry entry;
  if (!readPlain(line, entry)) {
    if (line == header || line == oldHeader) return 0;
    entry = Entry{};
    if (!readGeneral(line, entry)) return -1;
  }
  Level& into = levels[entry.level - 1];
  ++into.tests;
  ++into.counts[entry.outcome];
  into.disturbed += entry.disturbed;
  if (entry.shown >= 0 && !entry.disturbed) {
    into.shown.push_back(static_cast<int>(entry.shown));
    into.precise.push_back(entry.precise);
  }
  return 1;
}

std::string counted(long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

template <typename Whole>
std::string figureRow(const char* label, std::vector<Whole>& values, double units) {
  const std::size_t n = values.size();
  double sum = 0;
  for (Whole value : values) sum += static_cast<double>(value);
  const double mean = sum / units / static_cast<double>(n);
  char deviation[32] = "-";
  if (n > 1) {
    double squares = 0;
    for (Whole value : values) {
      const double difference = static_cast<double>(value) / units - mean;
      squares += difference * difference;
    }
    std::snprintf(deviation, sizeof deviation, "%.3f",
                  std::sqrt(squares / static_cast<double>(n - 1)));
  }
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(n / 2);
  std::nth_element(values.begin(), middle, values.end());
  double median = static_cast<double>(*middle) / units;
  if (n % 2 == 0) {
    median = (static_cast<double>(*std::max_element(values.begin(), middle)) / units + median) / 2;
  }
  const auto [best, worst] = std::minmax_element(values.begin(), values.end());
  char row[128];
  std::snprintf(row, sizeof row, "  %-22s%10.3f%10.3f%10.3f%10.3f%10s\n", label, mean, median,
                static_cast<double>(*best) / units, static_cast<double>(*worst) / units, deviation);
  return row;
}

std::string histogram(const std::vector<long long>& precise) {
  long bins[50] = {}, below = 0, over = 0;
  for (long long value : precise) {
    if (value < 0) {
      ++below;
    } else if (value >= 1'000'000) {
      ++over;
    } else {
      ++bins[value / 20'000];
    }
  }
  std::vector<std::pair<std::string, long>> bars;
  if (below > 0) bars.emplace_back("below 0 ms", below);
  int first = 0, last = 49;
  while (first < 50 && bins[first] == 0) ++first;
  while (last >= first && bins[last] == 0) --last;
  for (int bin = first; bin <= last; ++bin) {
    bars.emplace_back(std::to_string(bin * 20) + "-" + std::to_string(bin * 20 + 20) + " ms",
                      bins[bin]);
  }
  if (over > 0) bars.emplace_back("1000 ms and more", over);
  long most = 0;
  std::size_t widest = 0;
  for (const auto& [label, count] : bars) {
    most = std::max(most, count);
    widest = std::max(widest, label.size());
  }
  std::string text;
  for (const auto& [label, count] : bars) {
    const long marks = most > 40 ? static_cast<long>(std::ceil(count * 40.0 / most)) : count;
    std::string bar(static_cast<std::size_t>(marks), '#');
    bar.resize(static_cast<std::size_t>(std::min(most, 40L)), ' ');
    text += "    " + std::string(widest - label.size(), ' ') + label + "  " + bar + " " +
            std::to_string(count) + "\n";
  }
  return text;
}

std::string levelText(int number, Level& level) {
  std::string text = "Level " + std::to_string(number) + ": ";
  if (level.tests == 0) return text + "no tests\n";
  text += counted(level.tests, "test", "tests") + ", " +
          counted(level.counts[cheating], "cheating notice", "cheating notices") + ", " +
          std::to_string(level.counts[tooLong]) + " too long to measure\n";
  if (number > 1) {
    text += "  right " + std::to_string(level.counts[right]) + ", wrong " +
            std::to_string(level.counts[wrong]) + ", another " +
            std::to_string(level.counts[another]) + "\n";
  }
  if (level.disturbed > 0) {
    text += "  " + counted(level.disturbed, "test", "tests") +
            " disturbed by the machine, left out of the figures\n";
  }
  if (level.shown.empty()) return text + "  no measured reactions\n";
  char heading[128];
  std::snprintf(
      heading, sizeof heading, "  %-22s%10s%10s%10s%10s%10s\n",
      counted(static_cast<long>(level.shown.size()), "measured reaction", "measured reactions")
          .c_str(),
      "mean", "median", "best", "worst", "std dev");
  text += heading;
  text += figureRow("shown time (ms)", level.shown, 1);
  text += figureRow("precise time (ms)", level.precise, 1000);
  return text + "  precise time in 20 ms bins:\n" + histogram(level.precise);
}

int cannotRead(const char* path) {
  std::fprintf(stderr, "summary_reference: cannot read '%s': %s\n", path, std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const char* const path = argv[1];
  const int file = open(path, O_RDONLY);
  if (file < 0) return cannotRead(path);
  Level levels[3];
  long number = 0, entries = 0, unreadable = 0, firstUnreadable = 0;
  const auto take = [&](int kind) {
    ++number;
    entries += kind > 0;
    if (kind < 0 && unreadable++ == 0) firstUnreadable = number;
  };
  std::vector<char> buffer(blockSize);
  char* const begin = buffer.data();
  std::size_t start = 0, end = 0;
  bool skipping = false;  // within a line too long, already counted
  for (;;) {
    const ssize_t count = read(file, begin + end, blockSize - end);
    if (count < 0) return cannotRead(path);
    end += static_cast<std::size_t>(count);
    const char* newline;
    while ((newline = static_cast<const char*>(std::memchr(begin + start, '\n', end - start)))) {
      const auto at = static_cast<std::size_t>(newline - begin);
      std::string_view line(begin + start, at - start);
      start = at + 1;
      if (std::exchange(skipping, false)) continue;
      if (line.size() > longestLine) {
        take(-1);
        continue;
      }
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      take(addLine(line, levels));
    }
    if (!skipping && end - start > longestLine) {
      take(-1);
      skipping = true;
    }
    if (count == 0) {
      if (!skipping && start < end) {
        std::string_view line(begin + start, end - start);
        if (line.back() == '\r') line.remove_suffix(1);
        take(addLine(line, levels));
      }
      break;
    }
    if (skipping) start = end;
    std::memmove(begin, begin + start, end - start);
    end -= start;
    start = 0;
  }
  close(file);
  if (unreadable > 0) {
    std::fprintf(stderr,
                 "summary_reference: '%s': skipped %ld %s that cannot be read, the first at line "
                 "%ld\n",
                 path, unreadable, unreadable == 1 ? "line" : "lines", firstUnreadable);
  }
  if (entries == 0) {
    std::fprintf(stderr, "summary_reference: '%s' holds no record of a test\n", path);
    return 1;
  }
  std::string text;
  for (int level = 1; level <= 3; ++level) {
    if (level > 1) text += "\n";
    text += levelText(level, levels[level - 1]);
  }
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "summary_reference: cannot write the summary: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
