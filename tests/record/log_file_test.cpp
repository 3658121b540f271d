// The log file: its header when it is new, a line a test written at once, the files it refuses,
// and the lines it could not write, counted and told at the end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "log_columns.h"
#include "log_file.h"
#include "support/scratch_folder.h"

namespace rt {
namespace {

namespace fs = std::filesystem;

const std::string header = std::string(logHeader) + "\n";

// A folder of its own for each test, removed after it.
class LogFileTest : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return (folder / name).string(); }

  test::ScratchFolder scratch{"reaction-log-test"};
  const fs::path& folder = scratch.path();
};

using test::fileContents;
using test::writeFile;

TestRecord level1(std::string key, MonoMicros micros) {
  TestRecord record;
  record.level = 1;
  record.stimulusRow = 3;
  record.stimulusColumn = 9;
  record.squareColor = 14;
  record.pressedKey = std::move(key);
  record.shownTime = "0.25";
  record.reactionMicros = micros;
  return record;
}

std::string lineAt(const std::string& text, std::size_t line) {
  std::istringstream lines(text);
  std::string current;
  for (std::size_t i = 0; i <= line; ++i) std::getline(lines, current);
  return current;
}

// The line without its date and time, which is the moment of writing.
std::string lineAfterDate(const std::string& text, std::size_t line) {
  const std::string current = lineAt(text, line);
  const std::size_t comma = current.find(',');
  EXPECT_EQ(comma, 25u) << current;
  return current.substr(comma + 1);
}

