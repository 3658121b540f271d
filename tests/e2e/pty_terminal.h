// Runs a program inside a pseudo-terminal and plays the terminal for it, so end-to-end tests can
// type keys and read back what a person would see: characters, colours, blinking, cursor state.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/terminal_model.h"

struct VTerm;
struct VTermScreen;

namespace rt::e2e {

// Colour values reported by TerminalCell besides palette indexes 0-255.
inline constexpr int kDefaultColor = -1;  // the terminal's default (no SGR colour in effect)
inline constexpr int kDirectColor = -2;   // a 24-bit colour (SGR 38;2 / 48;2)

struct TerminalCell {
  std::string text;        // UTF-8 of the cell, " " when nothing was written there
  int fg = kDefaultColor;  // palette index: SGR 31 -> 1, SGR 91 -> 9
  int bg = kDefaultColor;  // SGR 40 -> 0
  bool blink = false;      // SGR 5
  bool reverse = false;    // SGR 7
};

struct Options {
  int rows = 25;
  int columns = 80;
  // When set, a `CSI ? u` query is answered with `CSI ? 0 u` (ahead of any later DA reply), as a
  // terminal with the kitty keyboard protocol does. Otherwise it goes unanswered.
  bool answerKittyQuery = false;
  // When set, the terminal answers no query at all, not even the device attributes: a terminal
  // that a program can only wait for.
  bool answerNoQuery = false;
  std::string term = "xterm-256color";  // TERM for the child
  // The cursor style (DECSCUSR) the terminal's user chose before the program started, which the
  // terminal reports when asked (DECRQSS, `DCS $ q SP q ST`). Unset: the emulator's default, a
  // blinking block, reported as 1.
  std::optional<int> cursorStyle = std::nullopt;
  // When cleared, a request for a setting goes unanswered, as on a terminal without DECRQSS.
  bool answerSettingQuery = true;
  // When cleared, a request for the cursor position (`CSI 6 n`) goes unanswered.
  bool answerPositionQuery = true;
  // When cleared, the terminal knows no device control strings, as the Linux console: it drops
  // their introducer and terminator and prints the text between them.
  bool knowsDeviceControlStrings = true;
  // When cleared, the terminal does not decode UTF-8, as a terminal started without a UTF-8
  // locale: every byte is one character, and 0x80 to 0x9f are controls. The position it reports
  // after a character (`CSI 6 n`) shows it.
  bool utf8 = true;
  // When set, the terminal has no back-colour erase (GNU screen by default): an erase fills the
  // cells with the default background, which a cell reports as kDefaultColor, not with the
  // current one.
  bool erasesInDefaultBackground = false;
  // When cleared, the terminal keeps no alternate screen (GNU screen by default): switching to
  // it is ignored, and the program draws on the shell's screen.
  bool alternateScreen = true;
};

// Compares the parts of two terminal settings a program can change (flags and control chars).
bool sameTermios(const termios& a, const termios& b);

class PtyTerminal {
 public:
  // Starts argv[0] (looked up in PATH) with stdin/stdout/stderr on the slave side of a new pty.
  explicit PtyTerminal(std::vector<std::string> argv, Options options = {});
  ~PtyTerminal();  // SIGKILLs the child's process group and reaps it if it is still running
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Queues bytes for the program (as typed keys) and writes as much as the pty accepts now; the
  // rest goes out during the next wait.
  void send(std::string_view bytes);
  // Sends bytes and waits until the program has read at least as many (the bytes its reads have
  // returned, /proc's rchar, grew by that much), so that what is sent next comes in a read of its
  // own, as keys typed after a pause would. Whether that came in time.
  bool sendAndAwaitRead(std::string_view bytes, std::chrono::milliseconds timeout);

  // Each wait pumps program output into the emulator until the condition holds or time runs out.
  bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
  // Waits until showsText holds.
  bool waitForText(int row, int column, std::string_view text, std::chrono::milliseconds timeout);
  // Pumps for the whole of `duration`, for what the program may still do.
  void pumpFor(std::chrono::milliseconds duration);
  // Exit status if the program exited normally in time; nullopt on timeout or death by signal.
  std::optional<int> waitExit(std::chrono::milliseconds timeout);
  // Once the program has exited: waits until no process holds the terminal open any more, every
  // byte written to it read. Whether that came in time.
  bool waitClosed(std::chrono::milliseconds timeout);

