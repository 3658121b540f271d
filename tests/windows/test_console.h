// The console a Windows test runs in, seen and driven as a person would: key records put into
// its input, the screen buffer it shows read back cell by cell, other programs started on it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt::wintest {

using std::chrono::milliseconds;

// Keeps the standard handles this program got from the console, for ChildProgram's
// ConsoleDefaults; called before anything changes them.
void keepConsoleHandles();

// The tests send Ctrl-Break to the programs they start, and so to themselves: they let it pass.
void ignoreBreaks();

INPUT_RECORD keyRecord(bool keyDown, WORD virtualKey, WORD scanCode, wchar_t character,
                       DWORD controlKeyState = 0);
// A key pressed and let go.
std::vector<INPUT_RECORD> keyTap(WORD virtualKey, WORD scanCode, wchar_t character,
                                 DWORD controlKeyState = 0);
// Each character of `text` (ASCII, '\r' for Enter) pressed and let go.
std::vector<INPUT_RECORD> typed(std::string_view text);
// The left Shift key alone, down and up.
std::vector<INPUT_RECORD> leftShiftTap();

// What a program may change of the console and must put back.
struct ConsoleState {
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  UINT inputCodePage = 0;
  UINT outputCodePage = 0;
  DWORD cursorSize = 0;
  BOOL cursorVisible = FALSE;
  bool operator==(const ConsoleState&) const = default;
};
std::string describe(const ConsoleState& state);

class TestConsole {
 public:
  TestConsole();  // opens CONIN$ and CONOUT$, the screen the user sees
  ~TestConsole();
  TestConsole(const TestConsole&) = delete;
  TestConsole& operator=(const TestConsole&) = delete;

  HANDLE input() const { return input_; }
  HANDLE userScreen() const { return userScreen_; }

  void put(const std::vector<INPUT_RECORD>& records) const;
  ConsoleState state() const;
  // Shows the user's screen and sets the input mode as they were, after a test whose program
  // could not do it (it was ended from outside), so that the next test starts as this one did.
  void giveBack(const ConsoleState& state) const;

  // The screen buffer shown now, which a program may have switched to its own. Rows and columns
  // count from 1; a row is read over the grid's 80 columns.
  std::string rowText(int row) const;  // UTF-8
  // One character per cell: the foreground attribute in hex, "." for a blank.
  std::string rowColors(int row) const;
  std::string screenText() const;  // the first 25 rows, for failure messages
  // Whether the shown screen buffer is the user's own.
  bool showsUserScreen() const;

  // Polls `condition` every 20 ms until it holds or the time is up; `meanwhile` runs before
  // each look (to press Shift through a pause, say).
  bool waitFor(const std::function<bool()>& condition, milliseconds timeout,
               const std::function<void()>& meanwhile = {}) const;
  bool waitForRow(int row, const std::string& text, milliseconds timeout) const;

 private:
  HANDLE input_;
  HANDLE userScreen_;
};

// A test on the console: its input emptied and its state noted at the start, the console given
// back at the end.
class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // After the program's end: the user's screen shown and the console as it was before.
  void expectConsoleBack() const;

  TestConsole console;
  ConsoleState before;
};

// The screen buffer shown now, which a program may have switched to its own; closed by the
// caller.
HANDLE shownScreen();

// A control event as the console delivers it: Ctrl-Break through GenerateConsoleCtrlEvent where
// the console has it, else a thread started at the system's control routine in `process`, which
// is what the console itself does; that thread is waited for up to `waitForRoutine`. Returns
// which of the two it was.
std::string deliverControlEvent(HANDLE process, DWORD event, milliseconds waitForRoutine);

// A colour string of the simulated host's screen (colour numbers in base 32) as the console shows
// it: blinking colours steady.
std::string steadyColors(const std::string& colors);

// A path from the build as this program can open it (the build's folders are on drive Z: under
// Wine).
std::wstring windowsPath(std::string_view path);

// Another program, started on this console or with its output going to pipes.
class ChildProgram {
 public:
  // Console: handles opened afresh on the console's input and the screen shown. ConsoleDefaults:
  // none given, so that the program gets the console's own, as from a shell (under Wine these
  // follow whichever screen buffer is shown). Pipes: output to pipes.
  enum class Output { Console, ConsoleDefaults, Pipes };
  ChildProgram(std::string_view exe, std::wstring_view arguments, Output output);
  ~ChildProgram();  // ends the program if it still runs
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  bool started() const { return process_.hProcess != nullptr; }
  // Why the program did not start, or why the last wait ended without its exit.
  const std::string& trouble() const { return trouble_; }
  // The exit status if it ends in time.
  std::optional<DWORD> waitExit(milliseconds timeout);
  // What it wrote to standard output and standard error (Output::Pipes), after its end.
  std::string standardOutput();
  std::string standardError();
  // The control event as the console delivers it (deliverControlEvent), not waiting for the
  // control routine to finish. Returns how it was delivered.
  std::string sendControlEvent(DWORD event);
  // The processor time the program has used so far, in user and kernel mode together; nullopt
  // where the system does not tell.
  std::optional<std::chrono::microseconds> processorTime() const;

 private:
  PROCESS_INFORMATION process_{};
  HANDLE outRead_ = nullptr;
  HANDLE errRead_ = nullptr;
  std::string trouble_;
};

}  // namespace rt::wintest
