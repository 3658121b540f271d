// The host on a Windows console: key records read with ReadConsoleInputW and decoded to the PC
// keyboard's key-downs, the grid written with WriteConsoleOutputW into a screen buffer of the
// program's own, waits on the console input and the break event, and the console put back on
// every way out.
#pragma once

#include <optional>
#include <vector>

#include <windows.h>

#include "bell_limiter.h"
#include "cell_grid.h"
#include "console_keys.h"
#include "host.h"
#include "size_request.h"

namespace rt {

class ConsoleHost final : public Host {
 public:
  // `input` and `output` are the console's input buffer and the screen buffer the user sees.
  ConsoleHost(HANDLE input, HANDLE output);
  ~ConsoleHost() override;  // gives the console back
  ConsoleHost(const ConsoleHost&) = delete;
  ConsoleHost& operator=(const ConsoleHost&) = delete;

  void present(const CellGrid& cells, const CursorState& cursor) override;
  void ringBell() override;
  void takeInput(std::vector<KeyEvent>& events) override;
  void waitForInput(std::optional<MonoMicros> deadline) override;
  MonoMicros monotonicNow() override;
  TimeOfDay timeOfDay() override;
  [[noreturn]] void endProcess(int status) override;

 private:
  void enterScreen();
  bool fitToWindow();
  void paint(const CellGrid& cells, const CursorState& cursor);
  void paintWhole(const CellGrid& cells);
  void paintCursor(const CursorState& cursor);
  // What the size records among the input said: whether there were any, and whether one gave a
  // size other than the buffer's last fitted one (a resize, if only for a moment).
  struct SizeNews {
    bool reported = false;
    bool otherThanFitted = false;
  };
  SizeNews readRecords(std::vector<KeyEvent>& events);

  HANDLE input_;
  HANDLE userScreen_;
  HANDLE ownScreen_ = INVALID_HANDLE_VALUE;
  HANDLE wake_ = nullptr;
  LARGE_INTEGER frequency_{};
  bool screenEntered_ = false;
  // What the window shows: Grid is lastCells_ and lastCursor_; Nothing is a picture unknown.
  enum class Shown { Nothing, Grid, Request };
  Shown shown_ = Shown::Nothing;
  TerminalSize size_;          // the window's
  TerminalSize fittedBuffer_;  // the buffer's, as fitToWindow left it
  CellGrid lastCells_;         // the grid and cursor last presented
  CursorState lastCursor_;
  BellLimiter bell_;
  ConsoleKeyDecoder keys_;
};

}  // namespace rt
