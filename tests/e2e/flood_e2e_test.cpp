// The real program under a paste and a flood of keys: a break still ends it at the next line
// input, its memory stays bounded, and it answers at once when the flood is over.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "e2e/process_state.h"
#include "e2e/reaction_session.h"

namespace rt::e2e {
namespace {

// Bounds far above what the program needs, and far below what an unbounded buffer gave.
constexpr long residentBoundKiB = 16 * 1024;
constexpr auto pasteBreakBound = 15s;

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
  EXPECT_TRUE(session.waitForRow(6, hitAnyKey)) << session.screenText();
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
  flood = std::string();
  ASSERT_TRUE(session.waitForText(5, 62, "gffffff", 10s)) << session.screenText();
  // Each Esc goes out behind all of the flood, so a line that an Esc has cleared stays empty:
  // the flood is over. An Esc that comes while the buffer is full is refused; send another.
  const bool cleared = session.sendUntil(
      "\x1b", [&] { return session.showsRow(5, menuText); }, 120s);
  ASSERT_TRUE(cleared) << session.screenText();
  session.pumpFor(1s);  // any Esc still on its way comes alone
  const long peak = peakResidentKiB(session.pid());
#if !defined(__SANITIZE_ADDRESS__)
  // (The sanitizer keeps freed memory aside for a while, so there the figure says nothing.)
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, residentBoundKiB) << "peak resident memory in KiB";
#endif
  RecordProperty("PeakResidentKiB", std::to_string(peak));
  // And now, with nothing in the way, at once.
  session.send("ok");
  EXPECT_TRUE(session.waitForRow(5, menuText + "ok", 2s)) << session.screenText();
  session.send("\x03");
  ASSERT_TRUE(session.waitForRow(6, hitAnyKey)) << session.screenText();
  session.send(" ");
  EXPECT_EQ(session.waitExit(5s), 0);
}

// Every NUL byte is a key the line editor refuses with the bell; the terminal hears a few bells
// a second, not one for each.
TEST(FloodEndToEnd, AStormOfRefusedKeysRingsTheBellAFewTimesASecond) {
  ReactionSession session;
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  const int bellsBefore = session.bellCount();
  const auto start = std::chrono::steady_clock::now();
  session.send(std::string(2 * 1024 * 1024, '\0'));
  // Keys that come while the buffer is full are refused too: "ok" again until it shows (an
  // Esc to clear the line would be Alt with the letter after it, coming in one read).
  const auto typedOk = [&] {
    return session.rowText(5).find("ok", menuText.size()) != std::string::npos;
  };
  const bool shown = session.sendUntil("ok", typedOk, 100s);
  ASSERT_TRUE(shown) << session.screenText();
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int bells = session.bellCount() - bellsBefore;
  RecordProperty("Bells", std::to_string(bells));
  EXPECT_GT(bells, 0);
  EXPECT_LE(bells, 4 * (static_cast<int>(seconds) + 1)) << "in " << seconds << " s";
  // Tries still on their way typed more ok's, so the break's lines may stand lower.
  session.send("\x03");
  ASSERT_TRUE(session.waitFor(
      [&] { return session.screenText().find(hitAnyKey) != std::string::npos; }, 5s))
      << session.screenText();
  session.send(" ");
  EXPECT_EQ(session.waitExit(5s), 0);
}

}  // namespace
}  // namespace rt::e2e
