// A program that takes the console over with the Windows console host, shows a picture, and at
// the first key dies the way it is told to: `access-violation` or `abort`. The tests check that
// the console is put back all the same.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "console_host.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // No crash dialog or debugger: the tests have nobody to close it.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  rt::ConsoleHost host(GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE));
  rt::CellGrid cells;
  cells.at(1, 1) = rt::Cell{'X', 4};
  host.present(cells, rt::CursorState{});
  std::vector<rt::KeyEvent> events;
  while (events.empty()) {
    host.waitForInput(std::nullopt);
    host.takeInput(events);
  }
  if (std::strcmp(argv[1], "abort") == 0) std::abort();
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  return 0;
}
