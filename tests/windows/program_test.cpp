// The real reaction-test.exe on the console (Wine's, inside a pseudo-terminal), driven with key
// records as a person at the keyboard: the banner, the menu, a Level 1 run, the farewell, the
// break, and the console as it was after each way out; the command line's answers, a log's
// summary among them.
#include <gtest/gtest.h>

#include "support/known_rows.h"
#include "test_console.h"

namespace rt {
namespace {

using namespace wintest;
using namespace std::chrono_literals;

constexpr auto screenTime = 15s;  // ample for any pause that a Shift press does not end

class ProgramTest : public ConsoleTest {
 protected:
  // Presses the left Shift key until the condition holds: every pause ends at it, and it types
  // nothing.
  bool pressShiftUntil(const std::function<bool()>& condition) {
    return console.waitFor(condition, screenTime, [&] { console.put(leftShiftTap()); });
  }
  bool pressShiftUntilRow(int row, const std::string& text) {
    return pressShiftUntil([&] { return console.rowText(row) == text; });
  }
  // Whether a square shows on any of rows 1 to 20.
  bool showsSquare() const {
    for (int row = 1; row <= 20; ++row) {
      if (console.rowText(row).find("\u2588\u2588") != std::string::npos) return true;
    }
    return false;
  }
  // Waits for the report line of a reaction on row 20.
  bool waitForReport() const {
    return console.waitFor([&] { return console.rowText(20).starts_with("You reacted in "); },
                           screenTime);
  }
  void expectMenuAfterBanner() {
    ASSERT_TRUE(pressShiftUntilRow(5, test::menuRow)) << console.screenText();
    EXPECT_EQ(console.rowText(2), test::bannerRow2);
    EXPECT_EQ(console.rowColors(2), steadyColors(test::bannerColors2));
    EXPECT_EQ(console.rowColors(5), steadyColors(test::menuColors));
  }
  // Presses the key until the program ends: a key that comes before the program has emptied its
  // buffer for the last wait is dropped.
  void pressUntilEnded(ChildProgram& program, const std::vector<INPUT_RECORD>& key) {
    console.waitFor([&] { return program.waitExit(0ms).has_value(); }, screenTime,
                    [&] { console.put(key); });
  }
  // The program is over: its status, and the console as it was before it started.
  void expectEndedAndConsoleBack(ChildProgram& program) {
    const std::optional<DWORD> status = program.waitExit(screenTime);
    ASSERT_TRUE(status.has_value()) << "the program did not end\n" << console.screenText();
    EXPECT_EQ(*status, 0u);
    expectConsoleBack();
  }
  // From the menu: `keys` typed there, the farewell, a key after it, and the program over.
  void quitThroughTheFarewell(ChildProgram& program, const std::string& keys) {
    console.put(typed(keys));
    ASSERT_TRUE(pressShiftUntilRow(12, test::rowWith(29, "- Ecological Thinking")));
    console.put(typed("x"));
    pressUntilEnded(program, leftShiftTap());
    expectEndedAndConsoleBack(program);
  }
};

TEST_F(ProgramTest, BannerMenuALevel1RunAndTheFarewell) {
  ChildProgram program(REACTION_TEST_EXE, L"", ChildProgram::Output::Console);
  ASSERT_TRUE(program.started()) << program.trouble();
  ASSERT_TRUE(
      pressShiftUntilRow(1, test::rowWith(35, "VORNEXSOFT                          v24.02.98")))
      << console.screenText();
  expectMenuAfterBanner();
  EXPECT_EQ(console.rowColors(1).substr(34, 10), "2222221111");

  console.put(typed("1\r"));
  // The pause ends at a Shift press, which the reaction does not take: the square comes.
  ASSERT_TRUE(pressShiftUntil([&] { return showsSquare(); })) << console.screenText();
  // A person's reaction, not one within the clock step the square came in (that is cheating).
  Sleep(150);
  console.put(typed("x"));
  ASSERT_TRUE(waitForReport()) << console.screenText();
  EXPECT_TRUE(console.rowText(20).find(" seconds. Press a key") != std::string::npos)
      << console.rowText(20);
  EXPECT_EQ(console.rowColors(20).substr(0, 14), std::string(3, '4') + '.' + "4444444.44");

  console.put(typed("x"));
  expectMenuAfterBanner();
  console.put(typed("q\r"));
  ASSERT_TRUE(pressShiftUntilRow(9, test::rowWith(15,
                                                  "VORNEXSOFT has given the world this "
                                                  "wonderful gift.")))
      << console.screenText();
  EXPECT_EQ(console.rowText(25), test::rowWith(40, "https://www.vornexsoft.example/products/"));
  console.put(typed("x"));
  pressUntilEnded(program, leftShiftTap());
  expectEndedAndConsoleBack(program);
}

TEST_F(ProgramTest, ALoneShiftStopsTheLevel2ClockAndIsAnotherButton) {
  ChildProgram program(REACTION_TEST_EXE, L"", ChildProgram::Output::Console);
  ASSERT_TRUE(program.started()) << program.trouble();
  expectMenuAfterBanner();
  console.put(typed("2\r"));
  ASSERT_TRUE(console.waitForRow(5, test::blankRow, screenTime)) << console.screenText();
  // One Shift press well inside the pause (which starts right after the clearing) ends it; one
  // more, once the square shows, stops the clock. Neither types anything.
  Sleep(300);
  console.put(leftShiftTap());
  ASSERT_TRUE(console.waitFor([&] { return showsSquare(); }, screenTime)) << console.screenText();
  Sleep(300);
  console.put(leftShiftTap());
  ASSERT_TRUE(waitForReport()) << console.screenText();
  // The square may share row 20, to the right of the report, so only the report's own cells
  // are compared.
  const std::string report = console.rowText(20);
  const std::string verdict = " " + test::anotherButton;
  EXPECT_EQ(report.substr(report.find(" seconds"), verdict.size()), verdict) << report;
  console.put(typed("x"));
  expectMenuAfterBanner();
  quitThroughTheFarewell(program, "q\r");
}

// Waiting for a key costs the machine nothing: with nobody typing, nothing wakes the program.
// Its processor time is measured, not the clock's, so that other work on the machine changes
// nothing; a program woken over and over by its own size records took 1.4 to 2.6 s of the 10 s
// on a busy machine.
TEST_F(ProgramTest, WaitingForAKeyAtTheMenuAndInTheHelpTakesNoProcessorTime) {
  constexpr auto waited = 10s;
  constexpr auto mostUsed = 100ms;  // 1 % of the wait
  ChildProgram program(REACTION_TEST_EXE, L"", ChildProgram::Output::Console);
  ASSERT_TRUE(program.started()) << program.trouble();
  expectMenuAfterBanner();
  struct Place {
    const char* name;
    std::string keys;  // typed to get there from the one before
    int row;           // what shows there while it waits
    std::string text;
  };
  const Place places[] = {
      {"the menu", "", 5, test::menuRow},
      {"the help", "h\r", 20, test::rowWith(1, "Press a key.")},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    if (!place.keys.empty()) console.put(typed(place.keys));
    ASSERT_TRUE(console.waitForRow(place.row, place.text, screenTime)) << console.screenText();
    const std::optional<std::chrono::microseconds> before = program.processorTime();
    ASSERT_TRUE(before.has_value()) << "no processor time for the program";
    Sleep(static_cast<DWORD>(std::chrono::milliseconds(waited).count()));
    const std::optional<std::chrono::microseconds> after = program.processorTime();
    ASSERT_TRUE(after.has_value()) << "no processor time for the program";
    const auto used = std::chrono::duration_cast<std::chrono::milliseconds>(*after - *before);
    EXPECT_LT(used, mostUsed) << used.count() << " ms of processor time in " << waited.count()
                              << " s of waiting at " << place.name;
    // Still there at the end: the whole time was a wait for a key.
    EXPECT_FALSE(program.waitExit(0ms).has_value());
    EXPECT_EQ(console.rowText(place.row), place.text) << console.screenText();
  }
  console.put(typed("x"));
  expectMenuAfterBanner();
  quitThroughTheFarewell(program, "q\r");
}

TEST_F(ProgramTest, CtrlBreakAtTheMenuEndsThroughTheBreakMessage) {
  ChildProgram program(REACTION_TEST_EXE, L"", ChildProgram::Output::Console);
  ASSERT_TRUE(program.started()) << program.trouble();
  expectMenuAfterBanner();
  const std::string how = program.sendControlEvent(CTRL_BREAK_EVENT);
  ASSERT_TRUE(
      console.waitForRow(6, test::rowWith(1, "Hit any key to return to system"), screenTime))
      << "Ctrl-Break delivered by " << how << "\n"
      << console.screenText();
  EXPECT_EQ(console.rowText(5), test::rowWith(1, test::menuRow.substr(0, 61) + "*Break*"));
  pressUntilEnded(program, typed("x"));
  expectEndedAndConsoleBack(program);
}

TEST_F(ProgramTest, CtrlCTypedAtTheMenuIsTheBreakToo) {
  ChildProgram program(REACTION_TEST_EXE, L"", ChildProgram::Output::Console);
  ASSERT_TRUE(program.started()) << program.trouble();
  expectMenuAfterBanner();
  console.put(typed("ab"));
  console.put(keyTap('C', 0x2E, 3, LEFT_CTRL_PRESSED));
  ASSERT_TRUE(
      console.waitForRow(6, test::rowWith(1, "Hit any key to return to system"), screenTime))
      << console.screenText();
  EXPECT_EQ(console.rowText(5), test::rowWith(1, test::menuRow.substr(0, 61) + "ab*Break*"));
  pressUntilEnded(program, keyTap(VK_F1, 0x3B, 0));
  expectEndedAndConsoleBack(program);
}

// Records as Wine's console window gives them for keys pressed on a keyboard.
std::vector<INPUT_RECORD> altATap() {
  // The Alt key-up carries the letter's character, before the letter's own key-up.
  return {keyRecord(true, VK_MENU, 0x38, 0, LEFT_ALT_PRESSED),
          keyRecord(true, 'A', 0x1E, L'a', LEFT_ALT_PRESSED), keyRecord(false, VK_MENU, 0x38, L'a'),
          keyRecord(false, 'A', 0x1E, 0)};
}
std::vector<INPUT_RECORD> ctrlPauseTap() {
  // A VK_CANCEL key-down, and no Ctrl-Break event.
  return {keyRecord(true, VK_CONTROL, 0x1D, 0, LEFT_CTRL_PRESSED),
          keyRecord(true, VK_CANCEL, 0x45, 0, LEFT_CTRL_PRESSED),
          keyRecord(false, VK_CONTROL, 0x1D, 0), keyRecord(false, VK_PAUSE, 0x45, 0)};
}

TEST_F(ProgramTest, AltWithALetterTypesNothingAtTheMenu) {
  ChildProgram program(REACTION_TEST_EXE, L"", ChildProgram::Output::Console);
  ASSERT_TRUE(program.started()) << program.trouble();
  expectMenuAfterBanner();
  // The line editor refuses Alt-A with the bell; the b after it is typed.
  console.put(altATap());
  console.put(typed("b"));
  ASSERT_TRUE(console.waitFor([&] { return console.rowText(5) != test::menuRow; }, screenTime));
  Sleep(200);  // time for an a that would come after the b
  EXPECT_EQ(console.rowText(5), test::rowWith(1, test::menuRow.substr(0, 61) + "b"));
  quitThroughTheFarewell(program, "\x1bq\r");
}

TEST_F(ProgramTest, CtrlPauseAsAKeyRecordAtTheMenuIsOneBreak) {
  ChildProgram program(REACTION_TEST_EXE, L"", ChildProgram::Output::Console);
  ASSERT_TRUE(program.started()) << program.trouble();
  expectMenuAfterBanner();
  console.put(typed("ab"));
  console.put(ctrlPauseTap());
  ASSERT_TRUE(
      console.waitForRow(6, test::rowWith(1, "Hit any key to return to system"), screenTime))
      << console.screenText();
  EXPECT_EQ(console.rowText(5), test::rowWith(1, test::menuRow.substr(0, 61) + "*Break*"));
  // One key ends it: no second break empties the buffer after it.
  console.put(typed("x"));
  expectEndedAndConsoleBack(program);
}

// With the console's own handles, as from a shell, Wine keeps showing the program's buffer after
// its end: the cursor must be put back on that one too.
TEST_F(ProgramTest, TheCursorShownAfterTheEndIsAsItWasBefore) {
  ChildProgram program(REACTION_TEST_EXE, L"", ChildProgram::Output::ConsoleDefaults);
  ASSERT_TRUE(program.started()) << program.trouble();
  expectMenuAfterBanner();
  console.put(typed("\x03"));
  ASSERT_TRUE(
      console.waitForRow(6, test::rowWith(1, "Hit any key to return to system"), screenTime))
      << console.screenText();
  pressUntilEnded(program, typed("x"));
  ASSERT_TRUE(program.waitExit(screenTime).has_value()) << "the program did not end";
  const HANDLE shown = shownScreen();
  CONSOLE_CURSOR_INFO cursor{};
  GetConsoleCursorInfo(shown, &cursor);
  CloseHandle(shown);
  EXPECT_EQ(cursor.bVisible, before.cursorVisible);
  EXPECT_EQ(cursor.dwSize, before.cursorSize);
}

TEST_F(ProgramTest, ClosingTheWindowGivesTheConsoleBack) {
  ChildProgram program(REACTION_TEST_EXE, L"", ChildProgram::Output::Console);
  ASSERT_TRUE(program.started()) << program.trouble();
  ASSERT_TRUE(pressShiftUntil([&] { return !console.showsUserScreen(); }));
  const std::string how = program.sendControlEvent(CTRL_CLOSE_EVENT);
  ASSERT_TRUE(program.waitExit(screenTime).has_value()) << "closed by " << how;
  expectConsoleBack();
}

struct Outcome {
  std::optional<DWORD> status;
  std::string trouble;  // why there is no status
  std::string out;
  std::string err;
};

Outcome runWithPipes(std::wstring_view arguments) {
  ChildProgram program(REACTION_TEST_EXE, arguments, ChildProgram::Output::Pipes);
  Outcome run;
  run.status = program.waitExit(screenTime);
  run.trouble = program.trouble();
  if (run.status) {
    run.out = program.standardOutput();
    run.err = program.standardError();
  }
  return run;
}

TEST(ProgramWithoutAConsole, SaysSoOnStandardErrorAndEndsWithStatus1) {
  const Outcome run = runWithPipes(L"");
  ASSERT_TRUE(run.status.has_value()) << run.trouble;
  EXPECT_EQ(*run.status, 1u);
  EXPECT_EQ(run.err, "reaction-test: needs a console window on standard input and output\r\n");
  EXPECT_EQ(run.out, "");
}

TEST(ProgramArguments, HelpAndVersionAnswerAndOthersAreRefused) {
  const std::string tryHelp = "Try 'reaction-test --help' for more information.\r\n";
  struct Case {
    const wchar_t* arguments;
    DWORD status;
    std::string outStart;
    std::string err;
  };
  const Case cases[] = {
      {L"--help", 0, "Usage: reaction-test [-h | -V | --stats FILE]\r\n", ""},
      {L"-h", 0, "Usage: reaction-test [-h | -V | --stats FILE]\r\n", ""},
      {L"--version", 0, "reaction-test 24.02.98\r\nCopyright (C) ", ""},
      {L"-V", 0, "reaction-test 24.02.98\r\nCopyright (C) ", ""},
      // mingw-w64's getopt says what is wrong in words of its own.
      {L"--bogus", 2, "", "reaction-test: unknown option -- bogus\r\n" + tryHelp},
      {L"--stats", 2, "", "reaction-test: option requires an argument -- stats\r\n" + tryHelp},
      {L"--help more", 2, "", "reaction-test: unexpected argument 'more'\r\n" + tryHelp},
      {L"-h -V", 2, "",
       "reaction-test: --version cannot follow --help: one option at a time\r\n" + tryHelp},
      // The Windows program keeps no log, and says so before it looks for a console.
      {L"--log x.csv", 2, "",
       "reaction-test: --log is not available on Windows; 'x.csv' was not touched\r\n"},
      {L"--log=x.csv", 2, "",
       "reaction-test: --log is not available on Windows; 'x.csv' was not touched\r\n"},
      {L"--stats Z:\\no\\such\\log.csv", 1, "",
       "reaction-test: cannot read 'Z:\\no\\such\\log.csv': No such file or directory\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "arguments: " << std::wstring(c.arguments));
    const Outcome run = runWithPipes(c.arguments);
    ASSERT_TRUE(run.status.has_value()) << run.trouble;
    EXPECT_EQ(*run.status, c.status);
    EXPECT_TRUE(run.out.starts_with(c.outStart)) << run.out;
    if (c.outStart.empty()) {
      EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(run.err, c.err);
  }
}

// Windows has no manual pages and no --log: the help names the console, leaves out --log and
// sends the reader to the zip's README.txt.
TEST(ProgramArguments, TheHelpIsTheWindowsOneAndPointsToTheReadmeBesideTheProgram) {
  const Outcome run = runWithPipes(L"--help");
  ASSERT_TRUE(run.status.has_value()) << run.trouble;
  EXPECT_EQ(*run.status, 0u);
  EXPECT_EQ(run.out,
            "Usage: reaction-test [-h | -V | --stats FILE]\r\n"
            "A reaction-time tester for the Windows console (80 columns by 25 rows).\r\n"
            "At the menu, type 1, 2 or 3 and Enter to run a test level, H for help, Q to\r\n"
            "quit; Ctrl-C at the menu ends the program.\r\n"
            "  Level 1: press any key as soon as a square appears.\r\n"
            "  Level 2: press A for a red square, L for a green one.\r\n"
            "  Level 3: press the key shown on the labelled button.\r\n"
            "Each reaction is reported in seconds, to the thousandth.\r\n"
            "\r\n"
            "Options, one at a time:\r\n"
            "  -h, --help        show this text\r\n"
            "  -V, --version     show the version, the copyright and the licence\r\n"
            "      --stats FILE  print the summary of such a file, level by level\r\n"
            "\r\n"
            "More in README.txt, beside reaction-test.exe\r\n");
  EXPECT_EQ(run.err, "");
}

TEST(ProgramArguments, StatsSumsUpALogAndNamesTheFirstLineItCannotRead) {
  const std::wstring log = windowsPath(HAND_MADE_LOG);
  const Outcome run = runWithPipes(L"--stats " + log);
  ASSERT_TRUE(run.status.has_value()) << run.trouble;
  EXPECT_EQ(*run.status, 0u);
  EXPECT_TRUE(run.out.starts_with(
      "Level 1: 4 tests, 1 cheating notice, 0 too long to measure\r\n"
      "  3 measured reactions        mean    median      best     worst   std dev\r\n"
      "  shown time (ms)          250.000   250.000   190.000   310.000    60.000\r\n"
      "  precise time (ms)        249.767   251.300   188.125   309.875    60.889\r\n"))
      << run.out;
  EXPECT_NE(run.out.find("Level 3: 3 tests, 0 cheating notices, 0 too long to measure\r\n"
                         "  right 2, wrong 1, another 0\r\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.err, "reaction-test: '" + std::string(log.begin(), log.end()) +
                         "': skipped 3 lines that cannot be read, the first at line 4\r\n");
}

}  // namespace
}  // namespace rt
