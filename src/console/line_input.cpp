// The console's line input: the edited line, its echo, the field taken from it, and the break.
#include <algorithm>

#include "console.h"
#include "field_extraction.h"
#include "line_echo.h"
#include "line_editor.h"

namespace rt {

std::string Console::readLine(std::string_view prompt) {
  for (;;) {
    printText(prompt);
    LineEditor editor;
    LineEcho echo(screen_);
    editLine(editor, echo);
    finishLine(editor, echo);
    LineField field = extractField(editor.line());
    if (field.endsLine) return std::move(field.text);
    screen_.lineEnd();
    screen_.printLine("Redo from start");
    holdPicture();
  }
}

void Console::editLine(LineEditor& editor, LineEcho& echo) {
  for (;;) {
    std::string key = nextLineKey(editor, echo);
    const EditKey action = classifyEditKey(key);
    switch (action) {
      case EditKey::Type:
        typeGroup(editor, std::move(key));
        break;
      case EditKey::Enter:
        editor.edit(action);
        return;
      case EditKey::Break: {
        editor.edit(action);
        const std::size_t end = editor.line().size();
        const ScreenPosition at = echo.cursorAt(end, end);
        screen_.placeCursor(at.row, at.column);
        handleBreak();
      }
      case EditKey::Ignore:
        break;
      case EditKey::Refuse:
        ringBell();
        break;
      default:
        if (!editor.edit(action)) ringBell();
        break;
    }
    echo.draw(editor.line());
    holdPicture();
  }
}

void Console::typeGroup(LineEditor& editor, std::string first) {
  // Characters that are waiting one behind the other (a paste, fast typing) go in as one group.
  std::string group = std::move(first);
  for (;;) {
    if (group.size() == LineEditor::maxGroup) break;
    if (typeAhead_.empty()) takeKeyEvents();
    if (typeAhead_.empty() || classifyEditKey(typeAhead_.front()) != EditKey::Type) break;
    group += typeAhead_.take();
  }
  if (!editor.type(group)) ringBell();
}

std::string Console::nextLineKey(const LineEditor& editor, LineEcho& echo) {
  for (;;) {
    if (typeAhead_.empty()) takeKeyEvents();
    if (!typeAhead_.empty()) return typeAhead_.take();
    const ScreenPosition at = echo.cursorAt(editor.cursorIndex(), editor.line().size());
    // A break takes effect once the editor has to wait for a key.
    if (breakNoted_) {
      screen_.placeCursor(at.row, at.column);
      handleBreak();
    }
    // Nothing more to do until the next key: show the line with its cursor. Past the end of a
    // full row, the cursor is shown on the row's last character, where the row is not left yet.
    // A wake-up that brought no key (a key's release) leaves the cursor as it is, and nothing
    // goes out again.
    const CursorState cursor{true,
                             editor.insertMode() ? CursorShape::HalfBlock : CursorShape::Underline,
                             at.row, std::min(at.column, screenColumns)};
    if (cursor != cursor_) {
      cursor_ = cursor;
      holdPicture();
    }
    waitForHost(std::nullopt);
  }
}

void Console::finishLine(const LineEditor& editor, LineEcho& echo) {
  // The cursor leaves the line from the row it stood on when Enter came.
  const ScreenPosition enterAt = echo.cursorAt(editor.cursorIndex(), editor.line().size());
  cursor_.visible = false;
  screen_.placeCursor(enterAt.row, 1);
  screen_.lineEnd();
  holdPicture();
}

void Console::handleBreak() {
  takeKeyEvents();
  typeAhead_.clear();
  cursor_.visible = false;
  writeSystemText("*Break*");
  screen_.lineEnd();
  writeSystemText("Hit any key to return to system");
  holdPicture();
  takeKeyEvents();
  typeAhead_.clear();
  waitForKey();
  screen_.lineEnd();
  holdPicture();
  endProgram(0);
}

void Console::writeSystemText(std::string_view text) {
  // The system's own messages come in its plain colour, not in the program's current one.
  const int programColor = screen_.currentColor();
  screen_.setColor(7);
  for (char character : text) screen_.writeChar(static_cast<std::uint8_t>(character));
  screen_.setColor(programColor);
}

}  // namespace rt
