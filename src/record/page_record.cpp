#include "record_options.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include <emscripten.h>

#include "local_time.h"
#include "log_columns.h"
#include "log_summary.h"

// The line goes to the record, which keeps it while switched on; whether the test was disturbed
// (on the page: the page out of sight between stimulus and key) goes to the page, which says so.
EM_JS(void, rtPageRecordLine, (const char* line, int disturbed), {
  Module.pageRecord.add(UTF8ToString(line));
  Module.reactionPage.testEnded(disturbed != 0);
});

namespace rt {

namespace {

// The page keeps the lines in the browser's local storage while the person has its record
// switched on; the screen and its timing are the same either way.
class PageRecorder final : public TestRecorder {
 public:
  void recordTest(const TestRecord& record) override {
    rtPageRecordLine(logLine(record, localDateTime(std::time(nullptr))).c_str(),
                     record.disturbed ? 1 : 0);
  }
};

// The summary of the lines kept, as --stats prints it, or a line that says why there is none.
std::string summaryOf(std::string_view lines) {
  LogSummary summary = emptySummary();
  bool any = false;
  while (!lines.empty()) {
    const std::size_t end = lines.find('\n');
    const std::string_view line = lines.substr(0, end);
    lines = end == std::string_view::npos ? std::string_view{} : lines.substr(end + 1);
    any = addLogLine(summary, line) == LogLine::test || any;
  }
  if (!any) return "No test has been recorded yet.\n";
  return summaryText(summary);
}

}  // namespace

std::unique_ptr<TestRecorder> platformRecord() { return std::make_unique<PageRecorder>(); }

}  // namespace rt

// For the page: the summary of the lines it keeps, and the log as a file would hold them. The
// text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rtRecordSummary(const char* lines) {
  static std::string text;
  text = rt::summaryOf(lines);
  return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* rtLogHeader() {
  static const std::string header = std::string(rt::logHeader) + "\n";
  return header.c_str();
}
