// The console's line input: the edited line, its echo, the field taken from it, and the break.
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
    present();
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
        const ScreenPosition end = echo.place(editor.line().size());
        screen_.moveCursor(end.row, end.column);
        handleBreak();
      }
      case EditKey::Ignore:
        break;
      case EditKey::Refuse:
        host_.ringBell();
        break;
      default:
        if (!editor.edit(action)) host_.ringBell();
        break;
    }
    echo.draw(editor.line());
  }
}

void Console::typeGroup(LineEditor& editor, std::string first) {
  // Characters that are waiting one behind the other (a paste, fast typing) go in as one group.
  std::string group = std::move(first);
  for (;;) {
    if (group.size() == LineEditor::maxGroup) break;
    if (typeAhead_.empty()) takeKeyEvents();
    if (typeAhead_.empty() || classifyEditKey(typeAhead_.front()) != EditKey::Type) break;
    group += typeAhead_.front();
    typeAhead_.pop_front();
  }
  if (!editor.type(group)) host_.ringBell();
}

std::string Console::nextLineKey(const LineEditor& editor, LineEcho& echo) {
  for (;;) {
    if (typeAhead_.empty()) takeKeyEvents();
    // A break takes effect once the editor has to wait for a key.
    if (breakNoted_ && typeAhead_.empty()) {
      const ScreenPosition at = echo.place(editor.cursorIndex());
      screen_.moveCursor(at.row, at.column);
      handleBreak();
    }
    if (!typeAhead_.empty()) {
      std::string key = std::move(typeAhead_.front());
      typeAhead_.pop_front();
      return key;
    }
    // Nothing more to do until the next key: show the line with its cursor.
    const ScreenPosition at = echo.place(editor.cursorIndex());
    cursor_ =
        CursorState{true, editor.insertMode() ? CursorShape::HalfBlock : CursorShape::Underline,
                    at.row, at.column};
    present();
    host_.waitForInput(std::nullopt);
  }
}

void Console::finishLine(const LineEditor& editor, LineEcho& echo) {
  // The cursor leaves the line from the row it stood on when Enter came.
  const ScreenPosition enterAt = echo.place(editor.cursorIndex());
  cursor_.visible = false;
  screen_.moveCursor(enterAt.row, 1);
  screen_.lineEnd();
  present();
}

void Console::handleBreak() {
  takeKeyEvents();
  typeAhead_.clear();
  cursor_.visible = false;
  writeSystemText("*Break*");
  screen_.lineEnd();
  writeSystemText("Hit any key to return to system");
  present();
  takeKeyEvents();
  typeAhead_.clear();
  waitForKey();
  screen_.lineEnd();
  present();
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
