// The real program in a pseudo-terminal, with the few steps every end-to-end test needs.
#pragma once

#include <chrono>
#include <string>

#include "e2e/pty_terminal.h"

namespace rt::e2e {

using namespace std::chrono_literals;

inline const std::string f1Key = "\x1bOP";  // the line editor ignores it: ends a pause harmlessly

class ReactionSession : public PtyTerminal {
 public:
  explicit ReactionSession(Options options = {});

  // Goes through the start-up banner, ending each pause with F1 once its picture is there, and
  // returns when the menu waits for input on row 5.
  bool reachMenu();
  // The row's colours as console colour numbers in base 32, "." for a blank cell.
  std::string rowColors(int row) const;
  // Waits until the row reads `text` in full (padded with blanks to the width).
  bool waitForRow(int row, const std::string& text, std::chrono::milliseconds timeout = 5s);
};

}  // namespace rt::e2e
