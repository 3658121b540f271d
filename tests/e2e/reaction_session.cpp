#include "e2e/reaction_session.h"

#include <sys/syscall.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>

#include "e2e/process_state.h"
#include "e2e/terminal_bytes.h"

namespace rt::e2e {

namespace {

// The terminal's palette index back to the console's colour number.
int consoleColor(const TerminalCell& cell) {
  static constexpr int pcOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  if (cell.fg < 0 || cell.fg > 15) return -1;
  return pcOrder[cell.fg & 7] + (cell.fg >= 8 ? 8 : 0) + (cell.blink ? 16 : 0);
}

}  // namespace

std::string padded(const std::string& text, int columns) {
  std::size_t cells = 0;
  for (unsigned char byte : text) cells += (byte & 0xC0) != 0x80;
  std::string row = text;
  if (cells < static_cast<std::size_t>(columns)) row.append(columns - cells, ' ');
  return row;
}

std::string kittyKey(int code, int modifiers, int event, int text) {
  std::string report = "\x1b[" + std::to_string(code);
  if (modifiers != 1 || event != 1 || text != 0) report += ';' + std::to_string(modifiers);
  if (event != 1) report += ':' + std::to_string(event);
  if (text != 0) report += ';' + std::to_string(text);
  return report + 'u';
}

ReactionSession::ReactionSession(Options options) : PtyTerminal({REACTION_TEST_BINARY}, options) {}

ReactionSession::ReactionSession(const std::string& shellCommand, Options options)
    : PtyTerminal({"/bin/sh", "-c", shellCommand, REACTION_TEST_BINARY}, options) {}

bool ReactionSession::reachMenu(const std::string& pauseKey,
                                std::chrono::milliseconds stepTimeout) {
  // A picture shows just before its pause begins, and a key that is already waiting when a
  // pause begins does not end it; so, as a person would, the key goes again and again until the
  // next picture comes. Before the first picture nothing shows when the pause has begun; the
  // key goes once the program has asked its start-up queries (in raw mode, so the terminal
  // echoes nothing).
  const auto pressUntil = [&](const std::function<bool()>& shown) {
    return waitFor(
        [&] {
          if (shown()) return true;
          if (output().find(lastStartUpQueries) != std::string::npos) send(pauseKey);
          return false;
        },
        stepTimeout);
  };
  const auto text = [this](int row, int column, std::string_view expected) {
    return [=, this] { return showsText(row, column, expected); };
  };
  return pressUntil([this] { return altScreenActive(); }) && pressUntil(text(1, 35, "VORNEX")) &&
         pressUntil(text(1, 41, "SOFT")) && pressUntil(text(1, 71, "v24.02.98")) &&
         pressUntil(text(5, 1, "Level 1 or Level 2")) &&
         waitFor([this] { return cursorVisible() && cursorRow() == 5 && cursorColumn() >= 62; },
                 stepTimeout);
}

bool ReactionSession::startLevel(const std::string& choice) {
  send(choice + "\r");
  return waitForRow(5, "", 5s) && waitForKeyWait();
}

pid_t ReactionSession::programPid() const {
  const auto runsTheProgram = [](pid_t process) {
    std::error_code error;
    const std::filesystem::path exe =
        std::filesystem::read_symlink("/proc/" + std::to_string(process) + "/exe", error);
    return !error && std::filesystem::equivalent(exe, REACTION_TEST_BINARY, error);
  };
  if (runsTheProgram(pid())) return pid();
  const pid_t child = firstChild(pid());
  return child > 0 && runsTheProgram(child) ? child : -1;
}

bool ReactionSession::waitsForKey() const {
  // The host waits for keys in ppoll, and otherwise only its start-up queries wait there.
  const pid_t program = programPid();
  return program > 0 && inSyscall(program, SYS_ppoll);
}

bool ReactionSession::waitForKeyWait(std::chrono::milliseconds timeout) {
  return waitFor([this] { return waitsForKey(); }, timeout);
}

bool ReactionSession::sendUntil(const std::vector<Press>& presses,
                                const std::function<bool()>& done,
                                std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    for (const Press& press : presses) {
      send(press.keys);
      if (waitFor(done, press.wait)) return true;
    }
  }
  return done();
}

bool ReactionSession::sendUntil(const std::string& keys, const std::function<bool()>& done,
                                std::chrono::milliseconds timeout,
                                std::chrono::milliseconds again) {
  return sendUntil({{keys, again}}, done, timeout);
}

std::optional<int> ReactionSession::pressUntilExit(const std::string& key,
                                                   std::chrono::milliseconds timeout) {
  // Again only after a while without an end: once the program has put the terminal back, a key
  // would be echoed onto the main screen.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  sendUntil(
      key, [this] { return hasExited() || !altScreenActive(); }, timeout);
  return waitExit(std::chrono::ceil<std::chrono::milliseconds>(std::max(
      deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration{})));
}

std::string ReactionSession::rowColors(int row) const {
  static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuv";
  std::string colors;
  for (int column = 1; column <= columns(); ++column) {
    const TerminalCell c = cell(row, column);
    const int color = consoleColor(c);
    // A blank in reverse video is a cell filled with the colour, as a full block is.
    const bool blank = (c.text == " " && !c.reverse) || c.text.empty();
    colors += blank ? '.' : color < 0 ? '?' : digits[color];
  }
  return colors;
}

std::vector<std::string> ReactionSession::allRows() const {
  std::vector<std::string> all;
  for (int row = 1; row <= PtyTerminal::rows(); ++row) all.push_back(rowText(row));
  return all;
}

bool ReactionSession::showsRow(int row, const std::string& text) const {
  return rowText(row) == padded(text, columns());
}

bool ReactionSession::waitForRow(int row, const std::string& text,
                                 std::chrono::milliseconds timeout) {
  return waitFor([&] { return showsRow(row, text); }, timeout);
}

}  // namespace rt::e2e
