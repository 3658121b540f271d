// The log on the real binary, where it meets the process around it: a named pipe with a reader,
// the signals a write of its own raises (which must not end the program) and the same signals
// sent from outside (which must), standard error closed when the log is opened, and a time zone
// whose offset has seconds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/reaction_session.h"
#include "e2e/terminal_bytes.h"
#include "support/scratch_folder.h"

namespace rt::e2e {
namespace {

namespace fs = std::filesystem;

const std::string header =
    "date and time,level,row,column,stimulus,key,outcome,shown time,precise ms,disturbed\n";

using test::fileContents;

class LogFileEndToEnd : public ::testing::Test {
 protected:
  test::ScratchFolder scratch{"reaction-log-e2e"};
  const fs::path& folder = scratch.path();
};

std::string withLog(const fs::path& log, const std::string& redirection = "") {
  return "exec \"$0\" --log '" + log.string() + "'" + redirection;
}

// From the menu, a Level 1 test ended by a key during its random wait: the notice comes at once,
// and its line is written. Back at the menu afterwards.
::testing::AssertionResult playACheatingNotice(ReactionSession& session) {
  // The key goes again until the notice is there, for one that came before the wait began is
  // dropped; F1, which the menu's line ignores, closes the notice, once or more.
  if (!session.startLevel("1")) return ::testing::AssertionFailure() << session.screenText();
  if (!session.sendUntil(
          "x", [&] { return session.rowText(20).starts_with("NO CHEATING!"); }, 5s, 300ms)) {
    return ::testing::AssertionFailure() << "no notice\n" << session.screenText();
  }
  if (!session.sendUntil(
          f1Key, [&] { return session.showsRow(5, menuText); }, 5s)) {
    return ::testing::AssertionFailure() << "no menu\n" << session.screenText();
  }
  return ::testing::AssertionSuccess();
}

// Everything the pipe holds now, read without waiting.
std::string readWhatIsThere(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t count = 0;
  while ((count = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, count);
  return text;
}

// The program ends through the farewell screen with status 0, the terminal put back.
void quitAtTheMenu(ReactionSession& session) {
  session.send("q\r");
  session.pumpFor(2500ms);
  EXPECT_EQ(session.pressUntilExit(" "), 0) << session.screenText();
  EXPECT_TRUE(sameTermios(session.initialTermios(), session.slaveTermios()));
  EXPECT_FALSE(session.altScreenActive());
}

TEST_F(LogFileEndToEnd, APipeWithAReaderGetsTheLogAndItsReaderLeavingCostsOnlyTheLine) {
  const fs::path pipe = folder / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ReactionSession session(withLog(pipe), {});
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  ASSERT_TRUE(playACheatingNotice(session));
  const std::string read = readWhatIsThere(reader);
  ASSERT_TRUE(read.starts_with(header)) << read;
  const std::string line = read.substr(header.size());
  // date and time, level 1, row, column, colour, the key x, the notice and no shown time.
  EXPECT_NE(line.find(",x,cheating,,"), std::string::npos) << line;
  EXPECT_TRUE(line.starts_with("20") && line.ends_with("\n") && line.find(",1,") == 25) << line;

  // The reader goes: the next line cannot be written, and the program goes on all the same.
  ::close(reader);
  ASSERT_TRUE(playACheatingNotice(session));
  quitAtTheMenu(session);
  const std::string& output = session.output();
  const std::size_t restored = output.rfind(leaveAlternate);
  ASSERT_NE(restored, std::string::npos);
  EXPECT_EQ(output.substr(output.find("reaction-test:", restored)),
            "reaction-test: 1 line could not be written to the log '" + pipe.string() +
                "': Broken pipe\r\n");
}

TEST_F(LogFileEndToEnd, SignalsOfAFullPipeOrFileSentFromOutsideEndTheProgramWithTheRestore) {
  // The log takes back only the signals its own writes raise: the same ones sent with kill end
  // the program as they do without the log.
  const fs::path log = folder / "log.csv";
  for (const int signal : {SIGPIPE, SIGXFSZ}) {
    SCOPED_TRACE(strsignal(signal));
    for (const bool logged : {false, true}) {
      SCOPED_TRACE(logged ? "with --log" : "without it");
      ReactionSession session(logged ? withLog(log) : "exec \"$0\"", kittyTerminal());
      ASSERT_TRUE(session.reachMenu()) << session.screenText();
      if (logged) {
        ASSERT_TRUE(playACheatingNotice(session));
      }
      kill(session.pid(), signal);
      ASSERT_TRUE(session.waitFor([&] { return session.hasExited(); }, 10s))
          << session.screenText();
      EXPECT_EQ(session.exitSignal(), signal);
      EXPECT_TRUE(sameTermios(session.initialTermios(), session.slaveTermios()));
      EXPECT_FALSE(session.altScreenActive());
      EXPECT_TRUE(session.output().ends_with(kittyPutBack)) << session.output();
    }
  }
}

TEST_F(LogFileEndToEnd, WithStandardErrorClosedWhatIsSaidThereStaysOutOfTheLog) {
  // Opened without standard error, the log would take descriptor 2, and what the program says
  // there at the end (here, the line it lost, told after a SIGTERM) would land in the file.
  const fs::path log = folder / "log.csv";
  ReactionSession session(withLog(log, " 2>&-"), {});
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  ASSERT_EQ(fileContents(log), header);
  // No room for another byte, for the program alone: its next line is lost.
  const rlimit full{header.size(), RLIM_INFINITY};
  ASSERT_EQ(prlimit(session.pid(), RLIMIT_FSIZE, &full, nullptr), 0);
  ASSERT_TRUE(playACheatingNotice(session));
  const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
  ASSERT_EQ(prlimit(session.pid(), RLIMIT_FSIZE, &unlimited, nullptr), 0);
  kill(session.pid(), SIGTERM);
  ASSERT_TRUE(session.waitFor([&] { return session.hasExited(); }, 10s)) << session.screenText();
  EXPECT_EQ(session.exitSignal(), SIGTERM);
  EXPECT_EQ(fileContents(log), header);
  EXPECT_EQ(session.output().find("reaction-test:"), std::string::npos);
}

// A log deleted while the program runs: the lines go on into a file that nothing names, and the
// end says so on standard error, after the terminal is back, by the farewell and by a signal.
TEST_F(LogFileEndToEnd, ALogDeletedWhileTheProgramRunsIsToldGoneAtTheEnd) {
  const fs::path log = folder / "deleted.csv";
  const std::string told = "reaction-test: the log '" + log.string() +
                           "' was deleted while the program ran: the file it wrote to is gone, "
                           "with the 2 lines of this run\r\n";
  for (const int signal : {0, SIGTERM}) {
    SCOPED_TRACE(signal == 0 ? "the farewell" : "SIGTERM");
    ReactionSession session(withLog(log), {});
    ASSERT_TRUE(session.reachMenu()) << session.screenText();
    ASSERT_TRUE(playACheatingNotice(session));
    ASSERT_EQ(::unlink(log.c_str()), 0);
    ASSERT_TRUE(playACheatingNotice(session));
    if (signal == 0) {
      quitAtTheMenu(session);
    } else {
      kill(session.pid(), signal);
      ASSERT_TRUE(session.waitFor([&] { return session.hasExited(); }, 10s))
          << session.screenText();
      EXPECT_EQ(session.exitSignal(), signal);
    }
    const std::string& output = session.output();
    const std::size_t restored = output.rfind(leaveAlternate);
    ASSERT_NE(restored, std::string::npos);
    const std::size_t said = output.find("reaction-test:", restored);
    ASSERT_NE(said, std::string::npos) << output.substr(restored);
    EXPECT_EQ(output.substr(said), told);
    EXPECT_FALSE(fs::exists(log));
  }
}

TEST_F(LogFileEndToEnd, AZoneWhoseOffsetHasSecondsIsLoggedToTheSecond) {
  const fs::path log = folder / "log.csv";
  ReactionSession session("TZ='<+0530>-5:30:15' " + withLog(log), {});
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  ASSERT_TRUE(playACheatingNotice(session));
  const std::string contents = fileContents(log);
  ASSERT_TRUE(contents.starts_with(header)) << contents;
  // 2026-12-26T06:02:35+05:30:15,1,...: the date and time, then the level.
  const std::string line = contents.substr(header.size());
  EXPECT_EQ(line.find("+05:30:15,1,"), 19u) << line;
  quitAtTheMenu(session);
}

}  // namespace
}  // namespace rt::e2e