TEST_F(LogFileTest, ANewFileGetsTheHeaderAndEachTestItsLineAtOnce) {
  const std::string log = path("new.csv");
  std::unique_ptr<LogFile> file = LogFile::open(log);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(fileContents(log), header);
  file->recordTest(level1("x", 250'004));
  // In the file while the log is still open: nothing waits in a buffer.
  EXPECT_EQ(lineAfterDate(fileContents(log), 1), "1,3,9,yellow,x,any,0.25,250.004,no");
  file->recordTest(level1(",", 249'996));
  EXPECT_EQ(lineAfterDate(fileContents(log), 2), "1,3,9,yellow,\",\",any,0.25,249.996,no");
  EXPECT_EQ(file->linesLost(), 0);
  EXPECT_TRUE(readLogLine(lineAt(fileContents(log), 2)).has_value()) << fileContents(log);
  file.reset();
  const std::string closed = fileContents(log);
  EXPECT_EQ(std::count(closed.begin(), closed.end(), '\n'), 3);
}

TEST_F(LogFileTest, AnExistingLogIsAppendedToAndAnEmptyFileCountsAsNew) {
  const std::string log = path("old.csv");
  const std::string old = header + "2024-05-01T14:03:22+02:00,2,7,78,red,a,right,0.45,450.017\n";
  writeFile(log, old);
  LogFile::open(log)->recordTest(level1("y", 1000));
  const std::string now = fileContents(log);
  EXPECT_EQ(now.substr(0, old.size()), old);
  EXPECT_EQ(lineAfterDate(now, 2), "1,3,9,yellow,y,any,0.25,1.000,no");

  const std::string empty = path("empty.csv");
  writeFile(empty, "");
  LogFile::open(empty)->recordTest(level1("y", 1000));
  EXPECT_EQ(fileContents(empty).substr(0, header.size()), header);
  EXPECT_EQ(lineAfterDate(fileContents(empty), 1), "1,3,9,yellow,y,any,0.25,1.000,no");
}

// A log from before the disturbed column: its lines are kept as they are, and the header comes
// again before the new lines, on a line of its own, so that they stand under their own columns.
TEST_F(LogFileTest, ALogWithoutTheDisturbedColumnGetsTheHeaderAgainBeforeItsNewLines) {
  const std::string oldHeader = std::string(logHeaderWithoutMark) + "\n";
  const std::string oldLine = "2024-05-01T14:03:22+02:00,2,7,78,red,a,right,0.45,450.017";
  struct Case {
    const char* what;
    std::string old;
    std::string kept;  // what stands before the new header
  };
  const Case cases[] = {
      {"ending in a line end", oldHeader + oldLine + "\n", oldHeader + oldLine + "\n"},
      {"with CR line ends", std::string(logHeaderWithoutMark) + "\r\n" + oldLine + "\r\n",
       std::string(logHeaderWithoutMark) + "\r\n" + oldLine + "\r\n"},
      {"cut short in a line", oldHeader + "2024-05-01T14:03", oldHeader + "2024-05-01T14:03\n"},
      {"the header alone, no line end", std::string(logHeaderWithoutMark),
       std::string(logHeaderWithoutMark) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string log = path("old-columns.csv");
    writeFile(log, c.old);
    LogFile::open(log)->recordTest(level1("y", 1000));
    const std::string now = fileContents(log);
    EXPECT_EQ(now.substr(0, c.kept.size() + header.size()), c.kept + header);
    EXPECT_TRUE(now.ends_with(",1,3,9,yellow,y,any,0.25,1.000,no\n")) << now;
    // A second run finds a line with the column last: it adds its line alone.
    LogFile::open(log)->recordTest(level1("y", 1000));
    EXPECT_EQ(fileContents(log).substr(0, now.size()), now);
    EXPECT_EQ(fileContents(log).size(), now.size() + now.size() - c.kept.size() - header.size());
  }
}

TEST_F(LogFileTest, ALogThatEndsInTheMiddleOfALineGetsItsNextLineOnALineOfItsOwn) {
  const std::string log = path("cut.csv");
  writeFile(log, header + "2024-05-01T14:03:22+02:00,2,7,78,re");
  LogFile::open(log)->recordTest(level1("y", 1000));
  const std::string now = fileContents(log);
  EXPECT_EQ(now.substr(0, header.size() + 36), header + "2024-05-01T14:03:22+02:00,2,7,78,re\n");
  EXPECT_EQ(lineAfterDate(now, 2), "1,3,9,yellow,y,any,0.25,1.000,no");
}

TEST_F(LogFileTest, AFileThatIsNotALogOrCannotBeWrittenIsRefusedAndLeftAsItWas) {
  const std::string notes = path("notes.txt");
  writeFile(notes, "shopping: milk, eggs\n");
  const std::string folderItself = folder.string();
  const std::string missing = (folder / "no-such-folder" / "log.csv").string();
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {notes, "reaction-test: '" + notes +
                  "' is not a reaction-test log (its first line is not the log's header); it was "
                  "left as it is\n"},
      {folderItself, "reaction-test: cannot open the log '" + folderItself + "': Is a directory\n"},
      {missing,
       "reaction-test: cannot open the log '" + missing + "': No such file or directory\n"},
      {"/dev/full",
       "reaction-test: cannot write to the log '/dev/full': No space left on device\n"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LogFile::open(c.path), nullptr) << c.path;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
  }
  EXPECT_EQ(fileContents(notes), "shopping: milk, eggs\n");
  EXPECT_FALSE(fs::exists(folder / "no-such-folder"));
}

// Whether the log left `signal` ignored or pending: then a write of its own would have changed how
// the program meets that signal sent from outside, which must end it.
bool leftBehind(int signal) {
  struct sigaction action {};
  sigaction(signal, nullptr, &action);
  sigset_t pending;
  sigpending(&pending);
  return action.sa_handler == SIG_IGN || sigismember(&pending, signal) == 1;
}

// What the log last handed over for an ending by a signal, and how many times.
std::vector<std::string> lastWordsGiven;
void keepLastWords(std::string_view text) { lastWordsGiven.emplace_back(text); }

TEST_F(LogFileTest, ALineThatCannotBeWrittenIsCountedAndToldAtTheEnd) {
  // A pipe whose reader has gone: the write fails, and the signal it raises does not end the
  // program (here, the test).
  const std::string pipe = path("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  lastWordsGiven.clear();
  std::unique_ptr<LogFile> file = LogFile::open(pipe, keepLastWords);
  ASSERT_NE(file, nullptr);
  ::close(reader);
  file->recordTest(level1("x", 1));
  file->recordTest(level1("x", 2));
  EXPECT_EQ(file->linesLost(), 2);
  EXPECT_FALSE(leftBehind(SIGPIPE));
  const std::string told =
      "reaction-test: 2 lines could not be written to the log '" + pipe + "': Broken pipe\n";
  // Each loss brings the words up to date, should a signal end the program before the log ends.
  EXPECT_EQ(lastWordsGiven,
            (std::vector<std::string>{"reaction-test: 1 line could not be written to the log '" +
                                          pipe + "': Broken pipe\n",
                                      told}));
  ::testing::internal::CaptureStderr();
  file.reset();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), told);
  // Said once at the end: nothing is left for a signal to say again.
  EXPECT_EQ(lastWordsGiven.back(), "");
}

// A log deleted while the program runs takes the lines on into a file that no name leads to:
// the end says so, and so do the words kept for an ending by a signal, from the first line
// written after the deletion on.
TEST_F(LogFileTest, ALogDeletedMeanwhileIsToldAtTheEnd) {
  struct Case {
    const char* what;
    bool deleted;
    int linesBefore;  // written before the deletion
    int linesAfter;
    std::vector<std::string> lastWords;
    std::string told;
  };
  const auto gone = [&](int lines) {
    return "reaction-test: the log '" + path("gone.csv") +
           "' was deleted while the program ran: the file it wrote to is gone, with the " +
           std::to_string(lines) + (lines == 1 ? " line" : " lines") + " of this run\n";
  };
  const Case cases[] = {
      {"after two lines, then one more", true, 2, 1, {gone(3), ""}, gone(3)},
      {"after the last line", true, 1, 0, {""}, gone(1)},
      {"before any line", true, 0, 2, {gone(1), gone(2), ""}, gone(2)},
      {"never", false, 2, 0, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string log = path("gone.csv");
    lastWordsGiven.clear();
    std::unique_ptr<LogFile> file = LogFile::open(log, keepLastWords);
    ASSERT_NE(file, nullptr);
    for (int i = 0; i < c.linesBefore; ++i) file->recordTest(level1("x", i));
    if (c.deleted) {
      ASSERT_EQ(::unlink(log.c_str()), 0);
    }
    for (int i = 0; i < c.linesAfter; ++i) file->recordTest(level1("x", i));
    ::testing::internal::CaptureStderr();
    file.reset();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.told);
    EXPECT_EQ(lastWordsGiven, c.lastWords);
    ::unlink(log.c_str());
  }
  // Renamed is not gone: the lines are in the file under its new name.
  const std::string log = path("renamed.csv");
  std::unique_ptr<LogFile> file = LogFile::open(log);
  file->recordTest(level1("x", 1));
  ASSERT_EQ(::rename(log.c_str(), path("moved.csv").c_str()), 0);
  file->recordTest(level1("x", 2));
  ::testing::internal::CaptureStderr();
  file.reset();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(lineAfterDate(fileContents(path("moved.csv")), 2), "1,3,9,yellow,x,any,0.25,0.002,no");
}

TEST_F(LogFileTest, ALineCutShortByTheFileSizeLimitLeavesTheNextOnALineOfItsOwn) {
  const std::string log = path("limited.csv");
  std::unique_ptr<LogFile> file = LogFile::open(log);
  ASSERT_NE(file, nullptr);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limited = saved;
  limited.rlim_cur = header.size() + 30;  // the next line goes out part way
  setrlimit(RLIMIT_FSIZE, &limited);
  file->recordTest(level1("x", 1));
  file->recordTest(level1("x", 2));  // nothing of it goes out
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(file->linesLost(), 2);
  EXPECT_FALSE(leftBehind(SIGXFSZ));
  file->recordTest(level1("z", 3));
  EXPECT_EQ(file->linesLost(), 2);
  const std::string now = fileContents(log);
  // The header, the 30 bytes that went out, a line end, and the next line whole.
  EXPECT_EQ(lineAt(now, 1).size(), 30u) << now;
  EXPECT_EQ(now.size(), header.size() + 30 + 1 + lineAt(now, 2).size() + 1) << now;
  EXPECT_EQ(lineAfterDate(now, 2), "1,3,9,yellow,z,any,0.25,0.003,no");
  ::testing::internal::CaptureStderr();
  file.reset();
  EXPECT_EQ(
      ::testing::internal::GetCapturedStderr(),
      "reaction-test: 2 lines could not be written to the log '" + log + "': File too large\n");
}

}  // namespace
}  // namespace rt
