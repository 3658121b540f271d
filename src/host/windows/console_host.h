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
  void fitToWindow();
  void paint();
  void paintWhole();
  void paintCursor();
  void readRecords();

  HANDLE input_;
  HANDLE userScreen_;
  HANDLE ownScreen_ = INVALID_HANDLE_VALUE;
  HANDLE wake_ = nullptr;
  LARGE_INTEGER frequency_{};
  bool screenEntered_ = false;
  bool shownKnown_ = false;  // whether shownCells_ and shownCursor_ are what the window shows
  bool requestShown_ = false;
  bool resized_ = false;
  TerminalSize size_;
  CellGrid lastCells_;
  CursorState lastCursor_;
  CellGrid shownCells_;
  CursorState shownCursor_;
  std::vector<KeyEvent> pending_;  // decoded, not yet taken
  BellLimiter bell_;
};

}  // namespace rt
