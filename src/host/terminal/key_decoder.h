// Turns the bytes a terminal sends into key events with the console's key strings: one
// character for a character key, or code 0 and a PC scan code for an extended key. It reads
// legacy sequences of many terminals and the kitty keyboard protocol's key reports alike. Pure: it
// is fed bytes, one read at a time, and never touches a file descriptor.
//
// Escape sequences take the shape of ECMA-48 control sequences: ESC [ or ESC O, parameter bytes
// 0x30-0x3F, intermediate bytes 0x20-0x2F, one final byte 0x40-0x7E; besides, the Linux console's
// `ESC [ [ letter` and rxvt's `ESC [ digits $`. A sequence is taken whole, known or not: no byte
// of it ever comes out as a typed character. A byte that cannot go on a sequence breaks it off:
// the part so far is one key-down that types nothing, and the byte is decoded afresh.
//
// The decoder holds at most maxPendingBytes of an unfinished sequence or character whatever
// arrives, and works one byte at a time without recursion.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device_control_string.h"
#include "host.h"
#include "terminal_replies.h"

namespace rt {

class KeyDecoder {
 public:
  // No key is longer than this: a sequence that grows past it is dropped, up to its final byte.
  static constexpr std::size_t maxSequenceLength = 256;
  static constexpr std::size_t maxPendingBytes = maxSequenceLength + 3;

  KeyDecoder();

  // Decodes the bytes of one read. Without the kitty keyboard protocol a terminal sends a whole
  // sequence in one write, so an ESC with nothing after it in the read is the Esc key at once
  // (and `ESC [`, `ESC O` are Alt with those keys); only a sequence cut off inside its parameters
  // (or inside a UTF-8 character) waits for the next read.
  void decode(std::string_view bytes, std::vector<KeyEvent>& events);

  // kitty keyboard protocol: the Esc key arrives as `CSI 27 u`, and `ESC [`, `ESC O` at the end
  // of a read begin a sequence whose rest is still on its way, and wait for it; a bare ESC alone
  // at the end of a read is still the Esc key at once.
  void setKittyProtocol(bool on) { kittyProtocol_ = on; }

  // The bytes of an unfinished sequence or character held for the next read.
  std::size_t pendingBytes() const;

  // Replies to the terminal queries, which are not keys: the primary device attributes
  // (`CSI ? ... c`), and the kitty keyboard protocol's flags (`CSI ? flags u`) if they came first.
  bool deviceAttributesReplied() const { return deviceAttributesReplied_; }
  bool kittyFlagsReplied() const { return kittyFlagsReplied_; }
  // The cursor style the terminal reported (`DCS 1 $ r Ps SP q ST`), if it did. A byte that
  // cannot belong to the report breaks it off and is decoded as a key. Without the kitty keyboard
  // protocol, a report cut off between two reads waits for its rest only while it is awaited;
  // else ESC P is Alt-P.
  void awaitCursorStyle(bool awaited) { cursorStyleAwaited_ = awaited; }
  std::optional<int> cursorStyleReplied() const { return cursorStyle_; }
  // The cursor position report (`CSI row ; column R`) to a request just sent. One on row 1 reads
  // like a modified F3; it is taken as the report only while one is awaited.
  void awaitCursorPosition() { cursorPositionAwaited_ = true; }
  std::optional<CursorPosition> cursorPositionReplied() const { return cursorPosition_; }

 private:
  enum class State {
    Ground,
    Escape,            // ESC
    EscapeEscape,      // ESC ESC: Alt with Esc, or Alt with a sequence
    Sequence,          // ESC [ or ESC O, and the bytes after it so far
    LinuxFunctionKey,  // ESC [ [
    DroppingSequence,  // a sequence grown too long: its bytes up to the final are dropped
    Utf8,              // the lead byte of a character and some of its continuation bytes
    ControlString,     // ESC P and what came after it: a device control string, or Alt-P
  };

  void feed(unsigned char byte, std::vector<KeyEvent>& events);
  void drainReplay(std::vector<KeyEvent>& events);
  bool step(unsigned char byte, std::vector<KeyEvent>& events);
  void stepControlString(unsigned char byte, std::vector<KeyEvent>& events);
  void abandonControlString(std::vector<KeyEvent>& events);
  bool stepSequence(unsigned char byte, std::vector<KeyEvent>& events);
  bool stepUtf8(unsigned char byte, std::vector<KeyEvent>& events);
  void startUtf8(unsigned char lead, bool alt, std::vector<KeyEvent>& events);
  void startSequence(char introducer, bool alt);
  void finishSequence(char final, std::vector<KeyEvent>& events);
  void finishRead(std::vector<KeyEvent>& events);
  void noteReply(char leader, char final);
  bool noteCursorPosition(std::string_view parameters);

  State state_ = State::Ground;
  bool kittyProtocol_ = false;
  bool alt_ = false;      // an ESC came before the sequence or character
  char introducer_ = 0;   // '[' or 'O'
  std::string sequence_;  // parameter and intermediate bytes so far
  char32_t character_ = 0;
  int utf8Length_ = 0;
  int utf8Seen_ = 0;
  DeviceControlString controlString_;
  std::string replay_;  // bytes to decode afresh, before the rest of the read
  bool deviceAttributesReplied_ = false;
  bool kittyFlagsReplied_ = false;
  bool cursorStyleAwaited_ = false;
  std::optional<int> cursorStyle_;
  bool cursorPositionAwaited_ = false;
  std::optional<CursorPosition> cursorPosition_;
};

}  // namespace rt
