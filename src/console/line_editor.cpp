#include "console/line_editor.h"

#include <algorithm>

namespace rt {

namespace {

// Scan codes of the extended keys the editor knows (the second character of their key string).
EditKey classifyExtended(unsigned char scan) {
  switch (scan) {
    case 83:
      return EditKey::Delete;
    case 75:
      return EditKey::Left;
    case 77:
      return EditKey::Right;
    case 71:
      return EditKey::Home;
    case 79:
      return EditKey::End;
    case 115:
      return EditKey::WordLeft;
    case 116:
      return EditKey::WordRight;
    case 117:
      return EditKey::DeleteToEnd;
    case 82:
      return EditKey::ToggleInsert;
    default:
      break;
  }
  const bool functionKey = (scan >= 59 && scan <= 68) || scan == 133 || scan == 134;
  return functionKey ? EditKey::Ignore : EditKey::Refuse;
}

// Control codes and their alternative editing functions.
EditKey classifyControl(unsigned char code) {
  switch (code) {
    case 13:
      return EditKey::Enter;
    case 8:
      return EditKey::Backspace;
    case 29:
      return EditKey::Left;
    case 28:
      return EditKey::Right;
    case 11:
      return EditKey::Home;
    case 14:
      return EditKey::End;
    case 2:
      return EditKey::WordLeft;
    case 6:
      return EditKey::WordRight;
    case 5:
      return EditKey::DeleteToEnd;
    case 27:
    case 21:
      return EditKey::ClearLine;
    case 9:
      return EditKey::Tab;
    case 18:
      return EditKey::ToggleInsert;
    case 10:
      return EditKey::InsertOff;
    case 3:
      return EditKey::Break;
    // These control codes have no editing function and are shown as their glyphs.
    case 1:
    case 4:
    case 15:
    case 16:
    case 17:
    case 19:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
      return EditKey::Type;
    default:
      return EditKey::Refuse;  // Ctrl-G, Ctrl-L, Ctrl-T, Ctrl-^, Ctrl-_ and the like
  }
}

bool isWordCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Keys that switch insert mode off before they act.
bool endsInsertMode(EditKey key) {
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
  if (key.size() == 2 && key[0] == '\0')
    return classifyExtended(static_cast<unsigned char>(key[1]));
  if (key.size() != 1) return EditKey::Refuse;
  const auto code = static_cast<unsigned char>(key[0]);
  return code < 32 ? classifyControl(code) : EditKey::Type;
}

bool LineEditor::type(std::string_view characters) {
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
      return type(std::string(8 - cursor_ % 8, ' '));
    case EditKey::ToggleInsert:
      insertMode_ = !insertMode_;
      break;
    default:
      break;
  }
  return true;
}

void LineEditor::backspace() {
  if (line_.empty()) return;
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

void LineEditor::wordLeft() {
  while (cursor_ > 0 && !isWordCharacter(line_[cursor_ - 1])) --cursor_;
  while (cursor_ > 0 && isWordCharacter(line_[cursor_ - 1])) --cursor_;
}

void LineEditor::wordRight() {
  while (cursor_ < line_.size() && isWordCharacter(line_[cursor_])) ++cursor_;
  while (cursor_ < line_.size() && !isWordCharacter(line_[cursor_])) ++cursor_;
}

}  // namespace rt
