#include "csv.h"

#include <algorithm>

namespace rt {

std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char character : text) {
    if (character == '"') quoted += '"';
    quoted += character;
  }
  return quoted + '"';
}

std::string csvLine(std::span<const std::string> fields) {
  std::string line;
  for (const std::string& field : fields) {
    if (&field != fields.data()) line += ',';
    line += csvField(field);
  }
  return line;
}

std::optional<std::size_t> csvFieldViews(std::string_view line,
                                         std::span<std::string_view> fields) {
  std::size_t count = 0;
  std::size_t at = 0;
  for (;;) {
    std::string_view field;
    if (at < line.size() && line[at] == '"') {
      // A quoted field runs to the quote that is not doubled; a comma or the end follows it.
      std::size_t close = at + 1;
      while ((close = line.find('"', close)) != std::string_view::npos && close + 1 < line.size() &&
             line[close + 1] == '"') {
        close += 2;
      }
      if (close == std::string_view::npos) return std::nullopt;
      field = line.substr(at + 1, close - at - 1);
      at = close + 1;
      if (at < line.size() && line[at] != ',') return std::nullopt;
    } else {
      // A quote inside a field that did not begin with one is a character like any other.
      const std::size_t end = std::min(line.find(',', at), line.size());
      field = line.substr(at, end - at);
      at = end;
    }
    if (count < fields.size()) fields[count] = field;
    ++count;
    if (at == line.size()) return count;
    ++at;  // past the comma
  }
}

std::optional<std::vector<std::string>> splitCsvLine(std::string_view line) {
  const std::optional<std::size_t> count = csvFieldViews(line, {});
  if (!count) return std::nullopt;
  std::vector<std::string_view> views(*count);
  csvFieldViews(line, views);
  std::vector<std::string> fields;
  fields.reserve(views.size());
  for (const std::string_view view : views) {
    std::string& field = fields.emplace_back();
    // A quoted field's view begins right after its quote, a plain one's after a comma.
    const bool quoted = view.data() != line.data() && view.data()[-1] == '"';
    for (std::size_t at = 0; at < view.size(); ++at) {
      field += view[at];
      if (quoted && view[at] == '"') ++at;  // the second of a doubled quote
    }
  }
  return fields;
}

}  // namespace rt
