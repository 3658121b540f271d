// The host on a real terminal: raw mode, the alternate screen, keys decoded from the terminal's
// bytes (the kitty keyboard protocol where the terminal has it), the bell and the cursor, a
// request to enlarge a terminal too small for the grid, and the terminal put back on every way
// out.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <termios.h>

#include "bell_limiter.h"
#include "host.h"
#include "key_decoder.h"
#include "linux_console.h"
#include "screen_painter.h"
#include "size_request_bytes.h"
#include "terminal_conversation.h"
#include "terminal_output.h"

namespace rt {

class TtyHost final : public Host {
 public:
  TtyHost();
  ~TtyHost() override;
  TtyHost(const TtyHost&) = delete;
  TtyHost& operator=(const TtyHost&) = delete;

  void present(const CellGrid& cells, const CursorState& cursor) override;
  void ringBell() override;
  void takeInput(std::vector<KeyEvent>& events) override;
  void waitForInput(std::optional<MonoMicros> deadline) override;
  MonoMicros monotonicNow() override;
  std::optional<MonoMicros> pictureCallStartedAt() const override { return pictureCallAt_; }
  std::optional<MonoMicros> inputCallStartedAt() const override { return inputCallAt_; }
  std::optional<MonoMicros> waitedForProcessor() override;
  TimeOfDay timeOfDay() override;
  [[noreturn]] void endProcess(int status) override;

 private:
  using Wait = TerminalOutput::Wait;

  void enterRawMode();
  void hideCursorUntilTheEnd();
  void askTheTerminal();
  void pushKeyboardFlags();
  std::string cursorStyleAndAttributesReset() const;
  void enterScreen();
  bool handleNotices();
  void takeTerminalBack();
  void paint(const CellGrid& cells, const CursorState& cursor, Wait wait = Wait::UntilTaken);
  std::optional<MonoMicros> readAvailable();

  int inputFd_ = 0;
  int outputFd_ = 1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  termios original_{};
  bool screenEntered_ = false;
  bool requestShown_ = false;
  TerminalSize size_;
  KeyDecoder decoder_;
  // On a Linux virtual console, its own keyboard in place of the decoder of bytes.
  std::unique_ptr<LinuxConsole> linuxConsole_;
  ScreenPainter painter_;
  TerminalOutput out_{outputFd_};
  TerminalConversation conversation_{inputFd_, decoder_, out_, [this] { readAvailable(); }};
  std::vector<KeyEvent> pending_;  // decoded, not yet taken
  std::string output_;
  BellLimiter bell_;
  // Readings just before the system calls of the last picture and of the last keys taken in.
  MonoMicros pictureCallAt_ = 0;
  MonoMicros inputCallAt_ = 0;
  // What the last wait saw on the input (poll's revents), for the read that follows it; 0 when
  // that read must poll first.
  short inputSeenReady_ = 0;
  // The last read took all there was, and no wait, picture or bell has come since: the keys taken
  // in straight after it (a group of typed keys, then the line editor's next) need no poll.
  bool inputEmptied_ = false;
  // The kernel's scheduler statistics of this process (its run delay), where it keeps them.
  int schedulerStats_ = -1;
};

}  // namespace rt
