// The reference for the echo: a raw-mode reader that echoes each byte it reads, one read and
// one write a byte, as little as a program can do between a key and its echo.
#include <termios.h>
#include <unistd.h>

int main() {
  termios settings{};
  if (tcgetattr(0, &settings) != 0) return 1;
  cfmakeraw(&settings);
  if (tcsetattr(0, TCSANOW, &settings) != 0) return 1;
  if (write(1, "ready", 5) != 5) return 1;
  char byte = 0;
  while (read(0, &byte, 1) == 1) {
    if (write(1, &byte, 1) != 1) return 1;
  }
  return 0;
}
