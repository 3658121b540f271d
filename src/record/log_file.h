// The log a person asked for with --log FILE: one line appended for every finished test, each
// written in one call as soon as the test hands its record over, so that a program ended by a
// signal loses no finished test.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "record_options.h"
#include "test_recorder.h"

namespace rt {

class LogFile final : public TestRecorder {
 public:
  // Opens `path` to append to, with the header line when the file is new. Refuses, saying why on
  // standard error, a file that cannot be opened or written, a terminal, and a file that is not
  // a log (its first line is not the header), which it leaves untouched.
  // `lastWords`, when given, is handed the message on lost lines each time their count grows,
  // and an empty one once the log has said it itself.
  static std::unique_ptr<LogFile> open(const std::string& path, LastWords lastWords = nullptr);
  // Says on standard error how many lines could not be written, if any.
  ~LogFile() override;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // A line that cannot be written is counted and the test goes on.
  void recordTest(const TestRecord& record) override;
  long linesLost() const { return linesLost_; }

 private:
  LogFile(int fd, std::string path, bool lineOpen, LastWords lastWords);
  std::string lostLinesMessage() const;
  // 0, or the error that kept the line (or part of it) from the file.
  int writeLine(std::string_view line);

  int fd_;
  std::string path_;
  // The file does not end with a line end (a line cut short): the next line starts a new one.
  bool lineOpen_;
  long linesLost_ = 0;
  int firstError_ = 0;
  LastWords lastWords_;
};

}  // namespace rt
