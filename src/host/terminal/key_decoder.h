// Turns the bytes a terminal sends into key events with the console's key strings: one
// character for a character key, or code 0 and a PC scan code for an extended key. It reads
// legacy xterm sequences and the kitty keyboard protocol's key reports alike. Pure: it is fed
// bytes, one read at a time, and never touches a file descriptor.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"
#include "terminal_replies.h"

namespace rt {

class KeyDecoder {
 public:
  // Decodes the bytes of one read. A terminal sends a whole sequence in one write, so an ESC
  // with nothing after it is the Esc key at once; only a sequence cut off inside its
  // parameters (or inside a UTF-8 character) waits for the next read.
  void decode(std::string_view bytes, std::vector<KeyEvent>& events);

  // Replies to the terminal queries, which are not keys: the primary device attributes
  // (`CSI ? ... c`), and the kitty keyboard protocol's flags (`CSI ? flags u`) if they came first.
  bool deviceAttributesReplied() const { return deviceAttributesReplied_; }
  bool kittyFlagsReplied() const { return kittyFlagsReplied_; }
  // The cursor style the terminal reported (`DCS 1 $ r Ps SP q ST`), if it did. While the report
  // is awaited, one cut off between two reads waits for its rest; else ESC P is Alt-P.
  void awaitCursorStyle(bool awaited) { cursorStyleAwaited_ = awaited; }
  std::optional<int> cursorStyleReplied() const { return cursorStyle_; }
  // The cursor position report (`CSI row ; column R`) to a request just sent. One on row 1 reads
  // like a modified F3; it is taken as the report only while one is awaited.
  void awaitCursorPosition() { cursorPositionAwaited_ = true; }
  std::optional<CursorPosition> cursorPositionReplied() const { return cursorPosition_; }

 private:
  struct Sequence {
    std::string_view parameters;
    char final = 0;
    std::size_t length = 0;  // 0: incomplete
  };

  std::size_t decodeEscape(std::string_view data, std::size_t at, std::vector<KeyEvent>& events);
  std::size_t decodeUtf8(std::string_view data, std::size_t at, std::vector<KeyEvent>& events);
  void decodeCsi(const Sequence& sequence, std::vector<KeyEvent>& events);
  void decodeSs3(char final, std::vector<KeyEvent>& events);
  void noteReply(char leader, char final);
  std::size_t decodeStatusReport(std::string_view data, std::size_t at);
  bool noteCursorPosition(std::string_view parameters);

  std::string pending_;
  bool deviceAttributesReplied_ = false;
  bool kittyFlagsReplied_ = false;
  bool cursorStyleAwaited_ = false;
  std::optional<int> cursorStyle_;
  bool cursorPositionAwaited_ = false;
  std::optional<CursorPosition> cursorPosition_;
};

}  // namespace rt
