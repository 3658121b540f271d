// The start-up conversation with the terminal: the queries (the cursor style, the kitty keyboard
// flags, the device attributes), the probe that finds whether it decodes UTF-8, and the waits
// for their answers, which come in among the keys.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "key_decoder.h"
#include "linux_keyboard.h"
#include "terminal_output.h"

namespace rt {

class TerminalConversation {
 public:
  // The answers are read from `inputFd` by `readInput`, which decodes whatever the terminal has
  // sent so far, keys typed meanwhile included.
  TerminalConversation(int inputFd, KeyDecoder& decoder, TerminalOutput& output,
                       std::function<void()> readInput);

  // Asks the start-up queries and waits for the answers, at most queryAnswerTime. A terminal
  // that printed the cursor-style query instead of answering it has the text erased.
  void ask();
  bool kittyProtocol() const { return kittyProtocol_; }
  // As the terminal reported it; nothing from one that did not.
  std::optional<int> cursorStyle() const { return cursorStyle_; }
  // Forgets the kitty protocol, for a round of queries cut by a stop: the next finds out again.
  void forgetKittyProtocol() { kittyProtocol_ = false; }

  // The probe's bytes, to send ahead of the first picture (the cursor hidden, a character out of
  // sight, black on black, the request for the cursor position); once only.
  static constexpr int probeColor = 0;
  bool probed() const { return probed_; }
  std::string startUtf8Probe();
  // Waits for the answer to the probe sent; true when the terminal moved more than one column for
  // its one character, and so does not decode UTF-8. The answer is awaited only from a terminal
  // that answered the start-up queries.
  bool settleUtf8Probe();
  // On a Linux console whose own keyboard the program has taken, the answer to the probe comes
  // in among its key codes; none: among the terminal's bytes.
  void readRepliesFrom(LinuxKeyboard* keyboard) { linuxKeyboard_ = keyboard; }

 private:
  void awaitReply(const std::function<bool()>& replied);
  std::optional<CursorPosition> cursorPositionReplied() const;

  int inputFd_;
  KeyDecoder& decoder_;
  LinuxKeyboard* linuxKeyboard_ = nullptr;
  TerminalOutput& output_;
  std::function<void()> readInput_;
  bool kittyProtocol_ = false;
  std::optional<int> cursorStyle_;
  bool probed_ = false;
};

}  // namespace rt
