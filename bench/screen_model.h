// Just enough of a terminal to read back the text of the program's rows from its output:
// cursor moves, printable characters (anything outside ASCII as '#'), everything else skipped.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace rt::bench {

class ScreenModel {
 public:
  void feed(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      const auto byte = static_cast<unsigned char>(bytes[at]);
      if (byte == 0x1b && at + 1 < bytes.size() && bytes[at + 1] == '[') {
        at = control(bytes, at + 2);
      } else if (byte >= 0x20 && byte < 0x7f) {
        put(static_cast<char>(byte));
      } else if (byte >= 0xc0) {
        put('#');  // the lead byte of a UTF-8 character; its continuation bytes are skipped
      }
    }
  }
  std::string row(int row) const { return rows_[static_cast<std::size_t>(row - 1)]; }

 private:
  std::size_t control(std::string_view bytes, std::size_t at) {
    const std::size_t start = at;
    while (at < bytes.size() && (bytes[at] < 0x40 || bytes[at] > 0x7e)) ++at;
    if (at < bytes.size() && bytes[at] == 'H') {
      const std::string parameters(bytes.substr(start, at - start));
      row_ = std::stoi(parameters) - 1;
      column_ = std::stoi(parameters.substr(parameters.find(';') + 1)) - 1;
    }
    if (at < bytes.size() && bytes[at] == 'J') {
      for (std::string& line : rows_) line.assign(80, ' ');
    }
    return at;
  }
  void put(char character) {
    if (row_ >= 0 && row_ < 25 && column_ >= 0 && column_ < 80) {
      rows_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] = character;
    }
    ++column_;
  }

  std::array<std::string, 25> rows_ = [] {
    std::array<std::string, 25> rows;
    rows.fill(std::string(80, ' '));
    return rows;
  }();
  int row_ = 0;
  int column_ = 0;
};

}  // namespace rt::bench
