// Comma-separated values as the log writes and reads them: a field is put in double quotes when
// it holds a comma, a double quote or a line break, and its double quotes are doubled.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

std::string csvField(std::string_view text);
// The fields joined by commas, each quoted as it needs; no line end.
std::string csvLine(std::span<const std::string> fields);
// The fields of one line (without its line end); nothing when a quoted field does not close or
// anything but a comma follows its closing quote.
std::optional<std::vector<std::string>> splitCsvLine(std::string_view line);

}  // namespace rt
