/*
 * Reads numbers out of a control sequence's parameter text on demand, without splitting it up
 * beforehand. A lookup cuts out the field at ';', then its sub-parameters at ':', and converts the
 * digits last. The pieces are views into the caller's text, which must outlive the CsiParameters
 * object.
 */
#include "csi_parameters.h"

#include <charconv>
#include <optional>

namespace rt {

namespace {

// The piece of `text` between the index-th separator and the next one; nullopt past the end.
std::optional<std::string_view> piece(std::string_view text, char separator, std::size_t index) {
  for (std::size_t i = 0; i < index; ++i) {
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    text.remove_prefix(at + 1);
  }
  // Without a further separator find gives npos, and substr then takes all the rest.
  return text.substr(0, text.find(separator));
}

}  // namespace

std::optional<int> decimalParameter(std::string_view digits) {
  // from_chars would accept a leading minus and stop quietly at a stray character, so both are
  // ruled out first.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc{}) return std::nullopt;
  return value;
}

std::string_view CsiParameters::fieldText(std::size_t field) const {
  // A missing field reads as an empty one, so number() gives its fallback for both.
  return piece(text_, ';', field).value_or(std::string_view{});
}

int CsiParameters::number(std::size_t field, std::size_t sub, int fallback) const {
  const std::optional<std::string_view> text = piece(fieldText(field), ':', sub);
  if (!text) return fallback;
  return decimalParameter(*text).value_or(fallback);
}

std::vector<int> CsiParameters::numbers(std::size_t field) const {
  std::vector<int> values;
  std::string_view rest = fieldText(field);
  for (;;) {
    const std::size_t end = rest.find(':');
    // Skipped pieces leave no gap: "97::113" gives 97 and 113, so an index here is not a
    // sub-parameter's place.
    if (const std::optional<int> value = decimalParameter(rest.substr(0, end))) {
      values.push_back(*value);
    }
    if (end == std::string_view::npos) return values;
    rest.remove_prefix(end + 1);
  }
}

}  // namespace rt
