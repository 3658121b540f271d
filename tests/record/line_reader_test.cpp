// A file read line by line through one buffer: lines that straddle a refill, a line longer than
// the buffer, and the end of the file with and without a last line end.
#include "line_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace rt {
namespace {

std::vector<std::string> linesOf(const std::string& contents) {
  std::FILE* file = std::tmpfile();
  std::fwrite(contents.data(), 1, contents.size(), file);
  std::rewind(file);
  LineReader reader(file);
  std::vector<std::string> lines;
  while (const auto line = reader.next()) lines.emplace_back(*line);
  EXPECT_EQ(reader.error(), 0);
  std::fclose(file);
  return lines;
}

TEST(LineReader, GivesEveryLineWholeWhereverTheBufferEnds) {
  using Lines = std::vector<std::string>;
  const std::string longLine(200'000, 'x');  // three times the first buffer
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
      {"a line longer than the buffer", "a\n" + longLine + "\nb\n", {"a", longLine, "b"}},
      {"a long last line without its end", longLine, {longLine}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(linesOf(c.contents), c.lines);
  }
  // Lines of every length around the buffer's edge: each one whole, in order.
  std::string contents;
  Lines lines;
  for (int i = 0; contents.size() < 300'000; ++i) {
    lines.push_back(std::string(static_cast<std::size_t>(i % 97), 'a' + static_cast<char>(i % 26)));
    contents += lines.back() + "\n";
  }
  EXPECT_EQ(linesOf(contents), lines);
}

#ifndef _WIN32
TEST(LineReader, AFileThatCannotBeReadEndsTheLinesWithItsError) {
  std::FILE* folder = std::fopen(".", "rb");
  ASSERT_NE(folder, nullptr);
  LineReader reader(folder);
  EXPECT_FALSE(reader.next().has_value());
  EXPECT_EQ(reader.error(), EISDIR);
  std::fclose(folder);
}
#endif

}  // namespace
}  // namespace rt
