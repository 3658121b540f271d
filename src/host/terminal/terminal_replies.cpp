#include "terminal_replies.h"

#include <charconv>

namespace rt {

namespace {

std::optional<int> decimal(std::string_view digits) {
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int> cursorStyleIn(std::string_view reportText) {
  constexpr std::string_view styleFinal = " q";
  if (!reportText.ends_with(styleFinal)) return std::nullopt;
  return decimal(reportText.substr(0, reportText.size() - styleFinal.size()));
}

std::optional<CursorPosition> cursorPositionIn(std::string_view parameters) {
  const std::size_t separator = parameters.find(';');
  if (separator == std::string_view::npos) return std::nullopt;
  const std::optional<int> row = decimal(parameters.substr(0, separator));
  const std::optional<int> column = decimal(parameters.substr(separator + 1));
  if (!row || !column) return std::nullopt;
  return CursorPosition{*row, *column};
}

}  // namespace rt
