#include "csv.h"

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

std::optional<std::vector<std::string>> splitCsvLine(std::string_view line) {
  std::vector<std::string> fields(1);
  std::size_t at = 0;
  while (at < line.size()) {
    const char character = line[at++];
    if (character == ',') {
      fields.emplace_back();
    } else if (character == '"' && fields.back().empty()) {
      // A quoted field runs to the quote that is not doubled; a comma or the end follows it.
      for (;;) {
        if (at == line.size()) return std::nullopt;
        const char quoted = line[at++];
        if (quoted != '"') {
          fields.back() += quoted;
        } else if (at < line.size() && line[at] == '"') {
          fields.back() += '"';
          ++at;
        } else {
          break;
        }
      }
      if (at < line.size() && line[at] != ',') return std::nullopt;
    } else {
      fields.back() += character;
    }
  }
  return fields;
}

}  // namespace rt