  // Screen contents; row and column are 1-based and out-of-range positions throw.
  TerminalCell cell(int row, int column) const;
  std::string rowText(int row) const;  // all cells of the row, UTF-8
  std::string screenText() const;      // all rows joined by '\n', handy in failure messages
  // Whether the cells from (row, column) on read `text`.
  bool showsText(int row, int column, std::string_view text) const;

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int cursorRow() const;
  int cursorColumn() const;
  int bellCount() const { return bells_; }
  // These three follow the program's own requests (CSI ?25h/l, CSI ?1049h/l, CSI n SP q) rather
  // than the emulator, whose cursor restore on leaving the alternate screen would hide a program
  // that forgets to show the cursor again.
  bool cursorVisible() const { return cursorVisible_; }
  bool altScreenActive() const { return altScreen_; }
  int cursorStyle() const { return cursorStyle_; }  // last DECSCUSR parameter, -1 if never sent
  // The kitty keyboard protocol's flags as the program pushed (`CSI > flags u`) and popped
  // (`CSI < n u`) them: each screen has a stack of its own. The flags in effect on the screen
  // shown now (0: none, legacy keys), the depth of each screen's stack, and how many pops found
  // their stack empty.
  int kittyFlags() const;
  int kittyStackDepth(bool alternateScreen) const;
  int kittyPopsOfAnEmptyStack() const { return kittyEmptyPops_; }

  const std::string& output() const { return output_; }  // every byte the program wrote
  // The moment the last read of the program's output returned, before the emulator saw it.
  std::chrono::steady_clock::time_point lastOutputAt() const { return lastOutputAt_; }

  bool hasExited() const { return exited_; }
  int exitSignal() const;  // signal that killed the program, 0 if none (yet)

  // A frozen terminal reads none of the program's output (a terminal paused, a stuck link): once
  // the pty's buffer is full, the program's writes find no room. Keys still go in. Thawing reads
  // everything held back.
  void freeze(bool frozen) { frozen_ = frozen; }
  // Takes up whatever room for output the pty has left, with NUL bytes a terminal ignores, so
  // that not even a short write of the program's finds any. For a frozen terminal.
  void fillOutputRoom();

  // Stops the program's output as flow control does (an XOFF from a serial terminal, tcflow):
  // its writes find no room however much the terminal reads or drops. Restarting lets them go on.
  void stopOutput(bool stopped);

  // Changes the window size; the kernel delivers SIGWINCH to the program if the size differs.
  void resize(int rows, int columns);
  pid_t pid() const { return pid_; }
  // The terminal's foreground process group, the one a terminal's Ctrl-Z would stop: the
  // program's own unless a job-control shell started it in a group of its own.
  pid_t foregroundProcessGroup() const;

  // Settings of the pty right before the program started, and now (read through the master once
  // the program has exited, for whatever put them back after it).
  const termios& initialTermios() const { return initialTermios_; }
  termios slaveTermios() const;
  // How many bytes typed are in the terminal's input, not yet read by anyone. Counted while the
  // program has the input raw (a cooked one counts only whole lines).
  std::size_t unreadInput() const;

 private:
  struct VTermDeleter {
    void operator()(VTerm* vt) const;
  };

  void openPty();
  void startChild(const std::vector<std::string>& argv);
  void setUpEmulator();
  void pumpOnce(std::chrono::milliseconds timeout);
  void readAvailable();
  void feed(const char* bytes, std::size_t length);
  void feedEmulator(std::string_view bytes);
  void writeToEmulator(std::string_view bytes);
  void trackModes();
  void applyCsi(std::string_view params, std::string_view intermediates, char final);
  void flushInput();
  void reapIfExited();
  void checkPosition(int row, int column) const;

  static void onEmulatorOutput(const char* bytes, std::size_t length, void* self);
  static int onBell(void* self);
  static int onUnhandledCsi(const char* leader, const long args[], int argCount,
                            const char* intermediates, char command, void* self);

  Options options_;
  int rows_;
  int columns_;
  int master_ = -1;
  int slave_ = -1;  // held so the settings stay readable until the program exits
  pid_t pid_ = -1;
  bool exited_ = false;
  bool outputEnded_ = false;  // master reported EIO: no slave fd is open anywhere
  bool frozen_ = false;
  int waitStatus_ = 0;
  termios initialTermios_{};
  std::unique_ptr<VTerm, VTermDeleter> vt_;
  VTermScreen* screen_ = nullptr;
  std::string output_;
  std::chrono::steady_clock::time_point lastOutputAt_{};
  std::size_t scanned_ = 0;  // how far trackModes() has looked into output_
  std::string pendingInput_;
  int bells_ = 0;
  bool cursorVisible_ = true;
  bool altScreen_ = false;
  int cursorStyle_ = -1;
  std::vector<int> kittyStacks_[2];  // the main screen's, the alternate screen's
  int kittyEmptyPops_ = 0;
  std::string heldEscape_;  // an ESC at the end of a read, for the terminal without strings
  test::TerminalModel model_;
  bool droppingReply_ = false;
};

}  // namespace rt::e2e
