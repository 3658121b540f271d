// The record's options on the real binary: without --log the terminal gets what it got before,
// a log that cannot be written is refused before the terminal is touched, lines lost later are
// told after it is back, and --stats sums up a log.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/command_run.h"
#include "e2e/level_screens.h"
#include "e2e/reaction_session.h"
#include "e2e/terminal_bytes.h"
#include "support/scratch_folder.h"

namespace rt::e2e {
namespace {

namespace fs = std::filesystem;

const std::string header =
    "date and time,level,row,column,stimulus,key,outcome,shown time,precise ms,disturbed\n";
const std::string oneLine = "2024-05-01T14:03:22+02:00,1,7,12,light cyan,x,any,0.25,251.300,no\n";

using test::fileContents;
using test::writeFile;

// A folder of its own for each test, removed after it; a person other than root can enter it.
class RecordEndToEnd : public ::testing::Test {
 protected:
  RecordEndToEnd() {
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  }
  test::ScratchFolder scratch{"reaction-record-e2e"};
  const fs::path& folder = scratch.path();
};

// The shell command that runs the program with these arguments after it: `prefix` goes before
// the program (a `ulimit`, a change of user).
std::string commandLine(const std::string& prefix, const std::string& arguments) {
  return prefix + " \"$0\" " + arguments;
}

// Root may write to any file; the read-only file is tried as the unprivileged user instead.
std::string asAnyoneButRoot() {
  return geteuid() == 0 ? "exec setpriv --reuid=65534 --regid=65534 --clear-groups" : "exec";
}

// A session without --log: the banner, the help screen and back, the farewell. Each key waits
// for the picture it brings, so that every picture goes out whole and the bytes do not depend on
// how fast the program is. Every byte the program wrote, or a note of the step that failed.
std::string bytesOfAScriptedSession(const std::string& shellCommand) {
  ReactionSession session(shellCommand, kittyTerminal());
  if (!session.reachMenu()) return "no menu\n" + session.screenText();
  session.send("h");
  if (!session.waitForRow(5, menuText + "h")) return "no h\n" + session.screenText();
  session.send("\r");
  if (!session.waitForText(20, 1, "Press a key.", 5s)) return "no help\n" + session.screenText();
  session.send(" ");
  if (!session.waitForRow(5, menuText)) return "no menu again\n" + session.screenText();
  session.send("q");
  if (!session.waitForRow(5, menuText + "q")) return "no q\n" + session.screenText();
  session.send("\r");
  if (!session.waitForText(12, 29, "- Ecological Thinking", 5s)) {
    return "no farewell\n" + session.screenText();
  }
  if (session.pressUntilExit(" ") != 0) return "no end\n" + session.screenText();
  return session.output();
}

TEST(RecordWithoutALog, TheTerminalGetsTheBytesItGotBeforeTheLogExisted) {
  // The same session's bytes as the program gave them before, with the same terminal, byte for
  // byte on each run: first recorded from the program without the log (built from 0b5e865 on
  // main), and again without --log when the painter came to send about the fewest bytes for
  // each picture (13177 bytes then, 1721 since), and once more when the cursor came to be hidden
  // from the first byte and the shell's cursor saved around the alternate screen (1731).
  const std::string before =
      fileContents(std::string(REACTION_TEST_FIXTURES) + "/session_bytes.bin");
  ASSERT_GT(before.size(), 1000u);
  const std::string now = bytesOfAScriptedSession("exec \"$0\"");
  EXPECT_EQ(now.size(), before.size());
  EXPECT_TRUE(now == before) << "the first difference at byte "
                             << std::distance(now.begin(), std::ranges::mismatch(now, before).in1);
}

TEST_F(RecordEndToEnd, ALogThatCannotBeWrittenIsRefusedBeforeTheTerminalIsTouched) {
  const fs::path readOnly = folder / "read-only.csv";
  writeFile(readOnly, header + oneLine);
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const fs::path notes = folder / "notes.txt";
  writeFile(notes, "shopping: milk, eggs\nand bread\n");
  const fs::path missing = folder / "no-such-folder" / "log.csv";
  const fs::path pipe = folder / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    std::string what;
    fs::path path;
    std::string prefix;
    std::string message;
  };
  const Case cases[] = {
      {"a folder that does not exist", missing, "exec",
       "cannot open the log '" + missing.string() + "': No such file or directory"},
      {"a read-only file", readOnly, asAnyoneButRoot(),
       "cannot open the log '" + readOnly.string() + "': Permission denied"},
      {"a full disk", "/dev/full", "exec",
       "cannot write to the log '/dev/full': No space left on device"},
      {"a file that is not a log", notes, "exec",
       "'" + notes.string() +
           "' is not a reaction-test log (its first line is not the log's header); it was left "
           "as it is"},
      {"a folder", folder, "exec", "cannot open the log '" + folder.string() + "': Is a directory"},
      // Not a wait for ever in the open, before the terminal is touched.
      {"a pipe that nobody reads", pipe, "exec",
       "the log '" + pipe.string() + "' is a pipe with no reader"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReactionSession terminal(commandLine(c.prefix, "--log '" + c.path.string() + "'"), {});
    EXPECT_EQ(terminal.waitExit(10s), 2);
    // Standard error is the terminal, which turns the newline into CR LF.
    EXPECT_EQ(terminal.output(), "reaction-test: " + c.message + "\r\n");
    EXPECT_TRUE(sameTermios(terminal.initialTermios(), terminal.slaveTermios()));
    EXPECT_FALSE(terminal.altScreenActive());
  }
  EXPECT_EQ(fileContents(readOnly), header + oneLine);
  EXPECT_EQ(fileContents(notes), "shopping: milk, eggs\nand bread\n");
  EXPECT_FALSE(fs::exists(folder / "no-such-folder"));
}

TEST_F(RecordEndToEnd, LinesLostLaterAreToldOnceTheTerminalIsBackOnEveryWayOut) {
  // The shell's file size limit (1024 bytes) lets the header and the lines already there stand,
  // with less room left than any line needs.
  std::string old = header;
  while (old.size() + oneLine.size() <= 1024) old += oneLine;
  ASSERT_GT(old.size(), 1000u);
  const fs::path log = folder / "nearly-full.csv";
  struct Ending {
    std::string what;
    std::string keys;
    int signal;  // sent instead of the keys when set
  };
  const Ending endings[] = {
      {"the farewell", "q\r", 0}, {"the break", "\x03", 0}, {"SIGTERM", "", SIGTERM}};
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.what);
    writeFile(log, old);
    ReactionSession session("ulimit -f 2; exec \"$0\" --log '" + log.string() + "'", {});
    ASSERT_TRUE(session.reachMenu()) << session.screenText();
    // A key during the random wait: the notice comes at once, and its line cannot be written.
    // The key goes again until the notice is there, for one that came before the wait began is
    // dropped; F1, which the menu's line ignores, also closes the notice, once or more.
    ASSERT_TRUE(session.startLevel("1")) << session.screenText();
    ASSERT_TRUE(session.sendUntil(
        f1Key, [&] { return session.rowText(20).starts_with("NO CHEATING!"); }, 5s, 300ms))
        << session.screenText();
    ASSERT_TRUE(session.sendUntil(
        f1Key, [&] { return session.showsRow(5, menuText); }, 5s))
        << session.screenText();
    if (ending.signal != 0) {
      kill(session.pid(), ending.signal);
      ASSERT_TRUE(session.waitFor([&] { return session.hasExited(); }, 10s));
      EXPECT_EQ(session.exitSignal(), ending.signal);
    } else {
      session.send(ending.keys);
      EXPECT_EQ(session.pressUntilExit(" ", 20s), 0) << session.screenText();
    }
    const std::string& output = session.output();
    const std::size_t restored = output.rfind(leaveAlternate);
    ASSERT_NE(restored, std::string::npos);
    EXPECT_NE(output.find("reaction-test: 1 line could not be written to the log '" + log.string() +
                              "': File too large\r\n",
                          restored),
              std::string::npos)
        << output.substr(restored);
    EXPECT_EQ(fileContents(log).substr(0, old.size()), old);
  }
}

