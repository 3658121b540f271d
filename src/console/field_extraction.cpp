/*
 * Finds one field's text and the position where the scan stopped, which alone decides whether the
 * line held more than that field.
 */
#include "field_extraction.h"

namespace rt {

namespace {

std::size_t skipBlanks(std::string_view line, std::size_t at) {
  while (at < line.size() && line[at] == ' ') ++at;
  return at;
}

}  // namespace

LineField extractField(std::string_view line) {
  std::size_t at = skipBlanks(line, 0);
  LineField field;
  if (at < line.size() && line[at] == '"') {
    // Without a closing quote the field runs to the line's end, trailing blanks included, and
    // counts as complete.
    const std::size_t closing = line.find('"', at + 1);
    const std::size_t end = closing == std::string_view::npos ? line.size() : closing;
    field.text = line.substr(at + 1, end - at - 1);
    at = closing == std::string_view::npos ? line.size() : skipBlanks(line, closing + 1);
  } else {
    const std::size_t comma = line.find(',', at);
    const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
    std::size_t last = end;
    while (last > at && line[last - 1] == ' ') --last;
    field.text = line.substr(at, last - at);
    at = end;
  }
  // For `abc,` the scan stops at 3 of 4, so a trailing comma already counts as more.
  field.endsLine = at == line.size();
  return field;
}

}  // namespace rt
