// Drives the real program in a pseudo-terminal and prints how honestly and how fast it
// measures: the error of reported reactions, the latency it adds beside a reference that echoes
// a key, the bytes of its pictures, its start beside a C++ "hello" and its cost at rest.
//   reaction_harness [--runs N] [--binary PATH] [--echo-reference PATH]
//                    [--hello-reference PATH] [--levels 123] [--log FILE | --guardian]
//                    [--only rest|latency|pictures|accuracy]
// With --log the program runs with its log, only the accuracy of the levels is measured, and the
// log's precise times are compared with the harness's own measurement of each run. With
// --guardian the guardian's cost is measured: two instances, both with their guardians and then
// one without, `--runs` runs a level in each phase.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/guardian_comparison.h"
#include "bench/level_accuracy.h"
#include "bench/picture_bytes.h"
#include "bench/process_usage.h"
#include "bench/reaction_driver.h"
#include "bench/stats.h"

namespace rt::bench {
namespace {

using namespace std::chrono_literals;

// The precise time of the log's last line, in milliseconds, and its disturbed mark: the last two
// columns (no column the harness's runs write before them holds a comma).
std::optional<LoggedRun> lastLoggedRun(const std::string& log) {
  std::ifstream file(log);
  std::string line;
  std::string last;
  while (std::getline(file, line)) last = line;
  const std::size_t mark = last.rfind(',');
  if (mark == std::string::npos || mark == 0) return std::nullopt;
  const std::size_t precise = last.rfind(',', mark - 1);
  if (precise == std::string::npos) return std::nullopt;
  return LoggedRun{std::strtod(last.c_str() + precise + 1, nullptr),
                   last.substr(mark + 1) == "yes"};
}

void measureAccuracy(const std::string& binary, int runs, const std::string& levels,
                     const std::string& log) {
  std::printf(
      "Accuracy of reported reactions (%d runs a level, key 150 to 900 ms after the "
      "stimulus arrived)%s%s:\n",
      runs, log.empty() ? "" : ", with --log ", log.c_str());
  const std::vector<std::string> arguments =
      log.empty() ? std::vector<std::string>{} : std::vector<std::string>{"--log", log};
  ReactionDriver driver(binary, true, arguments);
  if (!driver.reachMenu()) {
    std::printf("  the program did not reach its menu\n");
    return;
  }
  std::mt19937 generator(20261222);
  std::uniform_real_distribution<double> delays(150.0, 900.0);
  for (int level = 1; level <= 3; ++level) {
    if (levels.find(static_cast<char>('0' + level)) == std::string::npos) continue;
    LevelAccuracy accuracy;
    int lost = 0;
    std::printf(" Level %d\n", level);
    for (int i = 0; i < runs; ++i) {
      const auto run = driver.runLevel(level, delays(generator));
      if (!run) {
        ++lost;
        if (!driver.reachMenu()) break;
        continue;
      }
      accuracy.add(i, *run, log.empty() ? std::nullopt : lastLoggedRun(log));
    }
    if (lost > 0) std::printf("  %d runs gave no report\n", lost);
    accuracy.print();
  }
}

void measureScreenWrites(const std::string& binary) {
  std::printf("Writes of a whole screen:\n");
  ReactionDriver driver(binary);
  if (!driver.reachMenu()) return;
  const WriteCount help = driver.helpScreenWrites();
  std::printf("  the help screen                               %8ld writes, %ld bytes\n",
              help.calls, help.bytes);
}

// Each trial types one key at the program's menu and one into the reference, a raw-mode reader
// that echoes what it reads, the first of the two alternating, so that both see the same load.
void measureLatency(const std::string& binary, const std::string& echoReference) {
  constexpr int trials = 300;
  std::printf("Added latency (key -> echo, %d trials side by side with a raw-mode echo):\n",
              trials);
  ReactionDriver driver(binary);
  if (!driver.reachMenu()) return;
  PtyProcess reference({echoReference}, false);
  if (reference.waitFor("ready", 0, Clock::now() + 2s) == std::string::npos) return;
  const auto referenceEcho = [&] {
    const std::size_t from = reference.output().size();
    const Clock::time_point sent = reference.send("x");
    const std::size_t at = reference.waitFor("x", from, Clock::now() + 2s);
    return std::chrono::duration<double, std::micro>(reference.arrivalOf(at - 1) - sent).count();
  };
  std::vector<double> program, floor, differences;
  for (int i = 0; i < trials; ++i) {
    if (i % 50 == 49) driver.clearInput();
    inTurn(
        i, [&] { program.push_back(driver.echoRoundTripUs('x')); },
        [&] {
          std::this_thread::sleep_for(1ms);
          floor.push_back(referenceEcho());
          std::this_thread::sleep_for(1ms);
        });
    differences.push_back(program.back() - floor.back());
    std::this_thread::sleep_for(1ms);
  }
  const Summary programFigures = summarize(program);
  const Summary floorFigures = summarize(floor);
  printSummary("key -> line editor echo", programFigures, "us");
  printSummary("key -> raw-mode echo (the reference)", floorFigures, "us");
  printSummary("program - reference, trial by trial", summarize(differences), "us");
  std::printf("  ratio of medians to the reference             %8.2f\n",
              programFigures.median / floorFigures.median);
}

double cpuPercentOver(pid_t pid, std::chrono::milliseconds span, PtyProcess& process) {
  const double before = cpuSeconds(pid);
  process.drainUntil(Clock::now() + span);
  return (cpuSeconds(pid) - before) / (span.count() / 1000.0) * 100.0;
}

double millisecondsSince(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

// Each trial starts the program and then the reference, a C++ "hello", or the other way round.
void measureStartUp(const std::string& binary, const std::string& helloReference) {
  constexpr int trials = 20;
  std::vector<double> firstBytes, firstScreen, hello;
  const auto startProgram = [&] {
    const Clock::time_point started = Clock::now();
    PtyProcess process({binary}, true);
    if (process.waitFor("\x1b", 0, Clock::now() + 5s) == std::string::npos) return;
    firstBytes.push_back(millisecondsSince(started, process.arrivalOf(0)));
    // The first pause ends at a Shift press; pressing every 2 ms finds its start.
    for (int i = 0; i < 1000; ++i) {
      process.send(shiftPress);
      const std::size_t screen = process.waitFor("\x1b[?1049h", 0, Clock::now() + 2ms);
      if (screen != std::string::npos) {
        firstScreen.push_back(millisecondsSince(started, process.arrivalOf(screen - 1)));
        return;
      }
    }
  };
  const auto startHello = [&] {
    const Clock::time_point started = Clock::now();
    PtyProcess process({helloReference}, false);
    if (process.waitFor("hello", 0, Clock::now() + 5s) == std::string::npos) return;
    hello.push_back(millisecondsSince(started, process.arrivalOf(0)));
  };
  for (int trial = 0; trial < trials; ++trial) {
    inTurn(trial, startProgram, startHello);
  }
  const Summary program = summarize(firstBytes);
  const Summary reference = summarize(hello);
  printSummary("start -> first bytes (the keyboard query)", program, "ms");
  printSummary("start -> a C++ hello's bytes (the reference)", reference, "ms");
  printSummary("start -> first screen, first pause cut short", summarize(firstScreen), "ms");
  std::printf("  first bytes: median %.3f ms after the reference's, ratio %.2f\n",
              program.median - reference.median, program.median / reference.median);
}

void measureCostAtRest(const std::string& binary, const std::string& helloReference) {
  std::printf("Cost at rest:\n");
  measureStartUp(binary, helloReference);
  ReactionDriver driver(binary);
  PtyProcess& process = driver.process();
  const pid_t pid = process.pid();
  std::printf("  CPU over the start-up pauses (8 s)            %8.3f %% of one core\n",
              cpuPercentOver(pid, 8s, process));
  if (!driver.reachMenu(0)) return;
  std::printf("  CPU over 10 s at the menu prompt              %8.3f %% of one core\n",
              cpuPercentOver(pid, 10s, process));
  // Each level's wait for the key on its own: the stimulus is up, no key comes for 3 s.
  for (int level = 1; level <= 3; ++level) {
    const std::optional<ReactionRun> run = driver.runLevel(level, 3000);
    if (!run) return;
    std::printf("  CPU over 3 s of Level %d's wait for the key    %8.3f %% of one core\n", level,
                run->waitCpuPercent);
  }
  std::printf("  peak resident memory                          %8ld KiB\n", peakResidentKiB(pid));
}

}  // namespace
}  // namespace rt::bench

int main(int argc, char** argv) {
  std::string binary = "build/reaction-test";
  std::string echoReference = "build/bench/echo_reference";
  std::string helloReference = "build/bench/hello_reference";
  int runs = 50;
  std::string levels = "123";
  std::string log;
  std::string only;
  bool guardian = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--guardian") == 0) {
      guardian = true;
    } else if (i + 1 < argc) {
      const char* option = argv[i++];
      if (std::strcmp(option, "--runs") == 0) runs = std::atoi(argv[i]);
      if (std::strcmp(option, "--binary") == 0) binary = argv[i];
      if (std::strcmp(option, "--echo-reference") == 0) echoReference = argv[i];
      if (std::strcmp(option, "--hello-reference") == 0) helloReference = argv[i];
      if (std::strcmp(option, "--levels") == 0) levels = argv[i];
      if (std::strcmp(option, "--log") == 0) log = argv[i];
      if (std::strcmp(option, "--only") == 0) only = argv[i];
    }
  }
  if (guardian) {
    rt::bench::compareWithoutGuardian(binary, runs, levels);
    return 0;
  }
  // The costs at rest, the echo and the pictures do not depend on the log: measured once,
  // without it.
  const auto wanted = [&](const char* part) { return only.empty() || only == part; };
  if (log.empty()) {
    if (wanted("rest")) rt::bench::measureCostAtRest(binary, helloReference);
    if (wanted("latency")) rt::bench::measureLatency(binary, echoReference);
    if (wanted("pictures")) {
      rt::bench::measureScreenWrites(binary);
      rt::bench::measurePictureBytes(binary);
    }
  }
  if (wanted("accuracy")) rt::bench::measureAccuracy(binary, runs, levels, log);
}
