/*
 * Cuts each reply at its fixed mark, the final or the semicolon, and passes the digits through one
 * shared length check; a misfit gives nullopt.
 */
#include "terminal_replies.h"

#include "csi_parameters.h"

namespace rt {

namespace {

// No terminal has a cursor style or a screen that needs more than four digits.
std::optional<int> replyNumber(std::string_view digits) {
  // Checked before the conversion: 12345 is refused by its length alone.
  if (digits.size() > 4) return std::nullopt;
  return decimalParameter(digits);
}

}  // namespace

std::optional<int> cursorStyleIn(std::string_view reportText) {
  constexpr std::string_view styleFinal = " q";
  if (!reportText.ends_with(styleFinal)) return std::nullopt;
  return replyNumber(reportText.substr(0, reportText.size() - styleFinal.size()));
}

std::optional<CursorPosition> cursorPositionIn(std::string_view parameters) {
  // In "12;40" the separator is at 2, so the row is "12" and the column starts at 3.
  const std::size_t separator = parameters.find(';');
  if (separator == std::string_view::npos) return std::nullopt;
  const std::optional<int> row = replyNumber(parameters.substr(0, separator));
  const std::optional<int> column = replyNumber(parameters.substr(separator + 1));
  if (!row || !column) return std::nullopt;
  return CursorPosition{*row, *column};
}

}  // namespace rt
