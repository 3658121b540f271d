// The program on a real Linux virtual console beside a minimal C program doing the same work: a
// key code goes into the console's input, as the keyboard in medium-raw mode gives it, and the
// time until the console's cell shows the echo is measured, the programs taking turns trial by
// trial. A second reference waits as the program does (in ppoll on the console and a pipe, then a
// read), which tells the cost of that wait from the cost of the program's own work. Needs root
// and three free consoles among those given.
//   reaction_console_bench [--binary PATH] [--reference PATH] [--trials N] [--consoles 40-47]
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/console_session.h"
#include "bench/process_usage.h"
#include "bench/stats.h"

namespace rt::bench {
namespace {

using namespace std::chrono_literals;

volatile sig_atomic_t interrupted = 0;

void interrupt(int) { interrupted = 1; }

// The menu's prompt ends at row 5, column 62: the typing starts there.
constexpr CellPosition menuInput{4, 61};
// Digits typed before Esc clears the line, so that it never reaches the row's end.
constexpr int digitsPerLine = 16;

std::string loadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + ", " + five + ", " + fifteen;
}

// The harness watches at the first real-time priority: its poll then returns the moment the
// screen changes, wherever it is woken, and not only once the process that wrote the echo, or
// any other on that processor, has gone back to sleep. It sleeps all but a few microseconds of
// each trial. The programs it starts keep the normal policy.
bool watchAtRealTimePriority() {
  sched_param priority{};
  priority.sched_priority = 1;
  return sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &priority) == 0;
}

struct Series {
  const char* label;
  std::unique_ptr<ConsoleSession> console;
  CellPosition lineStart{};
  std::string pid{};  // the process that echoes
  std::vector<double> us{}, ranUs{}, waitedUs{}, harnessWaitedUs{};
  int lost = 0;
  int typed = 0;

  // One digit in, timed to its cell, and how long the process that echoes and the harness waited
  // for a processor meanwhile; Esc now and then to clear the line, untimed.
  void trial(int digit) {
    if (typed == digitsPerLine) {
      console->send(consoleKeys::escape);
      console->send(consoleKeys::escape | consoleKeys::released);
      console->waitForCursor(lineStart, 2s);
      std::this_thread::sleep_for(2ms);
      typed = 0;
    }
    const auto key = static_cast<unsigned char>(consoleKeys::one + digit - 1);
    const double ran = cpuSeconds(std::stoi(pid));
    const double waited = runQueueSeconds(pid);
    const double harnessWaited = runQueueSeconds("thread-self");
    const auto took = console->pressAndTimeCell(key, static_cast<char>('0' + digit), 2s);
    if (took) {
      harnessWaitedUs.push_back((runQueueSeconds("thread-self") - harnessWaited) * 1e6);
      waitedUs.push_back((runQueueSeconds(pid) - waited) * 1e6);
      ranUs.push_back((cpuSeconds(std::stoi(pid)) - ran) * 1e6);
      us.push_back(*took);
    } else {
      ++lost;
    }
    // The release goes in after the echo, as a finger leaves the key; it is read before the next
    // trial.
    console->send(key | consoleKeys::released);
    ++typed;
    std::this_thread::sleep_for(1ms);
  }

  void clear() { us.clear(), ranUs.clear(), waitedUs.clear(), harnessWaitedUs.clear(), lost = 0; }
};

// The harness and the three processes that echo on the processor the harness runs on: each
// meets the same other work there, and none gains from landing on an idler processor, which on a
// busy machine made more difference between two runs than the programs do. Returns the processor.
int onOneProcessor(Series* series) {
  const int processor = sched_getcpu();
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(processor, &one);
  sched_setaffinity(0, sizeof one, &one);
  for (int i = 0; i < 3; ++i) sched_setaffinity(std::stoi(series[i].pid), sizeof one, &one);
  return processor;
}

void printRatios(const char* what, const Summary& program, const Summary& reference) {
  std::printf("  %-44s median %8.2f  p95 %8.2f  (%.1f and %.1f against %.1f and %.1f us)\n", what,
              program.median / reference.median, program.p95 / reference.p95, program.median,
              program.p95, reference.median, reference.p95);
}

// The consoles it may take: the first `count` free ones among first to last.
std::vector<int> freeConsoles(int first, int last, std::size_t count, std::string& why) {
  std::vector<int> free;
  for (int number = first; number <= last && free.size() < count; ++number) {
    if (const auto reason = ConsoleSession::unavailable(number)) {
      why = *reason;
    } else {
      free.push_back(number);
    }
  }
  return free;
}

