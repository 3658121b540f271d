// Random key strings through the line editor, first on its own, checking each edit against its
// rules, then through the console's line input on the simulated host, checking what the screen
// shows. Key strings come raw, or from terminal bytes through the key decoder.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console.h"
#include "key_codes.h"
#include "key_decoder.h"
#include "line_editor.h"
#include "support/simulated_host.h"

namespace {

// Aborting, unlike an assert, still works in a build with NDEBUG, and libFuzzer reports the abort
// as a crash and keeps the input.
void check(bool condition) {
  if (!condition) std::abort();
}

// One decoder serves the whole input, so an escape sequence cut at the end of one chunk can be
// completed by a later one. Raw strings bypass it and may be empty or up to three arbitrary bytes.
std::vector<std::string> keysFrom(FuzzedDataProvider& input) {
  std::vector<std::string> keys;
  rt::KeyDecoder decoder;
  while (input.remaining_bytes() > 0) {
    if (input.ConsumeBool()) {
      keys.push_back(input.ConsumeRandomLengthString(3));
      continue;
    }
    std::vector<rt::KeyEvent> events;
    decoder.decode(input.ConsumeRandomLengthString(12), events);
    for (rt::KeyEvent& event : events) {
      if (!event.keys.empty()) keys.push_back(std::move(event.keys));
    }
  }
  return keys;
}

struct Snapshot {
  std::string line;
  std::size_t cursor;
  bool insertMode;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const rt::LineEditor& editor) {
  return Snapshot{editor.line(), editor.cursorIndex(), editor.insertMode()};
}

// The rules for each action hold whether or not the editor accepted it: a refused Home passes only
// if the cursor was already at 0. A refusal must keep the line and cursor, but insert mode is not
// compared, since a refused Left must still end it.
void checkEdit(rt::EditKey action, const Snapshot& before, const rt::LineEditor& editor,
               bool accepted) {
  using rt::EditKey;
  const Snapshot after = snapshot(editor);
  check(after.line.size() <= rt::LineEditor::maxLength && after.cursor <= after.line.size());
  if (!accepted) check(after.line == before.line && after.cursor == before.cursor);
  if (action == EditKey::Home) check(after.cursor == 0);
  if (action == EditKey::End) check(after.cursor == after.line.size());
  if (action == EditKey::ClearLine) check(after.line.empty() && after.cursor == 0);
  // With "abcd" and the cursor at 2, "ab" must remain.
  if (action == EditKey::DeleteToEnd) check(after.line == before.line.substr(0, before.cursor));
  if (action == EditKey::ToggleInsert) check(after.insertMode != before.insertMode);
  if (action == EditKey::Left || action == EditKey::Enter || action == EditKey::InsertOff) {
    check(!after.insertMode);
  }
}

// Runs of typed characters are gathered and handed to type() as one group. Any other key, even an
// ignored one, flushes the group first, so edits happen in key order.
void editAlone(const std::vector<std::string>& keys) {
  rt::LineEditor editor;
  std::string group;
  const auto typeGroup = [&] {
    if (group.empty()) return;
    const Snapshot before = snapshot(editor);
    const bool accepted = editor.type(group);
    checkEdit(rt::EditKey::Type, before, editor, accepted);
    if (accepted) check(editor.cursorIndex() == before.cursor + group.size());
    // Only insert mode fixes the growth of the line; otherwise typed characters may replace old
    // ones.
    if (accepted && before.insertMode)
      check(editor.line().size() == before.line.size() + group.size());
    group.clear();
  };
  for (const std::string& key : keys) {
    const rt::EditKey action = rt::classifyEditKey(key);
    if (action == rt::EditKey::Type) {
      // The group must grow by one character at a time, or it could step over maxGroup and miss
      // the equality test below.
      check(key.size() == 1);
      group += key;
      if (group.size() == rt::LineEditor::maxGroup) typeGroup();
      continue;
    }
    typeGroup();
    if (action == rt::EditKey::Ignore || action == rt::EditKey::Refuse) continue;
    const Snapshot before = snapshot(editor);
    const bool accepted = editor.edit(action);
    checkEdit(action, before, editor, accepted);
  }
  typeGroup();
}

void editOnTheConsole(const std::vector<std::string>& keys) {
  rt::SimulatedHost host;
  rt::Console console(host);
  double at = 0;
  for (std::size_t i = 0; i < keys.size() && i < 300; ++i) {
    host.keyAt(at, keys[i]);
    // Key 0 comes at 0, keys 1 to 3 at 0.01, keys 4 to 6 at 0.02.
    if (i % 3 == 0) at += 0.01;  // some keys typed together, some one after the other
  }
  host.keyAt(at + 0.01, rt::keys::enter);
  host.keyAt(at + 0.02, "x");
  try {
    const std::string field = console.readLine("");
    check(field.size() <= rt::LineEditor::maxLength);
  } catch (const rt::ProgramEnded& ended) {
    check(ended.status == 0);  // Ctrl-C: the break
  } catch (const rt::ScriptRanOut&) {
    // "Redo from start" waits for another line.
  }
  // Reached after a finished line and after either caught exception, so the screen is checked in
  // all three cases.
  for (const rt::SimulatedHost::Frame& frame : host.frames()) {
    if (!frame.cursor.visible) continue;
    check(frame.cursor.row >= 1 && frame.cursor.row <= rt::screenRows);
    check(frame.cursor.column >= 1 && frame.cursor.column <= rt::screenColumns);
  }
  check(console.cursorRow() >= 1 && console.cursorRow() <= rt::screenRows);
  // The column may be one past the last here, but not for a cursor visible in a frame.
  check(console.cursorColumn() >= 1 && console.cursorColumn() <= rt::screenColumns + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // This uses up the input, so both passes below replay the same keys.
  const std::vector<std::string> keys = keysFrom(input);
  editAlone(keys);
  editOnTheConsole(keys);
  return 0;
}
