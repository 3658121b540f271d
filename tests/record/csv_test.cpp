// CSV fields as the log writes them, and lines read back into their fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "csv.h"

namespace rt {
namespace {

TEST(Csv, AFieldIsQuotedOnlyWhenItMustBeAndReadsBackAsItWas) {
  struct Case {
    std::string field;
    std::string written;
  };
  const Case cases[] = {
      {"a", "a"},
      {"", ""},
      {"light cyan", "light cyan"},
      {",", "\",\""},
      {"\"", "\"\"\"\""},
      {"say \"hi\", then", "\"say \"\"hi\"\", then\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"Ctrl-\\", "Ctrl-\\"},
      {"\u00e9", "\u00e9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(csvField(c.field), c.written);
    const std::vector<std::string> fields = {"x", c.field, "y"};
    const std::string line = csvLine(fields);
    EXPECT_EQ(line, "x," + c.written + ",y");
    EXPECT_EQ(splitCsvLine(line), fields);
  }
}

TEST(Csv, LinesSplitIntoTheirFieldsOrNotAtAll) {
  using Fields = std::vector<std::string>;
  EXPECT_EQ(splitCsvLine(""), Fields{""});
  EXPECT_EQ(splitCsvLine(",,"), (Fields{"", "", ""}));
  EXPECT_EQ(splitCsvLine("a,\"\",b"), (Fields{"a", "", "b"}));
  EXPECT_EQ(splitCsvLine("\"a,b\",\"c\"\"d\""), (Fields{"a,b", "c\"d"}));
  EXPECT_EQ(splitCsvLine("a\"b,c"), (Fields{"a\"b", "c"}));  // a quote inside a plain field
  for (const char* broken : {"\"open", "\"a\"b,c", "a,\"b\"\"", "\"\"\""}) {
    EXPECT_EQ(splitCsvLine(broken), std::nullopt) << broken;
    std::string_view views[9];
    EXPECT_EQ(csvFieldViews(broken, views), std::nullopt) << broken;
  }
}

TEST(Csv, FieldViewsAreTheFieldsAsWrittenBetweenTheirQuotes) {
  using Views = std::vector<std::string_view>;
  struct Case {
    std::string_view line;
    std::size_t room;  // how many views are asked for
    std::size_t count;
    Views views;
  };
  const Case cases[] = {
      {"", 3, 1, {""}},
      {"a,\"b,c\",\"d\"\"e\",,f", 9, 5, {"a", "b,c", "d\"\"e", "", "f"}},
      {"a\"b,\"\"", 9, 2, {"a\"b", ""}},
      {"x,y,\"z\",", 2, 4, {"x", "y"}},  // more fields than views: counted all the same
      {"x,y", 0, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Views views(c.room);
    EXPECT_EQ(csvFieldViews(c.line, views), c.count);
    views.resize(std::min(c.room, c.count));
    EXPECT_EQ(views, c.views);
  }
}

}  // namespace
}  // namespace rt
