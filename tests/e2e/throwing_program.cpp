// A program that takes the terminal over with the real terminal host, shows a picture, and then
// dies of an exception nobody catches, as the program does when memory runs out.
#include <new>

#include "terminal_host.h"

int main() {
  const std::unique_ptr<rt::Host> host = rt::makeTerminalHost();
  rt::CellGrid cells;
  cells.at(1, 1).character = 'X';
  host->present(cells, rt::CursorState{});
  throw std::bad_alloc();
}
