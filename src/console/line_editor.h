// The state of one edited input line and the editing operations on it. Drawing the line is not
// done here: the console draws the echo from this state after each key.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// What a key string does in the line editor.
enum class EditKey {
  Type,   // a character that goes into the line
  Enter,  // ends the line
  Backspace,
  Delete,
  Left,
  Right,
  Home,
  End,
  WordLeft,
  WordRight,
  DeleteToEnd,
  ClearLine,
  Tab,
  ToggleInsert,
  InsertOff,  // Ctrl-Enter: nothing but switching insert mode off
  Break,      // Ctrl-C
  Ignore,     // function keys: no effect, no beep
  Refuse,     // no function here: a beep
};

EditKey classifyEditKey(std::string_view key);

class LineEditor {
 public:
  static constexpr std::size_t maxLength = 255;
  // Characters taken from the buffer while more keys are waiting go into the line together.
  static constexpr std::size_t maxGroup = 16;

  const std::string& line() const { return line_; }
  std::size_t cursorIndex() const { return cursor_; }
  bool insertMode() const { return insertMode_; }

  // Types the characters at the cursor, replacing or inserting as the mode says. A group that
  // would make the line longer than maxLength is refused whole: returns false, nothing changes.
  bool type(std::string_view characters);
  // Applies an editing key other than Type, Enter, Break, Ignore and Refuse. Returns false when
  // the key is refused (a blank typed by Right or Tab that would make the line too long).
  bool edit(EditKey key);

 private:
  void backspace();
  void deleteUnderCursor();
  void wordLeft();
  void wordRight();

  std::string line_;
  std::size_t cursor_ = 0;
  bool insertMode_ = false;
};

}  // namespace rt
