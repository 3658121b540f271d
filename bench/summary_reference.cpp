// The reference for the summary's benchmark: the least a streaming summary of a log does. It reads
// line by line, splits the fields in place, keeps each level's measured values and prints the
// counts, mean, median (by selection), best, worst, deviation and 20 ms bins. It checks nothing
// the figures do not need.
//   summary_reference FILE
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Level {
  long tests = 0, cheating = 0, tooLong = 0, right = 0, wrong = 0, another = 0;
  std::vector<double> shown, precise;
};

// Up to ten fields; a quoted field runs to its closing quote.
int splitFields(std::string_view line, std::array<std::string_view, 10>& fields) {
  int count = 0;
  std::size_t at = 0;
  while (count < 10) {
    std::size_t end = at;
    if (end < line.size() && line[end] == '"') {
      end = line.find('"', end + 1);
      while (end != std::string_view::npos && end + 1 < line.size() && line[end + 1] == '"') {
        end = line.find('"', end + 2);
      }
      if (end == std::string_view::npos) return -1;
      ++end;
    }
    end = line.find(',', end);
    fields[static_cast<std::size_t>(count++)] = line.substr(at, end - at);
    if (end == std::string_view::npos) return count;
    at = end + 1;
  }
  return -1;
}

void printFigures(const char* label, std::vector<double>& values) {
  const std::size_t n = values.size();
  const double mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(n);
  double squares = 0;
  for (double value : values) squares += (value - mean) * (value - mean);
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(n / 2);
  std::nth_element(values.begin(), middle, values.end());
  double median = *middle;
  if (n % 2 == 0) median = (median + *std::max_element(values.begin(), middle)) / 2;
  const auto [best, worst] = std::minmax_element(values.begin(), values.end());
  std::printf("  %-22s%10.3f%10.3f%10.3f%10.3f%10.3f\n", label, mean, median, *best, *worst,
              n > 1 ? std::sqrt(squares / static_cast<double>(n - 1)) : 0.0);
}

void printLevel(int number, Level& level) {
  std::printf(
      "Level %d: %ld tests, %ld cheating, %ld too long; right %ld, wrong %ld, another %ld\n",
      number, level.tests, level.cheating, level.tooLong, level.right, level.wrong, level.another);
  if (level.shown.empty()) return;
  std::vector<long> bins(51, 0);
  long below = 0;
  for (double value : level.precise) {
    if (value < 0) {
      ++below;
    } else {
      ++bins[static_cast<std::size_t>(std::min(value, 1000.0) / 20)];
    }
  }
  printFigures("shown time (ms)", level.shown);
  printFigures("precise time (ms)", level.precise);
  std::printf("    below 0 ms %ld\n", below);
  for (std::size_t bin = 0; bin < bins.size(); ++bin) {
    if (bins[bin] > 0) std::printf("    %zu ms %ld\n", bin * 20, bins[bin]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) return 1;
  std::array<Level, 3> levels;
  std::array<std::string_view, 10> fields;
  long skipped = 0;
  std::string line;
  while (std::getline(file, line)) {
    const int count = splitFields(line, fields);
    if ((count != 9 && count != 10) || fields[1].size() != 1 || fields[1][0] < '1' ||
        fields[1][0] > '3') {
      ++skipped;
      continue;
    }
    Level& level = levels[static_cast<std::size_t>(fields[1][0] - '1')];
    ++level.tests;
    const std::string_view outcome = fields[6];
    level.cheating += outcome == "cheating";
    level.tooLong += outcome == "too long";
    level.right += outcome == "right";
    level.wrong += outcome == "wrong";
    level.another += outcome == "another";
    // A disturbed test is counted, its times left out.
    if (fields[7].empty() || (count == 10 && fields[9] == "yes")) continue;
    level.shown.push_back(std::strtod(fields[7].data(), nullptr) * 1000.0);
    level.precise.push_back(std::strtod(fields[8].data(), nullptr));
  }
  for (int number = 1; number <= 3; ++number) {
    printLevel(number, levels[static_cast<std::size_t>(number - 1)]);
  }
  std::printf("%ld lines skipped\n", skipped);
}