TEST_F(RecordEndToEnd, AShiftAloneThatStopsTheClockIsLoggedByName) {
  // On a terminal that reports every key, a Shift press ends Level 2's random wait and a second
  // one, typing nothing, answers the square: another button, and the key is Shift.
  const fs::path log = folder / "shift.csv";
  ReactionSession session("exec \"$0\" --log '" + log.string() + "'", kittyTerminal());
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  ASSERT_TRUE(session.startLevel("2")) << session.screenText();
  session.send(shiftPress + shiftRelease);
  session.pumpFor(300ms);
  session.send(shiftPress + shiftRelease);
  ASSERT_TRUE(session.waitFor(
      [&] { return session.rowText(20).find(anotherButton) != std::string::npos; }, 5s))
      << session.screenText();
  ASSERT_TRUE(session.waitFor([&] { return fileContents(log).size() > header.size(); }, 1s));
  const std::string line = fileContents(log).substr(header.size());
  // date and time, level, row, column, stimulus: then the key and the outcome.
  std::size_t keyAt = 0;
  for (int comma = 0; comma < 5; ++comma) keyAt = line.find(',', keyAt) + 1;
  EXPECT_TRUE(line.substr(keyAt).starts_with("Shift,another,0.")) << line;
  EXPECT_EQ(std::ranges::count(line, '\n'), 1) << line;
  session.send(" ");
  ASSERT_TRUE(session.waitForRow(5, menuText)) << session.screenText();
  session.send("q\r");
  session.pumpFor(2500ms);
  EXPECT_EQ(session.pressUntilExit(" "), 0);
}

