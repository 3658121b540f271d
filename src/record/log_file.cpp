#include "log_file.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "local_time.h"
#include "log_columns.h"

namespace rt {

namespace {

void complain(const char* what, const std::string& path, int error) {
  std::fprintf(stderr, "reaction-test: %s '%s': %s\n", what, path.c_str(), std::strerror(error));
}

// The file opened to append to, or -1 once the reason is on standard error. Not blocking, for a
// named pipe that nobody reads would hold the open for ever; the writes block as before.
int openToAppend(const std::string& path) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) {
    const int error = errno;
    struct stat status {};
    if (error == ENXIO && ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) {
      std::fprintf(stderr, "reaction-test: the log '%s' is a pipe with no reader\n", path.c_str());
    } else {
      complain("cannot open the log", path, error);
    }
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// The signals a write to the log raises besides failing: SIGPIPE when a pipe's reader has gone,
// SIGXFSZ past the file size limit. They are held while the log writes, and the one its own write
// raised is taken back, so that the write alone fails; one sent from outside, before or
// meanwhile, is left to take its course: it ends the program, with the terminal put back.
class WriteSignalsHeld {
 public:
  WriteSignalsHeld() {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGPIPE);
    sigaddset(&signals_, SIGXFSZ);
    sigpending(&pendingBefore_);
    pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
  }
  ~WriteSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  WriteSignalsHeld(const WriteSignalsHeld&) = delete;
  WriteSignalsHeld& operator=(const WriteSignalsHeld&) = delete;

  // After a write that failed with `error`: takes back the signal that the failure raised.
  void takeBackRaisedBy(int error) {
    const int raised = error == EPIPE ? SIGPIPE : error == EFBIG ? SIGXFSZ : 0;
    if (raised == 0 || sigismember(&pendingBefore_, raised) == 1) return;
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, raised);
    const timespec now{};
    while (sigtimedwait(&one, nullptr, &now) < 0 && errno == EINTR) {
    }
  }

 private:
  sigset_t signals_;
  sigset_t pendingBefore_;
  sigset_t previous_;
};

// Writes all of `bytes`: 0, or the error that stopped it, with `written` saying how much went out.
int writeAll(int fd, std::string_view bytes, std::size_t& written) {
  WriteSignalsHeld held;
  written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      const int error = errno;
      held.takeBackRaisedBy(error);
      return error;
    }
    if (count == 0) return EIO;
    written += static_cast<std::size_t>(count);
  }
  return 0;
}

// What an existing file holds, if it can be read: whether it starts with the log's header and
// whether it ends with a line end.
struct Existing {
  bool isLog = true;
  // Its header is the one from before the disturbed column, and no line with the column has
  // been written since: the header comes again before the first such line.
  bool withoutMark = false;
  bool endsLine = true;
};

// Whether the last line of a file of `size` bytes has the disturbed column.
bool lastLineHasMark(int fd, off_t size) {
  std::string tail(std::min<off_t>(size, longestLogLine + 2), '\0');
  const ssize_t count =
      ::pread(fd, tail.data(), tail.size(), size - static_cast<off_t>(tail.size()));
  tail.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
  std::string_view line(tail);
  if (line.ends_with('\n')) line.remove_suffix(1);
  const std::size_t before = line.rfind('\n');
  if (before != std::string_view::npos) line.remove_prefix(before + 1);
  return hasDisturbedColumn(line);
}

// Whether `head`, the start of a file, is `header` followed by a line end or nothing.
bool startsWithLine(std::string_view head, std::string_view header) {
  if (!head.starts_with(header)) return false;
  const std::string_view after = head.substr(header.size());
  return after.empty() || after.starts_with('\n') || after.starts_with("\r\n") || after == "\r";
}

