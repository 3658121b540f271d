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
  CONSOLE_CURSOR_INFO cursor{25, TRUE};
  LONG ownScreenShown = 0;
  LONG restored = 0;
  LONG breaksNoted = 0;
  LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
};

RememberedConsole remembered;

BOOL WINAPI onControlEvent(DWORD event) {
  switch (event) {
    case CTRL_BREAK_EVENT:
    case CTRL_C_EVENT:  // with processed input off, only another program sends it
      InterlockedIncrement(&remembered.breaksNoted);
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

// The cursor as it was, on the user's screen buffer and on the one the console shows now. Some
// consoles (Wine's) keep showing the program's own buffer, whose cursor the program hid, when
// asked to show the user's again; a handle opened as CONOUT$ is the buffer shown.
void putCursorBack() {
  SetConsoleCursorInfo(remembered.userScreen, &remembered.cursor);
  const HANDLE shown =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (shown == INVALID_HANDLE_VALUE) return;
  SetConsoleCursorInfo(shown, &remembered.cursor);
  CloseHandle(shown);
}

}  // namespace

void rememberConsole(HANDLE input, HANDLE userScreen, HANDLE wake) {
  remembered.input = input;
  remembered.userScreen = userScreen;
  remembered.wake = wake;
  GetConsoleMode(input, &remembered.inputMode);
  GetConsoleCursorInfo(userScreen, &remembered.cursor);
  remembered.ownScreenShown = 0;
  remembered.breaksNoted = 0;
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
  if (remembered.ownScreenShown != 0) {
    SetConsoleActiveScreenBuffer(remembered.userScreen);
    putCursorBack();
  }
  SetConsoleMode(remembered.input, remembered.inputMode);
}

void forgetConsole() {
  restoreConsole();
  SetConsoleCtrlHandler(onControlEvent, FALSE);
  SetUnhandledExceptionFilter(remembered.previousFilter);
  std::signal(SIGABRT, SIG_DFL);
}

bool consoleGivenBack() { return remembered.restored != 0; }

int takeBreakNotes() { return static_cast<int>(InterlockedExchange(&remembered.breaksNoted, 0)); }

}  // namespace rt
