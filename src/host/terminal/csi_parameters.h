// The parameters of a control sequence that a terminal sends, such as "97:65;2:1;65": fields
// separated by ';', each made of sub-parameters separated by ':'.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace rt {

// A number written as a control sequence's parameters are, in plain decimal digits: nothing for
// an empty text, a sign or any other character, or a number too large for an int.
std::optional<int> decimalParameter(std::string_view digits);

class CsiParameters {
 public:
  explicit CsiParameters(std::string_view text) : text_(text) {}

  // The number at this field and sub-parameter (both counted from 0). A sub-parameter that is
  // missing, empty or not a plain decimal number reads as `fallback`.
  int number(std::size_t field, std::size_t sub, int fallback) const;
  // Every number of one field in order, leaving out the empty ones.
  std::vector<int> numbers(std::size_t field) const;

 private:
  std::string_view fieldText(std::size_t field) const;

  std::string_view text_;
};

}  // namespace rt
