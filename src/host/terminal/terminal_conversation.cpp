#include "terminal_conversation.h"

#include <utility>

#include <poll.h>

#include "cp437.h"
#include "escape_sequences.h"
#include "monotonic_clock.h"

namespace rt {

namespace {

// A terminal that has not answered the start-up queries by then is taken as a legacy one; the
// same wait bounds the answer to the screen-entry probe.
constexpr std::int64_t queryAnswerTime = 200'000;

// Where the probe character is written, out of sight, before the first picture. Not row 1: a
// position report there reads like a modified F3 key.
constexpr int probeRow = 2;
constexpr int probeColumn = 1;
// U+00E9: a terminal that decodes UTF-8 moves one column. Its bytes (C3 A9) all lie at 0xA0 or
// above, so a terminal that does not is given two printable characters, no control.
constexpr char32_t probeCharacter = U'\u00E9';

}  // namespace

TerminalConversation::TerminalConversation(int inputFd, KeyDecoder& decoder, TerminalOutput& output,
                                           std::function<void()> readInput)
    : inputFd_(inputFd), decoder_(decoder), output_(output), readInput_(std::move(readInput)) {}

void TerminalConversation::ask() {
  std::string queries(esc::saveCursor);
  queries += esc::cursorStyleQuery;
  queries += esc::kittyFlagsQuery;
  queries += esc::deviceAttributesQuery;
  decoder_.awaitCursorStyle(true);
  // A stop that hands the terminal back meanwhile is seen by the host, which asks again.
  (void)output_.send(queries);
  awaitReply([this] { return decoder_.deviceAttributesReplied(); });
  decoder_.awaitCursorStyle(false);
  kittyProtocol_ = decoder_.kittyFlagsReplied();
  decoder_.setKittyProtocol(kittyProtocol_);
  cursorStyle_ = decoder_.cursorStyleReplied();
  if (!cursorStyle_) {
    // A terminal that knows no device control strings has printed the query's text where the
    // cursor stood: back there, and erased.
    std::string erase(esc::restoreCursor);
    erase += esc::eraseCharacters(static_cast<int>(esc::cursorStyleQueryText.size()));
    (void)output_.send(erase);
  }
}

// Waits for the answer to a query, at most queryAnswerTime. Keys typed meanwhile are decoded and
// kept for the host's next takeInput.
void TerminalConversation::awaitReply(const std::function<bool()>& replied) {
  const std::int64_t deadline = monotonicMicros() + queryAnswerTime;
  while (!replied()) {
    const std::int64_t left = deadline - monotonicMicros();
    if (left <= 0) break;
    pollfd input{inputFd_, POLLIN, 0};
    const timespec timeout = timespecOf(left);
    if (::ppoll(&input, 1, &timeout, nullptr) > 0) readInput_();
  }
}

// The probe character, black on black with the cursor hidden, and the request for the cursor
// position after it. The first picture clears the screen, the probe cell with it.
std::string TerminalConversation::startUtf8Probe() {
  probed_ = true;
  std::string probe(esc::hideCursor);
  probe += esc::consoleColor(probeColor);
  probe += esc::cursorPosition(probeRow, probeColumn);
  appendUtf8(probe, probeCharacter);
  probe += esc::cursorPositionQuery;
  if (linuxKeyboard_ != nullptr) {
    linuxKeyboard_->awaitCursorPosition();
  } else {
    decoder_.awaitCursorPosition();
  }
  return probe;
}

bool TerminalConversation::settleUtf8Probe() {
  if (!decoder_.deviceAttributesReplied()) return false;
  awaitReply([this] { return cursorPositionReplied().has_value(); });
  const std::optional<CursorPosition> position = cursorPositionReplied();
  return position && position->column - probeColumn > 1;
}

std::optional<CursorPosition> TerminalConversation::cursorPositionReplied() const {
  return linuxKeyboard_ != nullptr ? linuxKeyboard_->cursorPositionReplied()
                                   : decoder_.cursorPositionReplied();
}

}  // namespace rt
