// CSV fields as the log writes them, and lines read back into their fields.
#include <gtest/gtest.h>

#include <string>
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
  }
}

}  // namespace
}  // namespace rt
