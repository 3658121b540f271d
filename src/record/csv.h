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
// The same split without a copy, for a reader that only looks at the fields: the first
// `fields.size()` of them as views into the line, a quoted field's view being what stands between
// its quotes, its doubled quotes still doubled. Returns how many fields the line has (more than
// `fields` holds when it has more); nothing where splitCsvLine gives nothing.
std::optional<std::size_t> csvFieldViews(std::string_view line, std::span<std::string_view> fields);

}  // namespace rt
