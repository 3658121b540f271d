#include "bench/reaction_driver.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <thread>

#include "bench/clock_model.h"
#include "bench/screen_model.h"

namespace rt::bench {

namespace {
using namespace std::chrono_literals;
constexpr std::string_view menuEnd = "=Quit:";  // blanks are not sent when the cell holds one
constexpr std::string_view fullBlock = "\xe2\x96\x88";
constexpr std::string_view reportStart = "You reacted in ";
}  // namespace

namespace {
std::vector<std::string> commandLine(const std::string& binary,
                                     const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {binary};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}
}  // namespace

ReactionDriver::ReactionDriver(const std::string& binary, bool kittyTerminal,
                               const std::vector<std::string>& arguments)
    : process_(commandLine(binary, arguments), kittyTerminal), kitty_(kittyTerminal) {}

bool ReactionDriver::skipPauseUntil(std::string_view needle, std::size_t from) {
  // A Shift press ends the pause that runs; repeat until the picture after it has come.
  for (int attempt = 0; attempt < 40; ++attempt) {
    if (process_.waitFor(needle, from, Clock::now() + 50ms) != std::string::npos) return true;
    process_.send(shiftPress);
  }
  return false;
}

bool ReactionDriver::reachMenu(std::size_t from) {
  const std::size_t at = from == std::string::npos ? process_.output().size() : from;
  if (!skipPauseUntil(menuEnd, at)) return false;
  menuAt_ = process_.waitFor(menuEnd, at, Clock::now() + 1s);
  // The cursor is shown once the editor waits.
  return process_.waitFor("\x1b[?25h", menuAt_, Clock::now() + 2s) != std::string::npos;
}

std::size_t ReactionDriver::findStimulus(int level, std::size_t from) {
  const std::string& out = process_.output();
  if (level != 3) return out.find(fullBlock, from);
  // The button is complete with its closing bracket. Until a bracket has come there is no
  // screen to read: the wait for the stimulus only looks at the bytes, so that it is back in its
  // read when they come.
  if (out.find(']', from) == std::string::npos) return std::string::npos;
  ScreenModel screen;
  screen.feed(std::string_view(out).substr(from));
  static const std::regex button(R"(\[[0-9A-Z]\])");
  for (int row = 1; row <= 25; ++row) {
    std::smatch match;
    const std::string text = screen.row(row);
    if (std::regex_search(text, match, button)) {
      buttonSymbol_ = match.str(0)[1];
      return out.rfind(']');
    }
  }
  return std::string::npos;
}

std::string ReactionDriver::answerFor(int level, std::size_t from) const {
  if (level == 2) {
    // The square's colour as the screen shows it: red (ANSI 1) asks for A, green for L.
    ScreenModel screen;
    screen.feed(std::string_view(process_.output()).substr(from));
    for (int row = 1; row <= ScreenModel::rows; ++row) {
      const std::size_t column = screen.row(row).find('#');
      if (column != std::string::npos) {
        return screen.colorAt(row, static_cast<int>(column) + 1) % 8 == 1 ? "a" : "l";
      }
    }
  }
  if (level == 3) {
    const char symbol = buttonSymbol_;
    return std::string(1, symbol >= 'A' && symbol <= 'Z' ? static_cast<char>(symbol + 32) : symbol);
  }
  return " ";
}

// The kernel's run delay of this thread so far: the time it was ready to run and waited.
double ownRunDelayMs() {
  std::ifstream stats("/proc/thread-self/schedstat");
  unsigned long long ran = 0;
  unsigned long long waited = 0;
  stats >> ran >> waited;
  return static_cast<double>(waited) / 1e6;
}

std::optional<ReactionRun> ReactionDriver::runLevel(int level, double delayMs) {
  ReactionRun run;
  settle(std::to_string(level), 10ms);
  const std::size_t start = process_.output().size();
  // Let the blank screen and its pause begin, then end the pause with a Shift press.
  run.blankScreenBytes = settle("\r", 20ms);
  const std::size_t beforeShift = process_.output().size();
  const WriteCount beforeStimulus = writesSoFar(process_.pid());
  const Clock::time_point shiftSent = process_.send(shiftPress);
  std::size_t stimulusAt = std::string::npos;
  const Clock::time_point deadline = Clock::now() + 15s;
  while (stimulusAt == std::string::npos && Clock::now() < deadline) {
    const double delayBefore = ownRunDelayMs();
    process_.drainUntil(Clock::now() + 1ms);
    stimulusAt = findStimulus(level, start);
    run.harnessHeldBackMs = ownRunDelayMs() - delayBefore;
  }
  if (stimulusAt == std::string::npos) return std::nullopt;
  const WriteCount stimulusWrites = writesBetween(beforeStimulus, writesSoFar(process_.pid()));
  run.stimulusWrites = stimulusWrites.calls;
  run.stimulusBytes = stimulusWrites.bytes;
  const Clock::time_point seen = process_.arrivalOf(stimulusAt);
  const timespec seenWall = process_.wallArrivalOf(stimulusAt);
  run.shiftToStimulusUs = std::chrono::duration<double, std::micro>(seen - shiftSent).count();
  run.stimulusReadBytes = process_.readSizeAt(stimulusAt);
  const std::string answer = answerFor(level, start);
  const double cpuBefore = cpuSeconds(process_.pid());
  const Clock::time_point waitFrom = Clock::now();
  std::this_thread::sleep_until(seen + std::chrono::duration<double, std::milli>(delayMs));
  run.waitCpuPercent = (cpuSeconds(process_.pid()) - cpuBefore) /
                       std::chrono::duration<double>(Clock::now() - waitFrom).count() * 100.0;
  run.stimulusPtyBytes = process_.output().size() - beforeShift;
  const std::size_t beforeKey = process_.output().size();
  const Clock::time_point keySent = process_.send(answer);
  run.harnessMs = std::chrono::duration<double, std::milli>(keySent - seen).count();
  run.harnessHeldBackMs += process_.lastSendSpan().count();
  run.stimulusWall = seenWall;
  run.keyWall = process_.lastSendWall();
  run.perfectMs = perfectReportMs(seenWall, run.keyWall);
  run.stimulusPhaseMs = std::fmod(seenWall.tv_nsec / 1e6, 10.0);
  run.keyPhaseMs = std::fmod(run.keyWall.tv_nsec / 1e6, 10.0);
  // The report line is complete when its last piece has come: the leading zero, or for times
  // of a second and more the closing text.
  if (process_.waitFor("Press", stimulusAt, Clock::now() + 5s) == std::string::npos) {
    return std::nullopt;
  }
  process_.drainUntil(Clock::now() + 20ms);
  run.reportBytes = process_.output().size() - beforeKey;
  ScreenModel screen;
  screen.feed(process_.output());
  const std::string reportRow = screen.row(20);
  if (reportRow.rfind(reportStart, 0) != 0) return std::nullopt;
  run.reportedMs =
      std::round(std::strtod(reportRow.c_str() + reportStart.size(), nullptr) * 1000.0);
  // Close the report; the loop top's blank second is skipped like any pause.
  process_.send(" ");
  if (!reachMenu()) return std::nullopt;
  return run;
}

double ReactionDriver::echoRoundTripUs(char character) {
  const std::size_t from = process_.output().size();
  const Clock::time_point sent = process_.send(std::string(1, character));
  const std::size_t at = process_.waitFor(std::string(1, character), from, Clock::now() + 2s);
  if (at == std::string::npos) return -1;
  return std::chrono::duration<double, std::micro>(process_.arrivalOf(at - 1) - sent).count();
}

WriteCount ReactionDriver::helpScreenWrites() {
  const std::size_t from = process_.output().size();
  process_.send("h");
  process_.waitFor("h", from, Clock::now() + 2s);
  process_.drainUntil(Clock::now() + 20ms);  // the echo is out; the editor waits
  const WriteCount before = writesSoFar(process_.pid());
  const std::size_t opened = process_.output().size();
  process_.send("\r");
  process_.waitFor("Press a key.", opened, Clock::now() + 2s);
  process_.drainUntil(Clock::now() + 20ms);
  const WriteCount help = writesBetween(before, writesSoFar(process_.pid()));
  process_.send(" ");
  reachMenu();
  return help;
}

std::size_t ReactionDriver::settle(std::string_view bytes, std::chrono::milliseconds quiet) {
  const std::size_t from = process_.output().size();
  process_.send(bytes);
  std::size_t seen = from;
  do {
    seen = process_.output().size();
    process_.drainUntil(Clock::now() + quiet);
  } while (process_.output().size() != seen);
  return seen - from;
}

void ReactionDriver::clearInput() {
  const std::size_t from = process_.output().size();
  // With the keyboard protocol a lone ESC byte waits for the rest of a sequence; the Esc key
  // comes as its own.
  process_.send(kitty_ ? "\x1b[27u" : "\x1b");
  process_.waitFor("\x1b[?25h", from, Clock::now() + 50ms);
  process_.drainUntil(Clock::now() + 5ms);
}

}  // namespace rt::bench
