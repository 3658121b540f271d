/*
 * Checks the pseudo-terminal harness against real child processes, mostly one-line /bin/sh scripts
 * whose printf emits the escape sequences under test. Waits pump the child's output into the
 * emulator, so the tests call waitExit or waitForText before they look at cells, modes or the
 * cursor. Scripts that must be observed midway block on a read or a sleep. Query tests close the
 * loop: the script prints the terminal's replies back onto the screen, where rowText can compare
 * them.
 */
#include "e2e/pty_terminal.h"

#include <signal.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

namespace rt::e2e {
namespace {

using namespace std::chrono_literals;

// Generous: these bound how long a broken case hangs, they are not measured.
constexpr std::chrono::milliseconds kTimeout = 10s;

// PtyTerminal can be neither copied nor moved, so this must return a temporary built in the return
// statement, which the caller's variable becomes directly. Escapes in `script` sit in raw strings
// and are decoded by the shell's printf, not by C++.
PtyTerminal shell(const std::string& script, Options options = {}) {
  return PtyTerminal({"/bin/sh", "-c", script}, options);
}

// Leaves `reverse` out, so a comparison through this string doesn't notice reversed cells. Blink
// is named only when set, which makes its absence checkable too.
std::string describe(const TerminalCell& cell) {
  return cell.text + " fg=" + std::to_string(cell.fg) + " bg=" + std::to_string(cell.bg) +
         (cell.blink ? " blink" : "");
}

TEST(PtyTerminalTest, ColouredTextLandsInItsCells) {
  // The 0 in `0;37;40` also ends the blinking begun for B. `\342\226\210` is U+2588 in UTF-8, and
  // `\344\270\255` is the double-width U+4E2D.
  PtyTerminal t = shell(R"(printf '\033[31mR\033[91;5mB\033[0;37;40mW\033[0m\342\226\210)"
                        R"(\033[3;10HX\033[2H\344\270\255.')");
  ASSERT_EQ(t.waitExit(kTimeout), 0) << t.screenText();

  EXPECT_EQ(describe(t.cell(1, 1)), "R fg=1 bg=-1");
  EXPECT_EQ(describe(t.cell(1, 2)), "B fg=9 bg=-1 blink");
  EXPECT_EQ(describe(t.cell(1, 3)), "W fg=7 bg=0");
  EXPECT_EQ(describe(t.cell(1, 4)), "\u2588 fg=-1 bg=-1");
  EXPECT_EQ(describe(t.cell(1, 5)), "  fg=-1 bg=-1");
  EXPECT_EQ(t.rowText(1), "RBW\u2588" + std::string(76, ' '));
  // A double-width character fills two cells; the row still spans exactly 80 of them.
  EXPECT_EQ(t.rowText(2), "\u4e2d." + std::string(77, ' '));
  EXPECT_EQ(t.cell(3, 10).text, "X");
  EXPECT_EQ(t.cursorRow(), 2);
  // Row 2 starts at column 1; the wide character takes columns 1 and 2, the full stop column 3,
  // leaving the cursor at 4.
  EXPECT_EQ(t.cursorColumn(), 4);
}

TEST(PtyTerminalTest, TracksAlternateScreenCursorAndBell) {
  // `read x` holds the script on the alternate screen until a key comes, so both states can be
  // checked. Switching screens doesn't home the cursor, hence the `\033[H` that puts "alt" at
  // column 1.
  PtyTerminal t = shell(R"(printf 'main\033[?1049h\033[H\033[?25l\033[5 q\aalt'; read x;)"
                        R"( printf '\033[?1049l\033[?25h\033[0 q')");
  ASSERT_TRUE(t.waitForText(1, 1, "alt", kTimeout)) << t.screenText();
  EXPECT_TRUE(t.altScreenActive());
  EXPECT_FALSE(t.cursorVisible());
  EXPECT_EQ(t.cursorStyle(), 5);
  EXPECT_EQ(t.bellCount(), 1);

  t.send("\r");
  ASSERT_EQ(t.waitExit(kTimeout), 0);
  EXPECT_FALSE(t.altScreenActive());
  EXPECT_TRUE(t.cursorVisible());
  EXPECT_EQ(t.cursorStyle(), 0);
  EXPECT_EQ(t.rowText(1).substr(0, 5), "main ");
  EXPECT_TRUE(t.output().ends_with("\033[?1049l\033[?25h\033[0 q"));
}

// libvterm restores the cursor's visibility when leaving the alternate screen; a program that
// hid the cursor there and never showed it again must still be caught.
TEST(PtyTerminalTest, CursorHiddenOnAlternateScreenStaysHidden) {
  PtyTerminal t = shell(R"(printf '\033[?1049h\033[?25l\033[?1049l')");
  ASSERT_EQ(t.waitExit(kTimeout), 0);
  EXPECT_FALSE(t.altScreenActive());
  EXPECT_FALSE(t.cursorVisible());
}

TEST(PtyTerminalTest, SentKeysReachTheProgram) {
  PtyTerminal t = shell(R"(read x; echo "got:$x")");
  t.send("hello\r");
  ASSERT_EQ(t.waitExit(kTimeout), 0) << t.screenText();
  // Row 1 is the terminal's own echo of the typed keys; the script's output starts on row 2,
  // because the carriage return is read and echoed as a newline.
  EXPECT_EQ(t.rowText(1).substr(0, 6), "hello ");
  EXPECT_EQ(t.rowText(2).substr(0, 10), "got:hello ");
}

TEST(PtyTerminalTest, ReportsExitStatusAndSignal) {
  PtyTerminal exited = shell("exit 3");
  EXPECT_EQ(exited.waitExit(kTimeout), 3);
  EXPECT_EQ(exited.exitSignal(), 0);

  PtyTerminal killed = shell("kill -TERM $$");
  EXPECT_EQ(killed.waitExit(kTimeout), std::nullopt);
  EXPECT_TRUE(killed.hasExited());
  EXPECT_EQ(killed.exitSignal(), SIGTERM);

  // A program that can't be executed shows up as the child's exit status 127, the shell's
  // convention for a command not found, not as an error from the constructor.
  PtyTerminal missing({"/nonexistent/program"});
  EXPECT_EQ(missing.waitExit(kTimeout), 127);
}

TEST(PtyTerminalTest, OutputWrittenJustBeforeExitIsKept) {
  PtyTerminal t = shell(R"(seq 1 5000; printf '\033[?1049h\033[Hlast')");
  ASSERT_EQ(t.waitExit(kTimeout), 0);
  // The `\r` before each `\n` comes from the terminal's output processing; seq writes bare
  // newlines.
  EXPECT_TRUE(t.output().ends_with("4999\r\n5000\r\n\033[?1049h\033[Hlast"));
  EXPECT_TRUE(t.altScreenActive());
  EXPECT_EQ(t.rowText(1).substr(0, 5), "last ");
}

TEST(PtyTerminalTest, ProgramSeesSizeAndResize) {
  // The trap is set before "ready" is printed, so a resize made after seeing that text can't
  // arrive too early. A shell runs a trap only once its foreground command ends, so the short
  // sleeps keep the delay small.
  PtyTerminal t = shell(R"(stty size; trap 'stty size; exit 0' WINCH; echo ready;)"
                        R"( while :; do sleep 0.1; done)");
  ASSERT_TRUE(t.waitForText(2, 1, "ready", kTimeout)) << t.screenText();
  EXPECT_EQ(t.rowText(1).substr(0, 6), "25 80 ");

  t.resize(30, 100);
  ASSERT_EQ(t.waitExit(kTimeout), 0) << t.screenText();
  EXPECT_EQ(t.rows(), 30);
  EXPECT_EQ(t.rowText(3), "30 100" + std::string(94, ' '));
}

TEST(PtyTerminalTest, StartsCooked) {
  PtyTerminal t = shell("exit 0");
  const termios& before = t.initialTermios();
  EXPECT_TRUE(before.c_lflag & ECHO);
  EXPECT_TRUE(before.c_lflag & ICANON);
  EXPECT_TRUE(before.c_lflag & ISIG);
  EXPECT_TRUE(before.c_iflag & ICRNL);
  EXPECT_TRUE(before.c_oflag & OPOST);
  ASSERT_EQ(t.waitExit(kTimeout), 0);
  EXPECT_TRUE(sameTermios(before, t.slaveTermios()));
}

TEST(PtyTerminalTest, SettingsRestoredByTheProgramCompareEqual) {
  // `stty -g` prints the settings in a form stty accepts back. They belong to the terminal, not to
  // the process, so they can still be compared after the exit.
  PtyTerminal t = shell(R"(saved=$(stty -g); stty raw -echo; stty "$saved")");
  ASSERT_EQ(t.waitExit(kTimeout), 0) << t.screenText();
  EXPECT_TRUE(sameTermios(t.initialTermios(), t.slaveTermios()));
}

TEST(PtyTerminalTest, SettingsLeftRawCompareDifferent) {
  PtyTerminal t = shell("stty raw -echo");
  ASSERT_EQ(t.waitExit(kTimeout), 0) << t.screenText();
  EXPECT_FALSE(sameTermios(t.initialTermios(), t.slaveTermios()));
  EXPECT_FALSE(t.slaveTermios().c_lflag & ICANON);
}

// The script sends `queries` (in printf's escapes) and prints the first `count` bytes it gets
// back, with ESC shown as E.
std::string repliesScript(const std::string& queries, int count) {
  // Raw mode without echo lets dd read replies that end in no newline and keeps them from being
  // echoed to the screen. `count` must be the exact length of the expected replies: dd blocks for
  // missing bytes until the test times out, and ignores surplus ones. `queries` lands inside
  // single quotes as a printf format, so it can't hold a quote or a bare percent sign.
  return "stty raw -echo; printf '" + queries +
         "'; printf 'reply:'; dd bs=1 count=" + std::to_string(count) +
         " 2>/dev/null | tr '\\033' E";
}

const std::string kittyAndDeviceQueries = R"(\033[?u\033[c)";

TEST(PtyTerminalTest, AnswersKittyQueryBeforeDeviceAttributesWhenAsked) {
  // 12 bytes: 5 for `ESC [ ? 0 u` and 7 for `ESC [ ? 1 ; 2 c`.
  PtyTerminal t =
      shell(repliesScript(kittyAndDeviceQueries, 12), Options{.answerKittyQuery = true});
  ASSERT_EQ(t.waitExit(kTimeout), 0) << t.screenText();
  EXPECT_EQ(t.rowText(1).substr(0, 19), "reply:E[?0uE[?1;2c ");
}

TEST(PtyTerminalTest, LeavesKittyQueryUnansweredByDefault) {
  // Only the 7 bytes of the device attributes are read; a kitty reply would come first and take
  // their place.
  PtyTerminal t = shell(repliesScript(kittyAndDeviceQueries, 7));
  ASSERT_EQ(t.waitExit(kTimeout), 0) << t.screenText();
  EXPECT_EQ(t.rowText(1).substr(0, 14), "reply:E[?1;2c ");
}

TEST(PtyTerminalTest, ReportsTheForegroundProcessGroup) {
  PtyTerminal alone = shell("echo ready; sleep 100");
  ASSERT_TRUE(alone.waitForText(1, 1, "ready", kTimeout)) << alone.screenText();
  EXPECT_EQ(alone.foregroundProcessGroup(), alone.pid());

  // With job control the shell runs each job in a process group of its own.
  PtyTerminal job = shell("set -m; sh -c 'echo ready; sleep 100'");
  ASSERT_TRUE(job.waitForText(1, 1, "ready", kTimeout)) << job.screenText();
  EXPECT_NE(job.foregroundProcessGroup(), job.pid());
}

TEST(PtyTerminalTest, AnswersNoQueryWhenToldSo) {
  const Options options{.answerKittyQuery = true, .answerNoQuery = true};
  // The pause gives an unwanted reply time to queue ahead of the key, where dd would read its ESC
  // and print E. Raw mode no longer turns `\n` into `\r\n`, so the script writes both.
  PtyTerminal t = shell(R"(stty raw -echo; printf '\033[?u\033[c'; sleep 0.2; printf 'x\r\n' >&2;)"
                        R"( printf 'reply:'; dd bs=1 count=1 2>/dev/null | tr '\033' E)",
                        options);
  ASSERT_TRUE(t.waitForText(1, 1, "x", kTimeout)) << t.screenText();
  t.send("k");  // the first byte the script reads is the key, not a reply
  ASSERT_EQ(t.waitExit(kTimeout), 0) << t.screenText();
  EXPECT_EQ(t.rowText(2).substr(0, 8), "reply:k ");
}

TEST(PtyTerminalTest, ReportsTheCursorStyleItsUserChose) {
  struct Case {
    const char* name;
    std::optional<int> style;
    std::string reply;
  };
  const Case cases[] = {
      {"the emulator's default", std::nullopt, "EP1$r1 qE\\"},
      {"a steady bar", 6, "EP1$r6 qE\\"},
      {"a steady block", 2, "EP1$r2 qE\\"},
  };
  for (const Case& c : cases) {
    // printf turns `\\` into one backslash, completing the `ESC \` terminator. The reply is 10
    // bytes, which with "reply:" makes the 16 compared.
    PtyTerminal t = shell(repliesScript(R"(\033P$q q\033\\)", 10), Options{.cursorStyle = c.style});
    ASSERT_EQ(t.waitExit(kTimeout), 0) << c.name << "\n" << t.screenText();
    EXPECT_EQ(t.rowText(1).substr(0, 16), "reply:" + c.reply) << c.name;
  }
}

TEST(PtyTerminalTest, LeavesTheSettingAndPositionRequestsUnansweredWhenToldSo) {
  const Options options{.answerSettingQuery = false, .answerPositionQuery = false};
  // The device attributes request comes last as a sentinel: it is still answered, so dd finishes,
  // and a reply to either earlier request would be read before it.
  PtyTerminal t = shell(repliesScript(R"(\033P$q q\033\\\033[6n\033[c)", 7), options);
  ASSERT_EQ(t.waitExit(kTimeout), 0) << t.screenText();
  EXPECT_EQ(t.rowText(1).substr(0, 14), "reply:E[?1;2c ");
}

// The Linux console's way with a device control string: its text lands on the screen.
TEST(PtyTerminalTest, PrintsTheTextOfADeviceControlStringWhenItKnowsNone) {
  PtyTerminal t =
      shell(R"(printf 'a\033P$q q\033\\b')", Options{.knowsDeviceControlStrings = false});
  ASSERT_EQ(t.waitExit(kTimeout), 0) << t.screenText();
  EXPECT_EQ(t.rowText(1).substr(0, 7), "a$q qb ");
}

// After a character in UTF-8, the cursor position tells a terminal that decodes it (one column
// on) from one that does not (a column for each byte).
TEST(PtyTerminalTest, ATerminalWithoutUtf8TakesEachByteAsACharacter) {
  for (const bool utf8 : {true, false}) {
    // `\303\251` is U+00E9. Decoded, it moves the cursor from column 1 to 2; taken as two
    // characters, to 3. Those show as C and ), the bytes 0xC3 and 0xA9 without their top bit
    // (0x43, 0x29).
    PtyTerminal t = shell(repliesScript(R"(\033[2;1H\303\251\033[6n)", 6), Options{.utf8 = utf8});
    ASSERT_EQ(t.waitExit(kTimeout), 0) << t.screenText();
    EXPECT_EQ(t.rowText(2).substr(0, 14), utf8 ? "\u00e9reply:E[2;2R" : "C)reply:E[2;3R") << utf8;
  }
}

TEST(PtyTerminalTest, DestructorEndsARunningProgram) {
  pid_t pid = 0;
  {
    PtyTerminal t({"sleep", "100"});
    pid = t.pid();
    // Signal 0 delivers nothing and only tests that the process exists.
    ASSERT_EQ(kill(pid, 0), 0);
  }
  errno = 0;
  // A killed but unreaped child would still be found, so ESRCH shows that the destructor reaped it
  // as well.
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

}  // namespace
}  // namespace rt::e2e
