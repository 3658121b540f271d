/*
 * Turns key strings into editing actions and applies them to one line, whose text, cursor and
 * insert mode the operations share. The console classifies a key first, then passes characters to
 * type and editing keys to edit; a false result means the line would have grown too long, and the
 * console beeps. The cursor stays between 0 and the line's size, which the erase and replace calls
 * rely on. Right and Tab add their blanks through type, so the same length limit holds for them.
 */
#include "line_editor.h"

#include <algorithm>

#include "key_codes.h"

namespace rt {

namespace {

// The extended keys the editor knows.
EditKey classifyExtended(ScanCode scan) {
  switch (scan) {
    case ScanCode::del:
      return EditKey::Delete;
    case ScanCode::left:
      return EditKey::Left;
    case ScanCode::right:
      return EditKey::Right;
    case ScanCode::home:
      return EditKey::Home;
    case ScanCode::end:
      return EditKey::End;
    case ScanCode::ctrlLeft:
      return EditKey::WordLeft;
    case ScanCode::ctrlRight:
      return EditKey::WordRight;
    case ScanCode::ctrlEnd:
      return EditKey::DeleteToEnd;
    case ScanCode::insert:
      return EditKey::ToggleInsert;
    case ScanCode::f11:
    case ScanCode::f12:
      return EditKey::Ignore;
    default:
      break;
  }
  // The comparison relies on the codes from f1 to f10 lying in one unbroken run.
  const bool f1ToF10 = scan >= ScanCode::f1 && scan <= ScanCode::f10;
  return f1ToF10 ? EditKey::Ignore : EditKey::Refuse;
}

// Control codes and their alternative editing functions.
EditKey classifyControl(unsigned char code) {
  switch (static_cast<char>(code)) {
    case keycode::enter:
      return EditKey::Enter;
    case keycode::backspace:
      return EditKey::Backspace;
    case keycode::ctrl(']'):
      return EditKey::Left;
    case keycode::ctrl('\\'):
      return EditKey::Right;
    case keycode::ctrl('K'):
      return EditKey::Home;
    case keycode::ctrl('N'):
      return EditKey::End;
    case keycode::ctrl('B'):
      return EditKey::WordLeft;
    case keycode::ctrl('F'):
      return EditKey::WordRight;
    case keycode::ctrl('E'):
      return EditKey::DeleteToEnd;
    case keycode::escape:
    case keycode::ctrl('U'):
      return EditKey::ClearLine;
    case keycode::tab:
      return EditKey::Tab;
    case keycode::ctrl('R'):
      return EditKey::ToggleInsert;
    case keycode::ctrlEnter:
      return EditKey::InsertOff;
    case keycode::ctrlC:
      return EditKey::Break;
    // These control codes have no editing function and are shown as their glyphs.
    case keycode::ctrl('A'):
    case keycode::ctrl('D'):
    case keycode::ctrl('O'):
    case keycode::ctrl('P'):
    case keycode::ctrl('Q'):
    case keycode::ctrl('S'):
    case keycode::ctrl('V'):
    case keycode::ctrl('W'):
    case keycode::ctrl('X'):
    case keycode::ctrl('Y'):
    case keycode::ctrl('Z'):
      return EditKey::Type;
    default:
      return EditKey::Refuse;  // Ctrl-G, Ctrl-L, Ctrl-T, Ctrl-^, Ctrl-_ and the like
  }
}

bool isWordCharacter(char c) {
  // Only ASCII letters and digits count, so accented characters separate words just as blanks do.
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Keys that switch insert mode off before they act.
bool endsInsertMode(EditKey key) {
  // ToggleInsert must stay out of this list: with the mode cleared first, its flip in edit could
  // only ever switch insert on.
  switch (key) {
    case EditKey::Enter:
    case EditKey::Left:
    case EditKey::Right:
    case EditKey::Home:
    case EditKey::End:
    case EditKey::WordLeft:
    case EditKey::WordRight:
    case EditKey::DeleteToEnd:
    case EditKey::ClearLine:
    case EditKey::InsertOff:
    case EditKey::Break:
      return true;
    default:
      return false;
  }
}

}  // namespace

EditKey classifyEditKey(std::string_view key) {
  if (isExtendedKey(key)) return classifyExtended(scanCodeOf(key));
  if (key.size() != 1) return EditKey::Refuse;
  // Where char is signed, codes from 128 up would be negative and pass for control codes without
  // this cast.
  const auto code = static_cast<unsigned char>(key[0]);
  return code < 32 ? classifyControl(code) : EditKey::Type;
}

bool LineEditor::type(std::string_view characters) {
  // With 10 characters, the cursor at 8 and 4 typed, inserting gives 14; overwriting gives max(10,
  // 12) = 12, replacing two characters and appending two.
  const std::size_t newLength = insertMode_ ? line_.size() + characters.size()
                                            : std::max(line_.size(), cursor_ + characters.size());
  if (newLength > maxLength) return false;
  if (insertMode_) {
    line_.insert(cursor_, characters);
  } else {
    line_.replace(cursor_, std::min(characters.size(), line_.size() - cursor_), characters);
  }
  cursor_ += characters.size();
  return true;
}

bool LineEditor::edit(EditKey key) {
  // The mode goes off even if the key then moves nothing or is refused.
  if (endsInsertMode(key)) insertMode_ = false;
  switch (key) {
    case EditKey::Backspace:
      backspace();
      break;
    case EditKey::Delete:
      deleteUnderCursor();
      break;
    case EditKey::Left:
      if (cursor_ > 0) --cursor_;
      break;
    case EditKey::Right:
      if (cursor_ == line_.size()) return type(" ");
      ++cursor_;
      break;
    case EditKey::Home:
      cursor_ = 0;
      break;
    case EditKey::End:
      cursor_ = line_.size();
      break;
    case EditKey::WordLeft:
      wordLeft();
      break;
    case EditKey::WordRight:
      wordRight();
      break;
    case EditKey::DeleteToEnd:
      line_.erase(cursor_);
      break;
    case EditKey::ClearLine:
      line_.clear();
      cursor_ = 0;
      break;
    case EditKey::Tab:
      // Fills up to the next multiple of 8: from 10 it types 6 blanks, from 8 a full 8. In
      // overwrite mode they replace what stands there. From 248 the line would reach 256, so the
      // Tab is refused.
      return type(std::string(8 - cursor_ % 8, ' '));
    case EditKey::ToggleInsert:
      insertMode_ = !insertMode_;
      break;
    // InsertOff lands here, its whole effect already done above; so do Enter and Break.
    default:
      break;
  }
  return true;
}

void LineEditor::backspace() {
  if (line_.empty()) return;
  // At the line's start there is nothing to the left, so the first character goes instead and the
  // cursor stays.
  if (cursor_ == 0) {
    line_.erase(0, 1);
    return;
  }
  --cursor_;
  line_.erase(cursor_, 1);
}

void LineEditor::deleteUnderCursor() {
  if (cursor_ < line_.size()) line_.erase(cursor_, 1);
}

// Separators go first, then the word, so the cursor lands on a word's first character: in `ab, cd`
// from 4 back to 2, then to 0.
void LineEditor::wordLeft() {
  while (cursor_ > 0 && !isWordCharacter(line_[cursor_ - 1])) --cursor_;
  while (cursor_ > 0 && isWordCharacter(line_[cursor_ - 1])) --cursor_;
}

// The opposite order to wordLeft: in `ab, cd` from 0 past the word to 2, then past the separators
// to 4. With no further word it stops at the line's end.
void LineEditor::wordRight() {
  while (cursor_ < line_.size() && isWordCharacter(line_[cursor_])) ++cursor_;
  while (cursor_ < line_.size() && !isWordCharacter(line_[cursor_])) ++cursor_;
}

}  // namespace rt
