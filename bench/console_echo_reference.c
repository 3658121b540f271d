/* The reference for a key on the Linux console: the console's keyboard in medium-raw mode, the
 * terminal raw, and from each key code read to its cell one write, as little as a program can do
 * between a key and the screen. A digit's press writes the digit at the cursor; Esc's press goes
 * back to the line's start and blanks the line. The keyboard mode and the settings go back as
 * found at the end, which SIGTERM, SIGHUP or SIGINT bring.
 *   console_echo_reference [--poll]
 * With --poll it waits as a program that also waits for other things does: in ppoll on the
 * console and a pipe, then a read that does not wait. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

static volatile sig_atomic_t ended;

static void end(int signal) {
  (void)signal;
  ended = 1;
}

int main(int argc, char** argv) {
  const int polled = argc > 1 && strcmp(argv[1], "--poll") == 0;
  int wake[2] = {-1, -1};
  if (polled && pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
  int mode = 0;
  struct termios found;
  if (ioctl(0, KDGKBMODE, &mode) != 0 || tcgetattr(0, &found) != 0) return 1;
  /* Without SA_RESTART: the signal cuts the read short. */
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = end;
  sigaction(SIGTERM, &action, NULL);
  sigaction(SIGHUP, &action, NULL);
  sigaction(SIGINT, &action, NULL);
  struct termios raw = found;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = polled ? 0 : 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(0, TCSANOW, &raw) != 0) return 1;
  if (ioctl(0, KDSKBMODE, K_MEDIUMRAW) != 0) {
    tcsetattr(0, TCSANOW, &found);
    return 1;
  }
  unsigned char codes[4096];
  while (!ended) {
    if (polled) {
      struct pollfd fds[2] = {{0, POLLIN, 0}, {wake[0], POLLIN, 0}};
      if (ppoll(fds, 2, NULL, NULL) < 0) continue;
      if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) break;
    }
    const ssize_t count = read(0, codes, sizeof codes);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 || (count == 0 && !polled)) break;
    for (ssize_t i = 0; i < count; ++i) {
      const unsigned char code = codes[i];
      if (code >= 2 && code <= 11) {
        /* The digit row: 1 to 9, then 0. */
        const char digit = code == 11 ? '0' : (char)('0' + code - 1);
        if (write(1, &digit, 1) != 1) ended = 1;
      } else if (code == 1) {
        if (write(1, "\r\x1b[K", 4) != 4) ended = 1;
      }
    }
  }
  ioctl(0, KDSKBMODE, mode);
  tcsetattr(0, TCSANOW, &found);
  return 0;
}
