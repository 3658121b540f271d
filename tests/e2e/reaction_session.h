// The real program in a pseudo-terminal, with the few steps every end-to-end test needs.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"

namespace rt::e2e {

using namespace std::chrono_literals;

inline const std::string f1Key = "\x1bOP";  // the line editor ignores it: ends a pause harmlessly
inline const std::string menuText = "Level 1 or Level 2 test or Level 3 test or H=Help or Q=Quit: ";
inline const std::string hitAnyKey = "Hit any key to return to system";  // after the break
inline const std::string bannerRow1 =
    std::string(34, ' ') + "VORNEXSOFT" + std::string(26, ' ') + "v24.02.98 ";
inline const std::string bannerRow2 = std::string(33, ' ') + "Reaction Test" + std::string(34, ' ');
inline const std::string helpRow5 =
    "The test starts with an black screen. Within 10 seconds a square \u2588\u2588 of any color";

// kitty keyboard protocol: a key report `CSI code ; modifiers : event ; text u` (event 1
// press, 2 repeat, 3 release; modifiers 1 + shift 1, alt 2, ctrl 4).
std::string kittyKey(int code, int modifiers = 1, int event = 1, int text = 0);
inline const std::string shiftPress = kittyKey(57441, 2);
inline const std::string shiftRelease = kittyKey(57441, 1, 3);

// A row's text padded with blanks to `columns` characters (UTF-8 characters count one each).
std::string padded(const std::string& text, int columns = 80);
// A row with nothing on it.
inline std::string blankRow(int columns = 80) {
  return std::string(static_cast<std::size_t>(columns), ' ');
}

inline Options kittyTerminal() { return Options{.answerKittyQuery = true}; }

class ReactionSession : public PtyTerminal {
 public:
  explicit ReactionSession(Options options = {});
  // Runs the program through a shell command line in which REACTION_TEST_BINARY stands for
  // "$0", e.g. {"set -m; \"$0\""} for a shell with job control.
  ReactionSession(const std::string& shellCommand, Options options);

  // Goes through the start-up banner, ending each pause by pressing `pauseKey` until the next
  // picture is there, and returns when the menu waits for input on row 5 (after any keys typed
  // ahead). Each picture must come within `stepTimeout` of the one before.
  bool reachMenu(const std::string& pauseKey = f1Key, std::chrono::milliseconds stepTimeout = 5s);
  // From the menu: sends the choice and Enter, waits for row 5 to go blank and for the program
  // to wait in the level's random wait, which a key sent now ends. Whether both came.
  bool startLevel(const std::string& choice);
  // The program's process: the session's own, or the first child of the shell that runs it; -1
  // when there is none.
  pid_t programPid() const;
  // Whether the program sleeps in its wait for a key (with a pause's deadline or without): the
  // keys it held before are taken in, and a key sent now reaches that wait. A pause does not end
  // at a key that came before it began, nor does "Press a key".
  bool waitsForKey() const;
  // Waits until waitsForKey holds.
  bool waitForKeyWait(std::chrono::milliseconds timeout = 10s);
  // Keys a person presses again while what they should bring has not come (a key that comes too
  // soon, or into a full buffer, is lost). Each press is its keys, then up to `wait` for it.
  struct Press {
    std::string keys;
    std::chrono::milliseconds wait;
  };
  // Makes the presses in turn, and again, until `done` holds or `timeout` has gone by; no press
  // once it holds. Whether it holds.
  bool sendUntil(const std::vector<Press>& presses, const std::function<bool()>& done,
                 std::chrono::milliseconds timeout);
  // Sends `keys` until `done` holds, again each time `again` goes by without it.
  bool sendUntil(const std::string& keys, const std::function<bool()>& done,
                 std::chrono::milliseconds timeout, std::chrono::milliseconds again = 500ms);
  // Presses `key` until the program ends, again each time half a second goes by without an end,
  // as a person would at "Hit any key": a key that comes before the program empties its buffer
  // is dropped. Returns the exit status as waitExit does.
  std::optional<int> pressUntilExit(const std::string& key,
                                    std::chrono::milliseconds timeout = 10s);
  // The row's colours as console colour numbers in base 32, "." for a blank cell (a blank in
  // reverse video is filled with its colour and shows it).
  std::string rowColors(int row) const;
  // Whether the row reads `text` in full (padded with blanks to the width).
  bool showsRow(int row, const std::string& text) const;
  // Waits until showsRow holds.
  bool waitForRow(int row, const std::string& text, std::chrono::milliseconds timeout = 5s);
  // The rows as they are now, to compare with later.
  std::vector<std::string> allRows() const;
};

}  // namespace rt::e2e
