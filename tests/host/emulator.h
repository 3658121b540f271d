// A terminal emulator fed directly with a host's bytes, for tests that read back what a
// terminal would show.
#pragma once

#include <vterm.h>

#include <memory>
#include <optional>
#include <string>

#include "support/terminal_model.h"

namespace rt::test {

class Emulator {
 public:
  // Which background an erase leaves: the current one (back-colour erase), or the terminal's
  // default, which a light theme shows white.
  enum class Erase { InCurrentBackground, InDefaultBackground };
  // How the colours are taken: as written, or as the Linux console takes them, where a bright
  // foreground is bold and stays so through a colour of the first eight.
  enum class Colors { AsWritten, LinuxConsole };

  explicit Emulator(int rows = 25, int columns = 80, Erase erase = Erase::InCurrentBackground,
                    Colors colors = Colors::AsWritten)
      : vt_(vterm_new(rows, columns), vterm_free), columns_(columns) {
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    vterm_screen_reset(screen_, 1);
    if (erase == Erase::InDefaultBackground || colors == Colors::LinuxConsole) {
      model_.emplace(erase == Erase::InDefaultBackground, true, colors == Colors::LinuxConsole);
    }
  }
  void feed(const std::string& bytes) {
    if (model_) {
      model_->write(vt_.get(), bytes);
    } else {
      vterm_input_write(vt_.get(), bytes.data(), bytes.size());
    }
  }
  VTermScreenCell cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }
  // Where the cursor stands, counted from 1.
  VTermPos cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &position);
    return VTermPos{position.row + 1, position.col + 1};
  }
  // The row's characters, ASCII only ("?" for anything else), blanks for empty cells.
  std::string rowText(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column) {
      const std::uint32_t c = cell(row, column).chars[0];
      text += c == 0 ? ' ' : c < 128 ? static_cast<char>(c) : '?';
    }
    return text;
  }

 private:
  std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
  VTermScreen* screen_;
  int columns_;
  std::optional<TerminalModel> model_;
};

}  // namespace rt::test
