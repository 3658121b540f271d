// A file read line by line through one buffer of a fixed size. A line longer than a bound is
// told as such as soon as that many bytes have come without its end, and the rest of it is read
// past without being kept: a log of any length, a file of one endless line (a device, a pipe that
// never ends) is read in the same memory.
#pragma once

#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace rt {

class LineReader {
 public:
  // One line without its "\n" (a "\r" before it stays), valid until the next call; or, for a
  // line longer than the bound, `tooLong` and no text.
  struct Line {
    std::string_view text;
    bool tooLong = false;
  };

  // Lines of up to `longest` bytes are given whole; `longest` is at most half the buffer.
  LineReader(std::FILE* file, std::size_t longest);

  // The next line; nothing at the end of the file or when it cannot be read. The end of the file
  // ends a last line that has no "\n". After a line too long, the next call first reads past the
  // rest of it, for as long as it goes on.
  std::optional<Line> next() {
    // Inline, the case of nearly every line: it is whole in the buffer already.
    if (!skipping_) {
      const char* const first = buffer_.data() + start_;
      if (const void* newline = std::memchr(first, '\n', end_ - start_)) {
        const auto size = static_cast<std::size_t>(static_cast<const char*>(newline) - first);
        start_ += size + 1;
        if (size > longest_) return Line{{}, true};
        return Line{{first, size}};
      }
    }
    return nextAfterReading();
  }
  // The error number of a read that failed, 0 while none has.
  int error() const { return error_; }

  static constexpr std::size_t bufferSize = 1 << 16;

 private:
  // The next line where it is not whole in the buffer, or after a line too long.
  std::optional<Line> nextAfterReading();
  // Moves the rest of the buffer to its front and reads on after it; false when nothing came.
  bool refill();
  // Reads past the rest of a line too long, up to its "\n"; false at the end or on an error.
  bool skipRest();

  std::FILE* file_;
  std::size_t longest_;
  std::vector<char> buffer_;
  std::size_t start_ = 0;  // the unread bytes are [start_, end_)
  std::size_t end_ = 0;
  bool skipping_ = false;  // within a line too long, already told
  bool atEnd_ = false;
  int error_ = 0;
};

}  // namespace rt
