// The real program under a paste and a flood of keys: a break still ends it at the next line
// input, its memory stays bounded, and it answers at once when the flood is over.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>

#include "e2e/reaction_session.h"

namespace rt::e2e {
namespace {

// Bounds far above what the program needs, and far below what an unbounded buffer gave.
constexpr long residentBoundKiB = 16 * 1024;
constexpr auto pasteBreakBound = 15s;

// A line of /proc/PID/status, in KiB ("VmRSS", "VmHWM"); -1 when it cannot be read.
long statusKiB(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

std::string fortyLines() {
  std::string paste;
  for (int line = 1; line <= 40; ++line) paste += "choice " + std::to_string(line) + "\r";
  return paste;
}

TEST(FloodEndToEnd, AFortyLinePasteFollowedByCtrlCEndsAtTheNextLineInput) {
  ReactionSession session;
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  const auto start = std::chrono::steady_clock::now();
  session.send(fortyLines());
  // The first line is taken and the loop top's blank second begins, with the rest waiting.
  ASSERT_TRUE(session.waitForRow(5, "", 5s)) << session.screenText();
  session.send("\x03");
  ASSERT_TRUE(session.waitForRow(5, menuText + "*Break*", pasteBreakBound)) << session.screenText();
  EXPECT_TRUE(session.waitForRow(6, "Hit any key to return to system")) << session.screenText();
  EXPECT_LT(std::chrono::steady_clock::now() - start, pasteBreakBound);
  session.send(" ");
  EXPECT_EQ(session.waitExit(5s), 0);
  EXPECT_TRUE(sameTermios(session.initialTermios(), session.slaveTermios()));
}

TEST(FloodEndToEnd, AnInterruptSignalAfterAPasteEndsAtTheNextLineInputToo) {
  ReactionSession session;
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  session.send(fortyLines());
  ASSERT_TRUE(session.waitForRow(5, "", 5s)) << session.screenText();
  kill(session.pid(), SIGINT);
  ASSERT_TRUE(session.waitForRow(5, menuText + "*Break*", pasteBreakBound)) << session.screenText();
  session.send(" ");
  EXPECT_EQ(session.waitExit(5s), 0);
}

TEST(FloodEndToEnd, TwentyMegabytesOfKeysKeepMemoryBoundedAndTheProgramAnswersAfterwards) {
  ReactionSession session;
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  std::string flood(20 * 1024 * 1024, 'f');
  for (std::size_t i = 0; i < flood.size(); i += 7) flood[i] = 'g';
  session.send(flood);
  flood.clear();
  // Behind the flood: Esc clears the line, and the text typed after it shows.
  session.send(
      "\x1b"
      "ok");
  ASSERT_TRUE(session.waitForRow(5, menuText + "ok", 120s)) << session.screenText();
  const long peak = statusKiB(session.pid(), "VmHWM");
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, residentBoundKiB);
  EXPECT_LT(statusKiB(session.pid(), "VmRSS"), residentBoundKiB);
  // And now, with nothing in the way, at once.
  session.send(
      "\x1b"
      "hi");
  EXPECT_TRUE(session.waitForRow(5, menuText + "hi", 2s)) << session.screenText();
  session.send("\x03");
  ASSERT_TRUE(session.waitForRow(6, "Hit any key to return to system")) << session.screenText();
  session.send(" ");
  EXPECT_EQ(session.waitExit(5s), 0);
}

}  // namespace
}  // namespace rt::e2e
