// The record a finished test hands to the program's recorder: what the level knows of the
// stimulus, the key and the outcome, the time the report shows, and the reaction to the
// microsecond; handed over while the report is on the screen, before its closing wait.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "key_codes.h"
#include "levels/level_script.h"
#include "support/known_rows.h"
#include "support/program_run.h"
#include "test_recorder.h"

namespace rt {
namespace {

using namespace test;

// Keeps every record with the moment and the picture it came with.
struct KeptRecords final : TestRecorder {
  explicit KeptRecords(const SimulatedHost& host) : host(host) {}
  void recordTest(const TestRecord& record) override {
    records.push_back(record);
    moments.push_back(host.now());
    reportRows.push_back(rowText(host.lastFrame().cells, 20));
  }
  const SimulatedHost& host;
  std::vector<TestRecord> records;
  std::vector<MonoMicros> moments;
  std::vector<std::string> reportRows;
};

struct Case {
  const char* what;
  int level;
  std::function<bool(const Draws&)> wanted;
  double keyAfter;  // seconds after the stimulus; negative during the random wait
  std::string key;
  TestOutcome outcome;
  std::string shownTime;
  std::string reportRow;                  // row 20 when the record is handed over, from column 1
  SilentKey silentKey = SilentKey::none;  // the key, when it types nothing
};

bool redSquare(const Draws& d) { return d.color == 4 && aboveTheReport(d); }
bool greenSquare(const Draws& d) { return d.color == 2 && aboveTheReport(d); }
bool buttonA(const Draws& d) { return d.symbol == 'A' && aboveTheReport(d); }

const Case cases[] = {
    {"Level 1, any key", 1, aboveTheReport, 0.37, "x", TestOutcome::anyKey, "0.37",
     "You reacted in 0.37 seconds. Press a key"},
    {"Level 1, a time of a second and more", 1, aboveTheReport, 1.5, keys::up, TestOutcome::anyKey,
     "1.5", "You reacted in  1.5 seconds. Press a key"},
    {"Level 1, a key during the wait", 1, aboveTheReport, -0.5, "x", TestOutcome::cheating, "",
     cheatingNotice},
    {"Level 1, too long", 1, aboveTheReport, 40.0, "x", TestOutcome::tooLong, "", tooLongLine},
    {"Level 2, red and A", 2, redSquare, 0.45, "a", TestOutcome::right, "0.45",
     "You reacted in 0.45 " + rightButton},
    {"Level 2, green and A", 2, greenSquare, 0.45, "A", TestOutcome::wrong, "0.45",
     "You reacted in 0.45 " + wrongButton},
    {"Level 2, Shift alone", 2, greenSquare, 0.45, "", TestOutcome::another, "0.45",
     "You reacted in 0.45 " + anotherButton, SilentKey::shift},
    {"Level 2, a key-down the host cannot name", 2, greenSquare, 0.45, "", TestOutcome::another,
     "0.45", "You reacted in 0.45 " + anotherButton},
    {"Level 3, Caps Lock alone", 3, buttonA, 0.62, "", TestOutcome::wrong, "0.62",
     "You reacted in 0.62 " + wrongButton, SilentKey::capsLock},
    {"Level 2, the same clock step", 2, redSquare, 1e-6, "a", TestOutcome::cheating, "",
     cheatingNotice},
    {"Level 3, [A] and a", 3, buttonA, 0.62, "a", TestOutcome::right, "0.62",
     "You reacted in 0.62 " + rightButton},
    {"Level 3, [A] and a comma", 3, buttonA, 0.62, ",", TestOutcome::wrong, "0.62",
     "You reacted in 0.62 " + wrongButton},
    {"Level 3, too long", 3, buttonA, 33.0, "a", TestOutcome::tooLong, "", tooLongLine},
};

TEST(TestRecord, EachEndOfATestHandsOverWhatItShowedAndTheReactionToTheMicrosecond) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelRun level(c.level, c.wanted);
    KeptRecords kept(level.run.host);
    level.run.program.setRecorder(&kept);
    const Draws& d = level.draws;
    const double pressedAt = level.shownAt + c.keyAfter;
    const double closedAt = level.shownAt + std::max(c.keyAfter, 0.0) + 3.0;
    if (c.silentKey != SilentKey::none) {
      level.run.host.modifierAt(pressedAt, c.silentKey);
    } else {
      level.run.host.keyAt(pressedAt, c.key);
    }
    level.run.host.keyAt(closedAt, "y");
    level.start();
    ASSERT_FALSE(level.run.ranOut);
    ASSERT_EQ(kept.records.size(), 1u);
    const TestRecord& record = kept.records[0];
    EXPECT_EQ(record.level, c.level);
    EXPECT_EQ(record.stimulusRow, d.row);
    EXPECT_EQ(record.stimulusColumn, d.column);
    EXPECT_EQ(record.squareColor, c.level == 3 ? 0 : d.color);
    EXPECT_EQ(record.buttonSymbol, c.level == 3 ? d.symbol : '\0');
    EXPECT_EQ(record.pressedKey, c.key);
    EXPECT_EQ(record.silentKey, c.silentKey);
    EXPECT_EQ(record.outcome, c.outcome);
    EXPECT_EQ(record.shownTime, c.shownTime);
    // A key during the wait shows the stimulus at once: it came no time before it.
    const MonoMicros keyMoment = SimulatedHost::micros(pressedAt);
    const MonoMicros stimulusMoment = c.keyAfter < 0 ? keyMoment : waitEnd(0, d.wait);
    EXPECT_EQ(record.reactionMicros, keyMoment - stimulusMoment);
    // Handed over with the report on the screen, before the key that closes it.
    EXPECT_EQ(kept.reportRows[0], rowWith(1, c.reportRow));
    EXPECT_EQ(kept.moments[0], keyMoment);
    EXPECT_EQ(level.run.host.now(), SimulatedHost::micros(closedAt));
  }
}

