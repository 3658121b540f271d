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
  // An existing log from before the disturbed column gets the header again, so that the lines
  // after it stand under their own columns. `lastWords`, when given, is handed what the log has
  // to say at the end (lines lost, the file deleted) each time that changes, and an empty text
  // once the log has said it itself.
  static std::unique_ptr<LogFile> open(const std::string& path, LastWords lastWords = nullptr);
  // Says on standard error how many lines could not be written, if any, and that the file is
  // gone if it was deleted meanwhile.
  ~LogFile() override;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // A line that cannot be written is counted and the test goes on.
  void recordTest(const TestRecord& record) override;
  long linesLost() const { return linesLost_; }

 private:
  LogFile(int fd, std::string path, bool lineOpen, LastWords lastWords);
  // What is to be said at the end, as things stand; empty when nothing is.
  std::string closingWords() const;
  // Whether the file the lines go to has lost its last name (deleted, not renamed).
  bool fileGone() const;
  // 0, or the error that kept the line (or part of it) from the file.
  int writeLine(std::string_view line);

  int fd_;
  std::string path_;
  // The file does not end with a line end (a line cut short): the next line starts a new one.
  bool lineOpen_;
  long linesLost_ = 0;
  long linesWritten_ = 0;
  bool gone_ = false;
  int firstError_ = 0;
  LastWords lastWords_;
};

}  // namespace rt
