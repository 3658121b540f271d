// The host on a real terminal: raw mode, the alternate screen, keys decoded from the terminal's
// bytes, the bell and the cursor, and the terminal put back on every way out.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"
#include "host/key_decoder.h"
#include "host/screen_painter.h"

namespace rt {

class TerminalHost final : public Host {
 public:
  // Both standard input and standard output must be a terminal.
  static bool haveTerminal();

  TerminalHost();
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  void present(const CellGrid& cells, const CursorState& cursor) override;
  void ringBell() override;
  void takeInput(std::vector<KeyEvent>& events) override;
  void waitForInput(std::optional<MonoMicros> deadline) override;
  MonoMicros monotonicNow() override;
  TimeOfDay timeOfDay() override;
  [[noreturn]] void endProcess(int status) override;

 private:
  void enterRawMode();
  void enterScreen();
  void takeNotices(std::vector<KeyEvent>& events);
  void resume();
  void repaint();
  void send(std::string_view bytes);
  [[noreturn]] void terminalGone();

  int inputFd_ = 0;
  int outputFd_ = 1;
  int noticeRead_ = -1;
  int noticeWrite_ = -1;
  bool screenEntered_ = false;
  KeyDecoder decoder_;
  ScreenPainter painter_;
  CellGrid lastCells_;
  CursorState lastCursor_;
  std::string output_;
};

}  // namespace rt
