#include "console_restore.h"

#include <csignal>

namespace rt {

namespace {

// What the handlers need; they run on threads of their own, so every field is read once set.
struct RememberedConsole {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE userScreen = INVALID_HANDLE_VALUE;
  HANDLE wake = nullptr;
  DWORD inputMode = 0;
  LONG ownScreenShown = 0;
  LONG restored = 0;
  LONG breakNoted = 0;
  LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
};

RememberedConsole remembered;

BOOL WINAPI onControlEvent(DWORD event) {
  switch (event) {
    case CTRL_BREAK_EVENT:
    case CTRL_C_EVENT:  // with processed input off, only another program sends it
      InterlockedExchange(&remembered.breakNoted, 1);
      SetEvent(remembered.wake);
      return TRUE;
    default:
      // The window is closing, the user logs off or the system shuts down: the console goes
      // back, and the system ends the process as it does for any program.
      restoreConsole();
      return FALSE;
  }
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* exception) {
  restoreConsole();
  return remembered.previousFilter != nullptr ? remembered.previousFilter(exception)
                                              : EXCEPTION_CONTINUE_SEARCH;
}

void onAbort(int) { restoreConsole(); }

}  // namespace

void rememberConsole(HANDLE input, HANDLE userScreen, HANDLE wake) {
  remembered.input = input;
  remembered.userScreen = userScreen;
  remembered.wake = wake;
  GetConsoleMode(input, &remembered.inputMode);
  remembered.ownScreenShown = 0;
  remembered.breakNoted = 0;
  InterlockedExchange(&remembered.restored, 0);
  SetConsoleCtrlHandler(onControlEvent, TRUE);
  remembered.previousFilter = SetUnhandledExceptionFilter(onUnhandledException);
  std::signal(SIGABRT, onAbort);
}

bool noteOwnScreenShown() {
  if (remembered.restored != 0) return false;
  InterlockedExchange(&remembered.ownScreenShown, 1);
  return true;
}

void restoreConsole() {
  if (InterlockedExchange(&remembered.restored, 1) != 0) return;
  if (remembered.ownScreenShown != 0) SetConsoleActiveScreenBuffer(remembered.userScreen);
  SetConsoleMode(remembered.input, remembered.inputMode);
}

void forgetConsole() {
  restoreConsole();
  SetConsoleCtrlHandler(onControlEvent, FALSE);
  SetUnhandledExceptionFilter(remembered.previousFilter);
  std::signal(SIGABRT, SIG_DFL);
}

bool consoleGivenBack() { return remembered.restored != 0; }

bool takeBreakNote() { return InterlockedExchange(&remembered.breakNoted, 0) != 0; }

}  // namespace rt
