/*
 * Lines are handed out as views into one fixed buffer, with no copy. When no line end is buffered,
 * refill() appends more and the search goes on; a line past the bound is reported at once, and the
 * next call has skipRest() drop its remainder.
 */
#include "line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace rt {

// With the bound at half the buffer or less, a refill for an unfinished line has at least the
// other half free, so a read of nothing means the end or an error, not a full buffer.
LineReader::LineReader(std::FILE* file, std::size_t longest)
    : file_(file), longest_(std::min(longest, bufferSize / 2)), buffer_(bufferSize) {}

std::optional<LineReader::Line> LineReader::nextAfterReading() {
  if (skipping_ && !skipRest()) return std::nullopt;
  std::size_t searched = start_;
  for (;;) {
    const char* begin = buffer_.data();
    const void* newline = std::memchr(begin + searched, '\n', end_ - searched);
    if (newline != nullptr) {
      const auto at = static_cast<std::size_t>(static_cast<const char*>(newline) - begin);
      const std::string_view line(begin + start_, at - start_);
      start_ = at + 1;
      if (line.size() > longest_) return Line{{}, true};
      return Line{line};
    }
    if (end_ - start_ > longest_) {
      // Too long already: told now, and none of it kept.
      start_ = end_ = 0;
      skipping_ = true;
      return Line{{}, true};
    }
    if (atEnd_) {
      if (start_ == end_) return std::nullopt;
      const std::string_view line(begin + start_, end_ - start_);
      start_ = end_;
      return Line{line};
    }
    // Unread bytes at 100 to 140 move to 0 to 40, so the search resumes at 40.
    searched = end_ - start_;  // what is already searched moves to the front with the rest
    if (!refill()) atEnd_ = true;
    if (error_ != 0) return std::nullopt;
  }
}

bool LineReader::skipRest() {
  for (;;) {
    const char* begin = buffer_.data();
    const void* newline = std::memchr(begin + start_, '\n', end_ - start_);
    if (newline != nullptr) {
      start_ = static_cast<std::size_t>(static_cast<const char*>(newline) - begin) + 1;
      skipping_ = false;
      return true;
    }
    // Nothing here is kept, so the whole buffer is free for the next read.
    start_ = end_ = 0;
    if (!refill()) {
      atEnd_ = true;
      skipping_ = false;
      return false;
    }
  }
}

bool LineReader::refill() {
  std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
  end_ -= start_;
  start_ = 0;
  const std::size_t count = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
  end_ += count;
  if (count == 0 && std::ferror(file_) != 0) error_ = errno != 0 ? errno : EIO;
  return count > 0;
}

}  // namespace rt
