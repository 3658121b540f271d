// A file read line by line through one buffer: lines that straddle a refill, lines longer than
// the bound told as such without being kept, and the end of the file with and without a last
// line end.
#include "line_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace rt {
namespace {

constexpr std::size_t longest = 512;
constexpr const char* tooLong = "<too long>";

// The lines as the reader gives them, a line too long as `tooLong`.
std::vector<std::string> linesOf(const std::string& contents) {
  std::FILE* file = std::tmpfile();
  std::fwrite(contents.data(), 1, contents.size(), file);
  std::rewind(file);
  LineReader reader(file, longest);
  std::vector<std::string> lines;
  while (const auto line = reader.next()) {
    EXPECT_TRUE(!line->tooLong || line->text.empty());
    lines.emplace_back(line->tooLong ? std::string(tooLong) : std::string(line->text));
  }
  EXPECT_EQ(reader.error(), 0);
  std::fclose(file);
  return lines;
}

TEST(LineReader, GivesEveryLineUpToTheBoundWholeAndTellsALongerOneWithoutIt) {
  using Lines = std::vector<std::string>;
  const std::string full(longest, 'x');
  const std::string over(longest + 1, 'y');
  const std::string huge(3 * LineReader::bufferSize + 5, 'z');  // three buffers and more
  struct Case {
    std::string what;
    std::string contents;
    Lines lines;
  };
  const Case cases[] = {
      {"nothing", "", {}},
      {"a line end alone", "\n", {""}},
      {"no last line end", "a\nb", {"a", "b"}},
      {"empty lines kept, CR kept", "a\r\n\n\nb\r\n", {"a\r", "", "", "b\r"}},
      {"a line of the bound's length", "a\n" + full + "\nb\n", {"a", full, "b"}},
      {"a line of the bound's length, last", full, {full}},
      {"a byte over the bound", "a\n" + over + "\nb\n", {"a", tooLong, "b"}},
      {"a CR over the bound", full + "\r\nb\n", {tooLong, "b"}},
      {"a byte over the bound, last", "a\n" + over, {"a", tooLong}},
      {"a line of buffers", "a\n" + huge + "\nb\n", {"a", tooLong, "b"}},
      {"a line of buffers, last", "a\n" + huge, {"a", tooLong}},
      {"two long lines in a row", huge + "\n" + over + "\n\nc", {tooLong, tooLong, "", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(linesOf(c.contents), c.lines);
  }
  // Lines of every length around the buffer's edge and the bound: each one whole, in order.
  std::string contents;
  Lines lines;
  for (int i = 0; contents.size() < 300'000; ++i) {
    const std::string line(static_cast<std::size_t>(i % 530), 'a' + static_cast<char>(i % 26));
    lines.push_back(line.size() > longest ? tooLong : line);
    contents += line + "\n";
  }
  EXPECT_EQ(linesOf(contents), lines);
}

#ifdef __GLIBC__
// A source of one line that goes on and on, as a device gives it: `length` bytes of x, then a
// line end, one more line and the end.
struct EndlessLine {
  std::size_t length;
  std::size_t given = 0;
  std::string tail = "\nnext\n";
};

ssize_t readEndless(void* cookie, char* buffer, std::size_t size) {
  auto& source = *static_cast<EndlessLine*>(cookie);
  if (source.given < source.length) {
    const std::size_t count = std::min(size, source.length - source.given);
    std::memset(buffer, 'x', count);
    source.given += count;
    return static_cast<ssize_t>(count);
  }
  const std::size_t count = std::min(size, source.tail.size());
  std::memcpy(buffer, source.tail.data(), count);
  source.tail.erase(0, count);
  return static_cast<ssize_t>(count);
}

TEST(LineReader, ALineThatGoesOnIsToldAtOnceAndReadPastToItsEnd) {
  EndlessLine source{std::size_t{64} << 20};  // 64 MiB of one line
  std::FILE* file = fopencookie(&source, "rb", {readEndless, nullptr, nullptr, nullptr});
  ASSERT_NE(file, nullptr);
  LineReader reader(file, longest);
  const auto first = reader.next();
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(first->tooLong);
  // Told as soon as it was seen: one buffer read of it, not the whole line.
  EXPECT_LE(source.given, 2 * LineReader::bufferSize);
  const auto second = reader.next();
  ASSERT_TRUE(second.has_value());
  EXPECT_FALSE(second->tooLong);
  EXPECT_EQ(second->text, "next");
  EXPECT_EQ(source.given, source.length);
  EXPECT_FALSE(reader.next().has_value());
  EXPECT_EQ(reader.error(), 0);
  std::fclose(file);
}
#endif

#ifndef _WIN32
TEST(LineReader, AFileThatCannotBeReadEndsTheLinesWithItsError) {
  std::FILE* folder = std::fopen(".", "rb");
  ASSERT_NE(folder, nullptr);
  LineReader reader(folder, longest);
  EXPECT_FALSE(reader.next().has_value());
  EXPECT_EQ(reader.error(), EISDIR);
  std::fclose(folder);
}
#endif

}  // namespace
}  // namespace rt