const std::string fixture = std::string(REACTION_TEST_FIXTURES) + "/hand_made_log.csv";

// The fixture's figures, worked out by hand from its lines (see the file).
//   Level 1, measured: shown 250, 310, 190; precise 251.3, 309.875, 188.125.
//     shown: mean 750 / 3 = 250, deviations 0, 60, -60: squares 7200 / 2, root 60.
//     precise: mean 749.3 / 3 = 249.767; deviations 1.533, 60.108, -61.642: squares
//     2.351 + 3613.012 + 3799.695 = 7415.058, / 2 = 3707.529, root 60.889.
//   Level 2: 5 tests (one too long), right 2, wrong 1, another 1; measured shown 420, 500, 610,
//     2070: mean 3600 / 4 = 900, median (500 + 610) / 2 = 555, squares 230400 + 160000 + 84100 +
//     1368900 = 1843400, / 3 = 614466.667, root 783.879. Precise 421.004, 498.996, 611, 2069.5:
//     mean 3600.5 / 4 = 900.125, median (498.996 + 611) / 2 = 554.998, squares 229556.93 +
//     160904.47 + 83593.27 + 1367437.89 = 1841492.56, / 3 = 613830.85, root 783.474.
//   Level 3: shown 730, 660, 700: mean 696.667, squares 1111.11 + 1344.44 + 11.11 = 2466.67,
//     / 2 = 1233.33, root 35.119. Precise 730.25, 655.5, 701: mean 2086.75 / 3 = 695.583,
//     squares 1201.78 + 1606.67 + 29.34 = 2837.79, / 2 = 1418.90, root 37.668.
const std::string fixtureSummary =
    "Level 1: 4 tests, 1 cheating notice, 0 too long to measure\n"
    "  3 measured reactions        mean    median      best     worst   std dev\n"
    "  shown time (ms)          250.000   250.000   190.000   310.000    60.000\n"
    "  precise time (ms)        249.767   251.300   188.125   309.875    60.889\n"
    "  precise time in 20 ms bins:\n"
    "    180-200 ms  # 1\n"
    "    200-220 ms    0\n"
    "    220-240 ms    0\n"
    "    240-260 ms  # 1\n"
    "    260-280 ms    0\n"
    "    280-300 ms    0\n"
    "    300-320 ms  # 1\n"
    "\n"
    "Level 2: 5 tests, 0 cheating notices, 1 too long to measure\n"
    "  right 2, wrong 1, another 1\n"
    "  4 measured reactions        mean    median      best     worst   std dev\n"
    "  shown time (ms)          900.000   555.000   420.000  2070.000   783.879\n"
    "  precise time (ms)        900.125   554.998   421.004  2069.500   783.474\n"
    "  precise time in 20 ms bins:\n"
    "          420-440 ms  # 1\n"
    "          440-460 ms    0\n"
    "          460-480 ms    0\n"
    "          480-500 ms  # 1\n"
    "          500-520 ms    0\n"
    "          520-540 ms    0\n"
    "          540-560 ms    0\n"
    "          560-580 ms    0\n"
    "          580-600 ms    0\n"
    "          600-620 ms  # 1\n"
    "    1000 ms and more  # 1\n"
    "\n"
    "Level 3: 3 tests, 0 cheating notices, 0 too long to measure\n"
    "  right 2, wrong 1, another 0\n"
    "  3 measured reactions        mean    median      best     worst   std dev\n"
    "  shown time (ms)          696.667   700.000   660.000   730.000    35.119\n"
    "  precise time (ms)        695.583   701.000   655.500   730.250    37.668\n"
    "  precise time in 20 ms bins:\n"
    "    640-660 ms  # 1\n"
    "    660-680 ms    0\n"
    "    680-700 ms    0\n"
    "    700-720 ms  # 1\n"
    "    720-740 ms  # 1\n";

