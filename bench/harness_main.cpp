// Drives the real program in a pseudo-terminal and prints how honestly and how fast it
// measures: the error of reported reactions, the latency it adds, its cost at rest.
//   reaction_harness [--runs N] [--binary PATH] [--levels 123] [--log FILE] [--without-guardian]
// With --log the program runs with its log, only the accuracy of the levels is measured, and the
// log's precise times are compared with the harness's own measurement of each run. With
// --without-guardian the program's guardian is killed once the menu is reached (which leaves the
// program running as before), and the latency and accuracy are measured without it, to compare.
#include <signal.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/process_usage.h"
#include "bench/reaction_driver.h"
#include "bench/stats.h"

namespace rt::bench {
namespace {

using namespace std::chrono_literals;

// The precise time of the log's last line, in milliseconds.
std::optional<double> lastPreciseMs(const std::string& log) {
  std::ifstream file(log);
  std::string line;
  std::string last;
  while (std::getline(file, line)) last = line;
  const std::size_t comma = last.rfind(',');
  if (comma == std::string::npos) return std::nullopt;
  return std::strtod(last.c_str() + comma + 1, nullptr);
}

// The program's guardian, its one child; 0 when there is none.
pid_t guardianOf(const ReactionDriver& driver) {
  const std::vector<pid_t> children = e2e::processesWith(1, driver.pid());
  return children.size() == 1 ? children[0] : 0;
}

// With the guardian: its wake-ups so far, for the line that says how many came meanwhile.
// Without: it is killed.
long settleGuardian(const ReactionDriver& driver, bool withGuardian) {
  const pid_t guardian = guardianOf(driver);
  if (guardian == 0) {
    std::printf("  the program has no guardian\n");
    return -1;
  }
  if (withGuardian) return e2e::voluntaryWakeUps(guardian);
  kill(guardian, SIGKILL);
  while (e2e::running(guardian)) std::this_thread::sleep_for(1ms);
  return -1;
}

void reportGuardianWakeUps(const ReactionDriver& driver, long before) {
  if (before < 0) return;
  std::printf("  the guardian's wake-ups meanwhile            %8ld\n",
              e2e::voluntaryWakeUps(guardianOf(driver)) - before);
}

const char* guardianNote(bool withGuardian) { return withGuardian ? "" : ", without the guardian"; }

void measureAccuracy(const std::string& binary, int runs, const std::string& levels,
                     const std::string& log, bool withGuardian) {
  std::printf(
      "Accuracy of reported reactions (%d runs a level, key 150 to 900 ms after the "
      "stimulus arrived)%s%s%s:\n",
      runs, log.empty() ? "" : ", with --log ", log.c_str(), guardianNote(withGuardian));
  const std::vector<std::string> arguments =
      log.empty() ? std::vector<std::string>{} : std::vector<std::string>{"--log", log};
  ReactionDriver driver(binary, true, arguments);
  if (!driver.reachMenu()) {
    std::printf("  the program did not reach its menu\n");
    return;
  }
  const long guardianWakeUps = settleGuardian(driver, withGuardian);
  std::mt19937 generator(20261222);
  std::uniform_real_distribution<double> delays(150.0, 900.0);
  for (int level = 1; level <= 3; ++level) {
    if (levels.find(static_cast<char>('0' + level)) == std::string::npos) continue;
    std::vector<double> error, unexplained, roundTrip, readBytes, writes, writtenBytes, logError;
    double signedError = 0;
    double signedLogError = 0;
    int lost = 0;
    std::printf(" Level %d\n", level);
    for (int i = 0; i < runs; ++i) {
      const auto run = driver.runLevel(level, delays(generator));
      if (!run) {
        ++lost;
        if (!driver.reachMenu()) break;
        continue;
      }
      if (!log.empty()) {
        if (const std::optional<double> precise = lastPreciseMs(log)) {
          logError.push_back(std::fabs(*precise - run->harnessMs));
          signedLogError += *precise - run->harnessMs;
        }
      }
      error.push_back(std::fabs(run->reportedMs - run->harnessMs));
      signedError += run->reportedMs - run->harnessMs;
      unexplained.push_back(std::fabs(run->reportedMs - run->perfectMs));
      if (run->reportedMs != run->perfectMs) {
        std::printf(
            "  run %d: reported %.0f ms, a perfect program %.0f ms; the stimulus came "
            "%.3f ms and the key %.3f ms into their hundredths\n",
            i, run->reportedMs, run->perfectMs, run->stimulusPhaseMs, run->keyPhaseMs);
      }
      roundTrip.push_back(run->shiftToStimulusUs);
      readBytes.push_back(static_cast<double>(run->stimulusReadBytes));
      writes.push_back(static_cast<double>(run->stimulusWrites));
      writtenBytes.push_back(static_cast<double>(run->stimulusBytes));
    }
    if (lost > 0) std::printf("  %d runs gave no report\n", lost);
    std::printf("  signed mean error (reported - harness)      %8.3f ms\n",
                error.empty() ? 0.0 : signedError / error.size());
    printSummary("|reported - harness|", summarize(error), "ms");
    printSummary("|reported - perfect program| (unexplained)", summarize(unexplained), "ms");
    printSummary("Shift press out -> stimulus in", summarize(roundTrip), "us");
    printSummary("bytes in the read holding the stimulus", summarize(readBytes), "B");
    printSummary("writes of the stimulus", summarize(writes), "");
    printSummary("bytes written for the stimulus", summarize(writtenBytes), "B");
    if (!log.empty()) {
      std::printf("  log's precise - harness, signed mean        %8.3f ms\n",
                  logError.empty() ? 0.0 : signedLogError / logError.size());
      printSummary("|log's precise - harness|", summarize(logError), "ms");
    }
  }
  reportGuardianWakeUps(driver, guardianWakeUps);
}

void measureScreenWrites(const std::string& binary) {
  std::printf("Writes of a whole screen:\n");
  ReactionDriver driver(binary);
  if (!driver.reachMenu()) return;
  const WriteCount help = driver.helpScreenWrites();
  std::printf("  the help screen                               %8ld writes, %ld bytes\n",
              help.calls, help.bytes);
}

std::vector<double> echoTimes(ReactionDriver& driver, int count) {
  std::vector<double> times;
  for (int i = 0; i < count; ++i) {
    if (i % 50 == 49) driver.clearInput();
    times.push_back(driver.echoRoundTripUs('x'));
    std::this_thread::sleep_for(2ms);
  }
  return times;
}

std::vector<double> catEchoTimes(int count) {
  PtyProcess cat({"/bin/sh", "-c", "stty raw -echo; echo ready; exec cat"}, false);
  cat.waitFor("ready", 0, Clock::now() + 2s);
  std::vector<double> times;
  for (int i = 0; i < count; ++i) {
    const std::size_t from = cat.output().size();
    const Clock::time_point sent = cat.send("x");
    const std::size_t at = cat.waitFor("x", from, Clock::now() + 2s);
    times.push_back(
        std::chrono::duration<double, std::micro>(cat.arrivalOf(at - 1) - sent).count());
    std::this_thread::sleep_for(2ms);
  }
  return times;
}

void measureLatency(const std::string& binary, bool withGuardian) {
  std::printf("Added latency (round trips through the pseudo-terminal, 300 each)%s:\n",
              guardianNote(withGuardian));
  ReactionDriver driver(binary);
  if (!driver.reachMenu()) return;
  const long guardianWakeUps = settleGuardian(driver, withGuardian);
  const Summary program = summarize(echoTimes(driver, 300));
  reportGuardianWakeUps(driver, guardianWakeUps);
  const Summary floor = summarize(catEchoTimes(300));
  printSummary("key -> line editor echo", program, "us");
  printSummary("key -> raw-mode cat echo (the floor)", floor, "us");
  std::printf("  ratio of medians to the floor                %8.2f\n",
              program.median / floor.median);
}

double cpuPercentOver(pid_t pid, std::chrono::milliseconds span, PtyProcess& process) {
  const double before = cpuSeconds(pid);
  process.drainUntil(Clock::now() + span);
  return (cpuSeconds(pid) - before) / (span.count() / 1000.0) * 100.0;
}

void measureStartUp(const std::string& binary) {
  // The first pause ends at a Shift press; pressing every 2 ms finds its start.
  const Clock::time_point started = Clock::now();
  PtyProcess process({binary}, true);
  if (process.waitFor("\x1b", 0, Clock::now() + 5s) == std::string::npos) return;
  const Clock::time_point firstBytes = process.arrivalOf(0);
  std::size_t screen = std::string::npos;
  for (int i = 0; i < 1000 && screen == std::string::npos; ++i) {
    process.send(shiftPress);
    screen = process.waitFor("\x1b[?1049h", 0, Clock::now() + 2ms);
  }
  std::printf("  start -> first bytes (the keyboard query)     %8.3f ms\n",
              std::chrono::duration<double, std::milli>(firstBytes - started).count());
  if (screen != std::string::npos) {
    std::printf(
        "  start -> first screen, first pause cut short  %8.3f ms\n",
        std::chrono::duration<double, std::milli>(process.arrivalOf(screen - 1) - started).count());
  }
}

void measureCostAtRest(const std::string& binary) {
  std::printf("Cost at rest:\n");
  measureStartUp(binary);
  ReactionDriver driver(binary);
  PtyProcess& process = driver.process();
  const pid_t pid = process.pid();
  std::printf("  CPU over the start-up pauses (8 s)            %8.3f %% of one core\n",
              cpuPercentOver(pid, 8s, process));
  if (!driver.reachMenu(0)) return;
  std::printf("  CPU over 10 s at the menu prompt              %8.3f %% of one core\n",
              cpuPercentOver(pid, 10s, process));
  // Level 1's wait for the key on its own: the square is up, no key comes for 3 s.
  const std::size_t from = process.output().size();
  process.send("1\r");
  process.drainUntil(Clock::now() + 20ms);
  process.send(shiftPress);
  if (process.waitFor("\xe2\x96\x88", from, Clock::now() + 12s) == std::string::npos) return;
  std::printf("  CPU over 3 s of Level 1's wait for the key    %8.3f %% of one core\n",
              cpuPercentOver(pid, 3s, process));
  std::printf("  peak resident memory                          %8ld KiB\n", peakResidentKiB(pid));
}

}  // namespace
}  // namespace rt::bench

int main(int argc, char** argv) {
  std::string binary = "build/reaction-test";
  int runs = 50;
  std::string levels = "123";
  std::string log;
  bool withGuardian = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--without-guardian") == 0) {
      withGuardian = false;
    } else if (i + 1 < argc) {
      const char* option = argv[i++];
      if (std::strcmp(option, "--runs") == 0) runs = std::atoi(argv[i]);
      if (std::strcmp(option, "--binary") == 0) binary = argv[i];
      if (std::strcmp(option, "--levels") == 0) levels = argv[i];
      if (std::strcmp(option, "--log") == 0) log = argv[i];
    }
  }
  // The costs at rest and the screen's writes depend on neither the log nor the guardian, and
  // the echo not on the log: measured once, without the log.
  if (log.empty() && withGuardian) {
    rt::bench::measureCostAtRest(binary);
    rt::bench::measureScreenWrites(binary);
  }
  if (log.empty()) rt::bench::measureLatency(binary, withGuardian);
  rt::bench::measureAccuracy(binary, runs, levels, log, withGuardian);
}
