// A file read line by line through one buffer, which grows only for a line longer than itself,
// so that a log of any length is read in the memory of its longest line.
#pragma once

#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace rt {

class LineReader {
 public:
  explicit LineReader(std::FILE* file) : file_(file), buffer_(initialSize) {}

  // The next line without its "\n" (a "\r" before it stays), valid until the next call; nothing
  // at the end of the file or when it cannot be read. The end of the file ends a last line that
  // has no "\n".
  std::optional<std::string_view> next();
  // The error number of a read that failed, 0 while none has.
  int error() const { return error_; }

 private:
  static constexpr std::size_t initialSize = 1 << 16;
  // Moves the rest of the buffer to its front and reads on after it; false when nothing came.
  bool refill();

  std::FILE* file_;
  std::vector<char> buffer_;
  std::size_t start_ = 0;  // the unread bytes are [start_, end_)
  std::size_t end_ = 0;
  bool atEnd_ = false;
  int error_ = 0;
};

}  // namespace rt