TEST_F(RecordEndToEnd, StatsSumsUpAHandMadeLogAndNamesTheFirstLineItCannotRead) {
  // Lines 4 (no record), 12 (a column short) and 15 (empty) cannot be read; the second header
  // is skipped, and the last line ends in CR LF. The fixture is a log from before the disturbed
  // column: its header and lines have nine columns, and read as they always did.
  const Finished finished = runWithoutTerminal({"--stats", fixture});
  EXPECT_EQ(finished.status, 0);
  EXPECT_EQ(finished.out, fixtureSummary);
  EXPECT_EQ(finished.err, "reaction-test: '" + fixture +
                              "': skipped 3 lines that cannot be read, the first at line 4\n");

  // A summary that cannot be written is no success.
  ReactionSession full(commandLine("exec", "--stats '" + fixture + "' > /dev/full"), {});
  EXPECT_EQ(full.waitExit(10s), 1);
  EXPECT_EQ(full.output(), "reaction-test: '" + fixture +
                               "': skipped 3 lines that cannot be read, the first at line "
                               "4\r\nreaction-test: cannot write the summary: No space left on "
                               "device\r\n");
}

TEST_F(RecordEndToEnd, StatsOfNoLogIsAnError) {
  const fs::path missing = folder / "missing.csv";
  const fs::path notCsv = folder / "notes.txt";
  writeFile(notCsv, "shopping: milk, eggs\n\x01\x02\xff binary\n");
  const fs::path empty = folder / "empty.csv";
  writeFile(empty, "");
  const fs::path headerOnly = folder / "header.csv";
  writeFile(headerOnly, header);
  struct Case {
    std::string what;
    fs::path path;
    std::string err;
  };
  const Case cases[] = {
      {"a file that does not exist", missing,
       "reaction-test: cannot read '" + missing.string() + "': No such file or directory\n"},
      {"a folder", folder,
       "reaction-test: cannot read '" + folder.string() + "': Is a directory\n"},
      {"a file that is not a log", notCsv,
       "reaction-test: '" + notCsv.string() +
           "': skipped 2 lines that cannot be read, the first at line 1\nreaction-test: '" +
           notCsv.string() + "' holds no record of a test\n"},
      {"an empty file", empty,
       "reaction-test: '" + empty.string() + "' holds no record of a test\n"},
      {"a header alone", headerOnly,
       "reaction-test: '" + headerOnly.string() + "' holds no record of a test\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Finished finished = runWithoutTerminal({"--stats", c.path.string()});
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(finished.out, "");
    EXPECT_EQ(finished.err, c.err);
  }
  EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
}  // namespace rt::e2e