int run(const std::string& binary, const std::string& referenceBinary, int trials, int first,
        int last) {
  std::printf(
      "Linux console: key code in -> the echo's cell changed, the program beside a C "
      "reference (%d trials each):\n",
      trials);
  if (::geteuid() != 0) {
    std::printf(
        "  skipped: needs root (keys go into another console's input, whose keyboard "
        "mode is set)\n");
    return 0;
  }
  std::string why;
  const std::vector<int> consoles = freeConsoles(first, last, 3, why);
  if (consoles.size() < 3) {
    if (why.empty()) why = std::to_string(consoles.size()) + " free, three needed";
    std::printf("  skipped: no three free consoles among /dev/tty%d to /dev/tty%d (%s)\n", first,
                last, why.c_str());
    return 0;
  }
  for (int caught : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = interrupt;
    sigaction(caught, &action, nullptr);
  }
  const std::string loadAtStart = loadAverage();
  const bool realTime = watchAtRealTimePriority();
  Series series[] = {
      {"digit at the menu -> line editor's echo", std::make_unique<ConsoleSession>(consoles[0])},
      {"digit -> one cell, C reader (the reference)",
       std::make_unique<ConsoleSession>(consoles[1])},
      {"the same, waiting in ppoll as the program", std::make_unique<ConsoleSession>(consoles[2])},
  };
  Series& program = series[0];
  if (!program.console->start(binary, "", 10s)) {
    std::printf("  the program did not take the keyboard of /dev/tty%d\n", consoles[0]);
    return 1;
  }
  // Lone Shift presses end the start-up's pauses.
  if (!program.console->pressUntilShown(consoleKeys::leftShift, {menuInput.row, 0},
                                        "Level 1 or Level 2", 30s) ||
      !program.console->waitForCursor(menuInput, 10s)) {
    std::printf("  the program did not reach its menu: %s\n",
                program.console->rowText(menuInput.row).c_str());
    return 1;
  }
  program.lineStart = menuInput;
  for (int i = 1; i <= 2; ++i) {
    if (!series[i].console->start(referenceBinary, i == 2 ? "--poll" : "", 10s)) {
      std::printf("  the reference did not take the keyboard of /dev/tty%d\n", consoles[i]);
      return 1;
    }
    series[i].lineStart = series[i].console->cursor();
  }
  for (Series& each : series) each.pid = std::to_string(each.console->programPid());
  const int processor = onOneProcessor(series);
  // A few trials each first, unmeasured: the programs' pages and the console's paths warm.
  for (int i = 0; i < 4; ++i) {
    for (Series& each : series) each.trial(9);
  }
  for (Series& each : series) each.clear();
  std::vector<double> differences;
  for (int i = 0; i < trials && !interrupted; ++i) {
    const int digit = 1 + i % 9;
    // Each takes each place in the order in turn, so that none always finds the machine as
    // another left it.
    for (int place = 0; place < 3; ++place) series[(i + place) % 3].trial(digit);
    if (program.us.size() == series[1].us.size() && !program.us.empty()) {
      differences.push_back(program.us.back() - series[1].us.back());
    }
  }
  bool kept = true;
  for (Series& each : series) kept = each.console->end() && kept;

  std::printf(
      "  /dev/tty%d the program, /dev/tty%d and /dev/tty%d the references, none shown; "
      "load average %s at the start, %s at the end\n",
      consoles[0], consoles[1], consoles[2], loadAtStart.c_str(), loadAverage().c_str());
  Summary figures[3];
  for (int i = 0; i < 3; ++i) {
    figures[i] = summarize(series[i].us);
    printSummary(series[i].label, figures[i], "us");
  }
  printSummary("program - reference, trial by trial", summarize(differences), "us");
  printRatios("program / reference", figures[0], figures[1]);
  printRatios("program / the reference waiting as it does", figures[0], figures[2]);
  std::printf(
      "  waited for a processor in a trial (median, p95): the program %.1f, %.1f us; "
      "the references %.1f, %.1f and %.1f, %.1f us; the harness %.1f, %.1f us\n",
      summarize(program.waitedUs).median, summarize(program.waitedUs).p95,
      summarize(series[1].waitedUs).median, summarize(series[1].waitedUs).p95,
      summarize(series[2].waitedUs).median, summarize(series[2].waitedUs).p95,
      summarize(program.harnessWaitedUs).median, summarize(program.harnessWaitedUs).p95);
  std::printf(
      "  ran on a processor in a trial (median, p95): the program %.1f, %.1f us; "
      "the references %.1f, %.1f and %.1f, %.1f us\n",
      summarize(program.ranUs).median, summarize(program.ranUs).p95,
      summarize(series[1].ranUs).median, summarize(series[1].ranUs).p95,
      summarize(series[2].ranUs).median, summarize(series[2].ranUs).p95);
  for (const Series& each : series) {
    if (each.lost > 0)
      std::printf("  no echo within 2 s in %d trials: %s\n", each.lost, each.label);
  }
  std::printf(
      "  how it controls: the same key codes go in by TIOCSTI, each program in each place of "
      "the order in turn, all\n  on processor %d with the harness; the harness sleeps in a poll "
      "on each console's cell memory, which wakes\n  at the screen's change (it takes neither a "
      "processor nor the console's lock from them while they work),\n  %s\n",
      processor,
      realTime ? "at real-time priority, so that its wake-up is at once whatever runs after"
               : "at normal priority (no real-time priority here): its wake-up may wait for "
                 "what runs after the write");
  std::printf("  keyboard mode and settings of the consoles as found afterwards: %s\n",
              kept ? "yes" : "no (put back)");
  return 0;
}

}  // namespace
}  // namespace rt::bench

int main(int argc, char** argv) {
  std::string binary = "build/reaction-test";
  std::string reference = "build/bench/console_echo_reference";
  int trials = 150;
  int first = 40;
  int last = 47;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--binary") == 0) binary = argv[i + 1];
    if (std::strcmp(argv[i], "--reference") == 0) reference = argv[i + 1];
    if (std::strcmp(argv[i], "--trials") == 0) trials = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--consoles") == 0) {
      std::sscanf(argv[i + 1], "%d-%d", &first, &last);
    }
  }
  return rt::bench::run(binary, reference, trials, first, last);
}
