// The real terminal host with a keyboard mode remembered, as on the Linux console: it shows a
// picture and takes keys until a signal ends it. The mode is the first argument.
#include <cstdlib>
#include <optional>
#include <vector>

#include "terminal_host.h"
#include "terminal_restore.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::unique_ptr<rt::Host> host = rt::makeTerminalHost();
  rt::rememberKeyboardMode(std::atoi(argv[1]));
  rt::CellGrid cells;
  cells.at(1, 1).character = 'K';
  host->present(cells, rt::CursorState{});
  std::vector<rt::KeyEvent> events;
  for (;;) {
    host->waitForInput(std::nullopt);
    host->takeInput(events);
    events.clear();
  }
}