TEST(TestRecord, TheReactionRunsFromTheStimulusToTheKeyDownThatEndedTheWait) {
  // Level 1: a Shift alone does not end the wait; the key after it does. Level 2: a key typed
  // during the random wait is the one judged, but the clock stops at the next key-down.
  LevelRun first(1, aboveTheReport);
  KeptRecords keptFirst(first.run.host);
  first.run.program.setRecorder(&keptFirst);
  first.run.host.modifierAt(first.shownAt + 0.2);
  first.run.host.keyAt(first.shownAt + 0.3125, "x");
  first.run.host.keyAt(first.shownAt + 3.0, "y");
  first.start();
  ASSERT_EQ(keptFirst.records.size(), 1u);
  EXPECT_EQ(keptFirst.records[0].reactionMicros,
            SimulatedHost::micros(first.shownAt + 0.3125) - waitEnd(0, first.draws.wait));

  LevelRun second(2, redSquare);
  KeptRecords keptSecond(second.run.host);
  second.run.program.setRecorder(&keptSecond);
  second.run.host.keyAt(0.5, "l");  // ends the wait early: the square comes at 0.5 s
  second.run.host.keyAt(0.5 + 0.25, "a");
  second.run.host.keyAt(0.5 + 3.0, "y");
  second.start();
  ASSERT_EQ(keptSecond.records.size(), 1u);
  EXPECT_EQ(keptSecond.records[0].pressedKey, "l");
  EXPECT_EQ(keptSecond.records[0].outcome, TestOutcome::wrong);
  EXPECT_EQ(keptSecond.records[0].reactionMicros, 250'000);
}

// Level 2's wait for the key is one wait, its wake-up at the key: the program, woken late, counts
// as held back by that much between the stimulus and the key.
TEST(TestRecord, ATestIsDisturbedWhenTheStimulusWriteOrTheKeyReadWasHeldBackBeyondTheBound) {
  struct Case {
    const char* what;
    MonoMicros picture;  // how long each picture's write was held back
    MonoMicros keys;     // and each read of keys
    MonoMicros wakeUps;  // and each wake-up from a wait
    bool disturbed;
  };
  const Case cases[] = {
      {"none", 0, 0, 0, false},
      {"each by the bound", heldBackBound, heldBackBound, heldBackBound / 2, false},
      {"the stimulus past it", heldBackBound + 1, 0, 0, true},
      {"the key past it", 0, heldBackBound + 1, 0, true},
      {"the wake-up at the key past it", 0, 0, heldBackBound + 1, true},
      {"all by much", 12'000, 12'000, 12'000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelRun level(2, redSquare);
    KeptRecords kept(level.run.host);
    level.run.program.setRecorder(&kept);
    level.run.host.holdBackCalls(c.picture, c.keys, c.wakeUps);
    level.run.host.keyAt(level.shownAt + 0.45, "a");
    level.run.host.keyAt(level.shownAt + 3.0, "y");
    level.start();
    ASSERT_EQ(kept.records.size(), 1u);
    EXPECT_EQ(kept.records[0].disturbed, c.disturbed);
    // The mark is the record's alone: the report and the time are the same.
    EXPECT_EQ(kept.reportRows[0], rowWith(1, "You reacted in 0.45 " + rightButton));
    EXPECT_EQ(kept.records[0].reactionMicros,
              SimulatedHost::micros(level.shownAt + 0.45) - waitEnd(0, level.draws.wait));
  }
}

// A whole session from the start-up to the farewell: the three levels, a cheating notice, the
// help screen, an unknown choice.
void scriptSession(SimulatedHost& host) {
  double at = 0;
  const auto step = [&](double seconds, const std::string& keys) {
    at += seconds;
    host.typeAt(at, keys);
  };
  step(9.0, "1\r");
  step(11.0, "k");
  step(1.0, " ");
  step(2.0, "2\r");
  step(11.0, "a");
  step(1.0, " ");
  step(2.0, "3\r");
  step(11.0, "q");
  step(1.0, " ");
  step(2.0, "1\r");
  step(0.5, "x");  // during the wait: the cheating notice
  step(1.0, " ");
  step(2.0, "h\r");
  step(1.0, " ");
  step(2.0, "z\r");
  step(2.0, "q\r");
  step(3.0, " ");
}

TEST(TestRecord, WithARecorderTheSessionShowsAndReadsExactlyWhatItDoesWithout) {
  ProgramRun without;
  scriptSession(without.host);
  EXPECT_EQ(without.run(), 0);

  ProgramRun with;
  KeptRecords kept(with.host);
  with.program.setRecorder(&kept);
  scriptSession(with.host);
  EXPECT_EQ(with.run(), 0);

  EXPECT_EQ(kept.records.size(), 4u);
  ASSERT_EQ(with.host.frames().size(), without.host.frames().size());
  for (std::size_t i = 0; i < with.host.frames().size(); ++i) {
    const SimulatedHost::Frame& a = without.host.frames()[i];
    const SimulatedHost::Frame& b = with.host.frames()[i];
    ASSERT_TRUE(a.at == b.at && a.cells == b.cells && a.cursor == b.cursor) << "frame " << i;
  }
  EXPECT_EQ(with.host.bells(), without.host.bells());
  EXPECT_EQ(with.host.now(), without.host.now());
  EXPECT_TRUE(with.host.scriptDone());
}

}  // namespace
}  // namespace rt
