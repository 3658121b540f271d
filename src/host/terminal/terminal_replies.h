// The replies to the host's start-up and screen-entry queries that come in among the keys and
// are no keys: the cursor style report and the cursor position report. Pure functions over the
// bytes; the key decoder calls them and keeps what they found.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace rt {

// How much of the bytes at the start of `data`, which begin with ESC P, a status report takes:
// DCS Ps $ r text ST, the reply to a request for a setting. Cut off: what is there fits a report
// of at most `longest` bytes, but its end has not come yet.
struct StatusReportMatch {
  enum class Kind { NotAReport, CutOff, Report };
  Kind kind = Kind::NotAReport;
  std::size_t length = 0;  // for a report: its bytes, ST included
  std::string_view text;   // for a report: what stands between "$ r" and ST
};
StatusReportMatch matchStatusReport(std::string_view data, std::size_t longest);

// The cursor style in a status report's text: "2 q" gives 2. Anything else (an empty text, for
// a setting the terminal does not know) gives nothing.
std::optional<int> cursorStyleIn(std::string_view reportText);

struct CursorPosition {
  int row = 0;
  int column = 0;
  bool operator==(const CursorPosition&) const = default;
};
// The parameters of a `CSI row ; column R`, if they are just that.
std::optional<CursorPosition> cursorPositionIn(std::string_view parameters);

}  // namespace rt
