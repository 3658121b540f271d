// Bursts of signals, resizes and keys at random, then a way out: every time the program ends in
// good time and the terminal is put back. The runs are seeded, so a failing one can be replayed;
// REACTION_STRESS_RUNS sets how many runs each way out gets (a few by default, hundreds to hunt).
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "e2e/reaction_session.h"
#include "e2e/session_case.h"

namespace rt::e2e {
namespace {

constexpr auto chaosTime = 1500ms;
constexpr auto endTime = 15s;

int runsPerWayOut() {
  const char* runs = std::getenv("REACTION_STRESS_RUNS");
  return runs != nullptr && std::atoi(runs) > 0 ? std::atoi(runs) : 4;
}

// Whatever a restless person and a busy desktop do to the program meanwhile: the break, stops
// and continues, resizes (some below 80x25), and keys that may start a test, open the help or
// type at the menu. After a break no more keys: the next one would end the program at "Hit any
// key to return to system".
void stir(ReactionSession& session, std::mt19937& random) {
  static const int signals[] = {SIGWINCH, SIGCONT, SIGTSTP, SIGINT};
  static const char* const keys[] = {"1\r", "2\r", "3\r",  "h\r",  "a",    "l",      " ",
                                     "x",   "\r",  "\x1b", "\x7f", "\x03", "\x1bOP", "\x1b[A"};
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  bool broken = false;
  const auto end = std::chrono::steady_clock::now() + chaosTime;
  while (std::chrono::steady_clock::now() < end && !session.hasExited()) {
    switch (pick(3)) {
      case 0:
        for (int burst = 1 + pick(5); burst > 0; --burst) {
          const int signal = signals[pick(static_cast<int>(std::size(signals)))];
          broken = broken || signal == SIGINT;
          kill(session.pid(), signal);
        }
        break;
      case 1:
        session.resize(20 + pick(11), 60 + pick(41));
        break;
      default:
        if (!broken) {
          const std::string key = keys[pick(static_cast<int>(std::size(keys)))];
          broken = key == "\x03";  // Ctrl-C at a line input is the break too
          session.send(key);
        }
        break;
    }
    session.pumpFor(std::chrono::milliseconds(pick(30)));
  }
  session.resize(25, 80);
}

// Esc (alone: Esc and a letter in one go are Alt and the letter), q and Enter, and again until
// the program ends: from a test or the help the keys go on until the menu takes them, and the
// next Esc is the key at the farewell.
std::optional<int> quit(ReactionSession& session) {
  session.sendUntil(
      {{"\x1b", 100ms}, {"q\r", 500ms}},
      [&] { return session.hasExited() || !session.altScreenActive(); }, endTime);
  return session.waitExit(5s);
}

struct WayOut {
  const char* name;
  std::function<std::optional<int>(ReactionSession&)> leave;
  int signal;  // the signal that ends the program; 0: it ends with status 0
};

const WayOut waysOut[] = {
    {"the quit", quit, 0},
    {"the break",
     [](ReactionSession& s) {
       kill(s.pid(), SIGINT);
       return s.pressUntilExit(" ", endTime);
     },
     0},
    {"SIGTERM",
     [](ReactionSession& s) {
       kill(s.pid(), SIGTERM);
       return s.waitExit(endTime);
     },
     SIGTERM},
};

TEST(SignalStressEndToEnd, EveryWayOutAfterBurstsOfSignalsResizesAndKeysPutsTheTerminalBack) {
  const int runs = runsPerWayOut();
  unsigned seed = 0;
  for (const WayOut& way : waysOut) {
    for (int run = 0; run < runs; ++run) {
      ++seed;
      SCOPED_TRACE(std::string(way.name) + ", seed " + std::to_string(seed));
      ReactionSession session;
      ASSERT_TRUE(session.reachMenu()) << session.screenText();
      std::mt19937 random(seed);
      stir(session, random);
      const auto start = std::chrono::steady_clock::now();
      // A key still on its way when a break came may have ended the program already.
      const bool endedEarly = session.hasExited();
      const std::optional<int> status = endedEarly ? session.waitExit(0ms) : way.leave(session);
      if (endedEarly) {
        EXPECT_EQ(status, 0) << "ended while stirred";
      } else if (way.signal == 0) {
        ASSERT_EQ(status, 0) << "did not end in good time\n" << session.screenText();
      } else {
        ASSERT_TRUE(session.waitFor([&] { return session.hasExited(); }, endTime))
            << session.screenText();
        EXPECT_EQ(session.exitSignal(), way.signal);
      }
      RecordProperty(std::string(way.name) + " " + std::to_string(seed),
                     std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - start)
                                        .count()));
      expectPutBack(session);
    }
  }
}

}  // namespace
}  // namespace rt::e2e
