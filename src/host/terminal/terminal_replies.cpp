#include "terminal_replies.h"

#include <algorithm>

#include "csi_parameters.h"
#include "escape_sequences.h"

namespace rt {

namespace {

// No terminal has a cursor style or a screen that needs more than four digits.
std::optional<int> replyNumber(std::string_view digits) {
  if (digits.size() > 4) return std::nullopt;
  return decimalParameter(digits);
}

bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

}  // namespace

StatusReportMatch matchStatusReport(std::string_view data, std::size_t longest) {
  using Kind = StatusReportMatch::Kind;
  // ESC P, the validity digit, "$r". What is there so far must fit it; a shorter piece waits.
  constexpr std::string_view reportMark = "$r";
  const std::size_t digitAt = esc::deviceControlString.size();
  const std::size_t introducerLength = digitAt + 1 + reportMark.size();
  const auto fits = [&](std::size_t i) {
    if (i < digitAt) return data[i] == esc::deviceControlString[i];
    if (i == digitAt) return isDigit(data[i]);
    return data[i] == reportMark[i - digitAt - 1];
  };
  for (std::size_t i = 0; i < std::min(data.size(), introducerLength); ++i) {
    if (!fits(i)) return {};
  }
  if (data.size() <= digitAt) return {};  // ESC P alone: no report
  if (data.size() < introducerLength) return {Kind::CutOff, 0, {}};
  const std::size_t end = data.find(esc::stringTerminator, introducerLength);
  if (end == std::string_view::npos) {
    // No report is that long: whatever this is, it is not one.
    if (data.size() > longest) return {};
    return {Kind::CutOff, 0, {}};
  }
  return {Kind::Report, end + esc::stringTerminator.size(),
          data.substr(introducerLength, end - introducerLength)};
}

std::optional<int> cursorStyleIn(std::string_view reportText) {
  constexpr std::string_view styleFinal = " q";
  if (!reportText.ends_with(styleFinal)) return std::nullopt;
  return replyNumber(reportText.substr(0, reportText.size() - styleFinal.size()));
}

std::optional<CursorPosition> cursorPositionIn(std::string_view parameters) {
  const std::size_t separator = parameters.find(';');
  if (separator == std::string_view::npos) return std::nullopt;
  const std::optional<int> row = replyNumber(parameters.substr(0, separator));
  const std::optional<int> column = replyNumber(parameters.substr(separator + 1));
  if (!row || !column) return std::nullopt;
  return CursorPosition{*row, *column};
}

}  // namespace rt