Existing lookInto(const std::string& path, off_t size) {
  Existing existing;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return existing;  // unreadable: nothing to judge by
  std::string start(logHeader.size() + 2, '\0');
  const ssize_t count = ::pread(fd, start.data(), start.size(), 0);
  start.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
  const std::string_view head(start);
  const bool oldHeader = startsWithLine(head, logHeaderWithoutMark);
  existing.isLog = oldHeader || startsWithLine(head, logHeader);
  existing.withoutMark = oldHeader && !lastLineHasMark(fd, size);
  char last = '\n';
  if (::pread(fd, &last, 1, size - 1) == 1) existing.endsLine = last == '\n';
  ::close(fd);
  return existing;
}

}  // namespace

std::unique_ptr<LogFile> LogFile::open(const std::string& path, LastWords lastWords) {
  const int fd = openToAppend(path);
  if (fd < 0) return nullptr;
  if (::isatty(fd) == 1) {
    std::fprintf(stderr, "reaction-test: the log '%s' is a terminal, not a file\n", path.c_str());
    ::close(fd);
    return nullptr;
  }
  struct stat status {};
  ::fstat(fd, &status);
  const bool isNew = !S_ISREG(status.st_mode) || status.st_size == 0;
  Existing existing;
  if (!isNew) {
    existing = lookInto(path, status.st_size);
    if (!existing.isLog) {
      std::fprintf(stderr,
                   "reaction-test: '%s' is not a reaction-test log (its first line is not the "
                   "log's header); it was left as it is\n",
                   path.c_str());
      ::close(fd);
      return nullptr;
    }
  }
  if (isNew || existing.withoutMark) {
    // On a line of its own: a file cut short in a line gets a line end first.
    const std::string header = (existing.endsLine ? "" : "\n") + std::string(logHeader) + '\n';
    std::size_t written = 0;
    if (const int error = writeAll(fd, header, written)) {
      complain("cannot write to the log", path, error);
      ::close(fd);
      return nullptr;
    }
    existing.endsLine = true;
  }
  return std::unique_ptr<LogFile>(new LogFile(fd, path, !existing.endsLine, lastWords));
}

LogFile::LogFile(int fd, std::string path, bool lineOpen, LastWords lastWords)
    : fd_(fd), path_(std::move(path)), lineOpen_(lineOpen), lastWords_(lastWords) {}

LogFile::~LogFile() {
  gone_ = gone_ || fileGone();
  ::close(fd_);
  const std::string words = closingWords();
  if (words.empty()) return;
  if (lastWords_ != nullptr) lastWords_({});
  std::fputs(words.c_str(), stderr);
}

bool LogFile::fileGone() const {
  struct stat status {};
  return ::fstat(fd_, &status) == 0 && status.st_nlink == 0;
}

std::string LogFile::closingWords() const {
  std::string words;
  if (linesLost_ > 0) {
    words += "reaction-test: " + std::to_string(linesLost_) +
             (linesLost_ == 1 ? " line" : " lines") + " could not be written to the log '" + path_ +
             "': " + std::strerror(firstError_) + "\n";
  }
  if (gone_) {
    words += "reaction-test: the log '" + path_ +
             "' was deleted while the program ran: the file it wrote to is gone, with the " +
             std::to_string(linesWritten_) + (linesWritten_ == 1 ? " line" : " lines") +
             " of this run\n";
  }
  return words;
}

void LogFile::recordTest(const TestRecord& record) {
  const int error = writeLine(logLine(record, localDateTime(std::time(nullptr))));
  if (error == 0) {
    ++linesWritten_;
  } else if (linesLost_++ == 0) {
    firstError_ = error;
  }
  // After the line, never before it: the report is on the screen, the measurement long done.
  gone_ = gone_ || fileGone();
  if (lastWords_ != nullptr && (error != 0 || gone_)) lastWords_(closingWords());
}

int LogFile::writeLine(std::string_view line) {
  std::string bytes = lineOpen_ ? "\n" : "";
  bytes += line;
  std::size_t written = 0;
  const int error = writeAll(fd_, bytes, written);
  // Part of a line that went out must not join the next one.
  if (written > 0) lineOpen_ = bytes[written - 1] != '\n';
  return error;
}

}  // namespace rt
