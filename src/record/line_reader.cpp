#include "line_reader.h"

#include <cerrno>
#include <cstring>

namespace rt {

std::optional<std::string_view> LineReader::next() {
  std::size_t searched = start_;
  for (;;) {
    const char* begin = buffer_.data();
    const void* newline = std::memchr(begin + searched, '\n', end_ - searched);
    if (newline != nullptr) {
      const auto at = static_cast<std::size_t>(static_cast<const char*>(newline) - begin);
      const std::string_view line(begin + start_, at - start_);
      start_ = at + 1;
      return line;
    }
    if (atEnd_) {
      if (start_ == end_) return std::nullopt;
      const std::string_view line(begin + start_, end_ - start_);
      start_ = end_;
      return line;
    }
    searched = end_ - start_;  // what is already searched moves to the front with the rest
    if (!refill()) atEnd_ = true;
    if (error_ != 0) return std::nullopt;
  }
}

bool LineReader::refill() {
  std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
  end_ -= start_;
  start_ = 0;
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  const std::size_t count = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
  end_ += count;
  if (count == 0 && std::ferror(file_) != 0) error_ = errno != 0 ? errno : EIO;
  return count > 0;
}

}  // namespace rt
