// The type-ahead buffer under a paste or a flood: it keeps a bounded number of keys and refuses
// the rest with one bell a burst; a break empties it when it comes, so that it takes effect at
// the next line input instead of behind every key that waits.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "key_codes.h"
#include "key_event_batch.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace rt {
namespace {

using test::rowText;
using test::rowWith;

// As a PC keyboard's buffer: room for a whole line of 255 characters and more.
constexpr std::size_t capacity = 512;

std::string letters(std::size_t count, std::size_t from = 0) {
  std::string text;
  for (std::size_t i = from; i < from + count; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

// Takes every key that waits.
std::string drain(Console& console) {
  std::string keys;
  for (std::string key = console.readKey(); !key.empty(); key = console.readKey()) keys += key;
  return keys;
}

TEST(TypeAhead, TwoLinesOfTheLongestLengthTypedAheadAreKeptWhole) {
  test::ProgramRun run;
  const std::string first = letters(255);
  const std::string second = letters(255, 7);
  run.host.typeAt(1.0, first + "\r" + second + "\r");
  std::string firstField;
  std::string secondField;
  run.run([&] {
    run.console.pauseSeconds(5);  // all of it waits in the buffer
    run.console.moveCursor(5, 62);
    firstField = run.console.readLine("");
    secondField = run.console.readLine("");
  });
  EXPECT_EQ(firstField, first);
  EXPECT_EQ(secondField, second);
  EXPECT_TRUE(run.host.bells().empty());
}

TEST(TypeAhead, KeepsTheFirstKeysOfAFloodAndRefusesTheRestWithOneBell) {
  test::ProgramRun run;
  const std::string flood = letters(capacity + 300);
  run.host.typeAt(1.0, flood);
  std::string kept;
  run.run([&] {
    run.console.pauseSeconds(5);  // the flood ends it and waits in the buffer
    kept = drain(run.console);
  });
  EXPECT_EQ(kept, flood.substr(0, capacity));
  ASSERT_EQ(run.host.bells().size(), 1u);
  EXPECT_EQ(run.host.bells()[0], SimulatedHost::micros(1.0));
}

TEST(TypeAhead, ABurstEndsWhenTheBufferKeepsAKeyAgain) {
  test::ProgramRun run;
  run.host.typeAt(1.0, letters(capacity + 5));  // full, five refused: a bell
  run.host.typeAt(2.0, "ZZZ");                  // still full: the same burst, no bell
  run.host.typeAt(3.0, "0123456789");           // after ten keys were taken: kept
  run.host.typeAt(4.0, "ABCDEFGHIJKL");         // full again after ten: a second bell
  std::string kept;
  run.run([&] {
    run.console.pauseSeconds(2);
    run.console.pauseSeconds(2);
    for (int i = 0; i < 10; ++i) run.console.readKey();
    run.console.pauseSeconds(2);
    for (int i = 0; i < 10; ++i) run.console.readKey();
    run.console.pauseSeconds(2);
    kept = drain(run.console);
  });
  ASSERT_EQ(run.host.bells().size(), 2u);
  EXPECT_EQ(run.host.bells()[0], SimulatedHost::micros(1.0));
  EXPECT_EQ(run.host.bells()[1], SimulatedHost::micros(4.0));
  EXPECT_EQ(kept, letters(capacity - 20, 20) + "0123456789" + "ABCDEFGHIJ");
}

// What a poll hands over comes whole and in order however long. The list a flood needed keeps its
// room while the flood goes on, and is let go at the first ordinary poll after it; an ordinary
// poll's room is kept for the next.
TEST(TypeAhead, AFloodsEventListIsLetGoOnceTheFloodIsOver) {
  SimulatedHost host;
  host.typeAt(0.0, letters(5000));
  host.typeAt(1.0, letters(3000));
  host.typeAt(2.0, letters(10));
  host.typeAt(3.0, letters(20));
  KeyEventBatch batch;
  struct Poll {
    double at;
    std::size_t events;
    std::size_t leastRoom;
    std::size_t mostRoom;
  };
  constexpr std::size_t unbounded = SIZE_MAX;
  for (const Poll& poll : {Poll{0.0, 5000, 5000, unbounded},
                           {1.0, 3000, 5000, unbounded},  // the flood goes on: room kept
                           {2.0, 10, 0, 1024},            // over: its room let go
                           {3.0, 20, 20, 1024}}) {
    host.waitForInput(SimulatedHost::micros(poll.at));
    std::string handed;
    batch.take(host, [&](std::span<KeyEvent> events) {
      for (const KeyEvent& event : events) handed += event.keys;
    });
    SCOPED_TRACE(poll.at);
    EXPECT_EQ(handed, letters(poll.events));
    EXPECT_GE(batch.room(), poll.leastRoom);
    EXPECT_LE(batch.room(), poll.mostRoom);
  }
}

// Reads a line at row 5, column 62, after `before` (which may pause), as the menu does.
std::optional<int> readMenuLine(test::ProgramRun& run, const std::function<void()>& before) {
  return run.run([&] {
    before();
    run.console.moveCursor(5, 62);
    run.console.readLine("");
  });
}

TEST(TypeAhead, ABreakEmptiesTheBufferWhenItComes) {
  test::ProgramRun run;
  run.host.typeAt(0.5, "abc");  // ends the first pause, then waits in the buffer
  run.host.breakAt(1.0);        // during the second pause: not a key, the pause goes on
  run.host.typeAt(2.0, "de");   // ends the second pause; typed after the break, kept
  run.host.keyAt(4.0, "x");     // the key after "Hit any key"
  const std::optional<int> status = readMenuLine(run, [&] {
    run.console.pauseSeconds(1);
    run.console.pauseSeconds(5);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(rowText(run.screen(), 5), rowWith(62, "de*Break*"));
  EXPECT_EQ(rowText(run.screen(), 6), rowWith(1, "Hit any key to return to system"));
}

TEST(TypeAhead, ACtrlCBehindWaitingKeysIsABreakThatEmptiesTheBuffer) {
  test::ProgramRun run;
  run.host.typeAt(0.5, "abc");       // waiting in the buffer
  run.host.keyAt(1.0, keys::ctrlC);  // comes behind them
  run.host.keyAt(3.0, "x");
  const std::optional<int> status = readMenuLine(run, [&] {
    run.console.pauseSeconds(1);
    run.console.pauseSeconds(5);  // the Ctrl-C is a key-down: it ends this pause
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(run.host.now(), SimulatedHost::micros(3.0));
  EXPECT_EQ(rowText(run.screen(), 5), rowWith(62, "*Break*"));
  EXPECT_EQ(rowText(run.screen(), 6), rowWith(1, "Hit any key to return to system"));
}

TEST(TypeAhead, ACtrlCIntoAnEmptyBufferOrWithTheKeysItCameWithIsTheEditorsKey) {
  // Typed one after another, or arriving together (a fast typist, one read): the editor takes
  // the keys in order, and its Ctrl-C writes the break after the text.
  for (double gap : {0.1, 0.0}) {
    test::ProgramRun run;
    run.host.keyAt(1.0, "1");
    run.host.keyAt(1.0 + gap, "2");
    run.host.keyAt(1.0 + 2 * gap, keys::ctrlC);
    run.host.keyAt(3.0, "x");
    const std::optional<int> status = readMenuLine(run, [] {});
    SCOPED_TRACE(gap);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(rowText(run.screen(), 5), rowWith(62, "12*Break*"));
  }
}

TEST(TypeAhead, ACtrlCDuringAWaitForAKeyIsAnOrdinaryKey) {
  test::ProgramRun run;
  run.host.keyAt(1.0, keys::ctrlC);
  run.host.typeAt(2.0, "ok\r");
  std::string field;
  const std::optional<int> status = run.run([&] {
    run.console.waitForKey();
    run.console.moveCursor(5, 62);
    field = run.console.readLine("");
  });
  EXPECT_EQ(status, std::nullopt);  // taken by the wait; no break was noted
  EXPECT_EQ(field, "ok");
}

TEST(TypeAhead, AFortyLinePasteThenCtrlCEndsTheProgramAtTheNextLineInput) {
  // Each pasted line is a choice the menu does not know, and each costs the loop top's second;
  // the Ctrl-C a second after the paste empties the buffer, and the next line input breaks.
  test::ProgramRun run;
  std::string paste;
  for (int line = 0; line < 40; ++line) paste += "line " + std::to_string(line) + "\r";
  run.host.typeAt(9.0, paste);
  run.host.keyAt(10.0, keys::ctrlC);
  run.host.keyAt(15.0, "x");
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.host.now(), SimulatedHost::micros(15.0));
  EXPECT_EQ(rowText(run.screenAt(14.0), 6), rowWith(1, "Hit any key to return to system"));
  EXPECT_EQ(rowText(run.screenAt(14.0), 5).substr(61), "*Break*" + std::string(12, ' '));
}

}  // namespace
}  // namespace rt
