// Turns the Linux console's keyboard in medium-raw mode into the PC keyboard's key-downs. Every
// press and release arrives as a key code, which for the main block and the function keys is the
// PC scan code itself; the console's keymap says what a key types in the shift state of the
// moment. A character key is what the keymap gives, in code page 437; an extended key is code 0
// and its PC scan code with the Shift, Ctrl and Alt forms of the keyboard table; a modifier or
// lock key alone is a key-down that types nothing; a repeat is a key-down; a release is nothing
// but a change of the shift state; Ctrl+Pause is Ctrl-Break. The keys that switch consoles
// switch them, as the console would, and the lock keys change the console's lock flags. Pure: it
// is fed bytes and says what the console must do; the console's own file does it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"
#include "linux_keymap.h"
#include "pc_keys.h"
#include "terminal_replies.h"

namespace rt {

class LinuxKeyboard {
 public:
  // `lockFlags`: the console's lock flags as found (linuxkbd::ledCapsLock and the others).
  LinuxKeyboard(LinuxKeymap keymap, unsigned lockFlags);

  // Decodes the bytes of one read; a key code cut off between two reads waits for its rest.
  void decode(std::string_view bytes, std::vector<KeyEvent>& events);

  // The lock flags as the lock keys left them, and whether they changed since the last call.
  unsigned lockFlags() const { return lockFlags_; }
  bool takeLockChange();
  // The console's lock flags as found again, after someone else had the keyboard.
  void setLockFlags(unsigned flags) { lockFlags_ = flags; }
  // The console (1 and up) a key asked to be shown since the last call, if any.
  std::optional<int> takeConsoleSwitch();
  // Forgets which keys are held down: after a console switch or a stop their releases went to
  // someone else.
  void forgetHeldKeys();

  // The console answers a cursor position request among the key codes: `ESC [ row ; column R`.
  // While one is awaited, those bytes are the answer, not keys.
  void awaitCursorPosition();
  std::optional<CursorPosition> cursorPositionReplied() const { return cursorPosition_; }

 private:
  void feed(unsigned char byte, std::vector<KeyEvent>& events);
  bool feedReply(unsigned char byte, std::vector<KeyEvent>& events);
  void keyCode(int key, bool down, std::vector<KeyEvent>& events);
  void release(int key, std::vector<KeyEvent>& events);
  void press(int key, bool repeat, std::vector<KeyEvent>& events);
  bool pressModifierOrLock(int key, std::uint16_t symbol, bool repeat,
                           std::vector<KeyEvent>& events);
  void toggleLock(unsigned flag, bool on);
  std::optional<KeyEvent> physicalKey(int key, std::uint16_t symbol, Modifiers held) const;
  std::string altKey(int key) const;
  std::uint16_t symbolOf(int key, unsigned shift) const;
  unsigned shiftState() const;

  LinuxKeymap keymap_;
  unsigned lockFlags_;
  bool lockChanged_ = false;
  std::optional<int> consoleSwitch_;
  // How many keys hold each shift bit down, and which shift bit a held key holds (-1: none).
  std::array<int, linuxkbd::shiftBitCount> shiftHeld_{};
  std::array<int, linuxkbd::keyCount> heldShiftBit_{};
  std::array<bool, linuxkbd::keyCount> down_{};
  unsigned lockedShift_ = 0;  // shift bits the locking shift keys have switched on
  unsigned stickyShift_ = 0;  // shift bits that hold for the next key only
  // A character code typed with Alt and the keypad's digits, given when Alt goes up.
  std::optional<char32_t> composed_;
  // A key code above 127 comes as three bytes: 0 with the release bit, then two halves.
  std::string wide_;
  bool replyAwaited_ = false;
  std::string reply_;  // the bytes of an awaited reply so far
  std::optional<CursorPosition> cursorPosition_;
};

}  // namespace rt
