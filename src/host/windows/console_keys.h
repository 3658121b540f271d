// Turns the Windows console's key records into the PC keyboard's key-downs: a character key is
// its code page 437 character, an extended key code 0 and its scan code, a modifier or lock key
// alone a key-down that types nothing, a key-up nothing at all, Ctrl+Pause a break. Pure code, no
// system header, so that it is tested on every platform.
#pragma once

#include <cstdint>
#include <vector>

#include "host.h"

namespace rt {

// The fields of a KEY_EVENT_RECORD, as the console reports them.
struct ConsoleKeyRecord {
  bool keyDown = true;
  std::uint16_t repeatCount = 1;
  std::uint16_t virtualKey = 0;
  std::uint16_t scanCode = 0;
  char16_t character = 0;  // one UTF-16 unit, 0 for none
  std::uint32_t controlKeyState = 0;
};

// The Win32 values the decoding depends on. The host checks them against the system's header.
namespace win32 {
// dwControlKeyState bits.
inline constexpr std::uint32_t rightAltPressed = 0x0001;
inline constexpr std::uint32_t leftAltPressed = 0x0002;
inline constexpr std::uint32_t rightCtrlPressed = 0x0004;
inline constexpr std::uint32_t leftCtrlPressed = 0x0008;
inline constexpr std::uint32_t shiftPressed = 0x0010;
inline constexpr std::uint32_t enhancedKey = 0x0100;
// Virtual-key codes.
inline constexpr std::uint16_t vkCancel = 0x03;  // Ctrl+Pause, which is Ctrl-Break
inline constexpr std::uint16_t vkTab = 0x09;
inline constexpr std::uint16_t vkShift = 0x10;
inline constexpr std::uint16_t vkControl = 0x11;
inline constexpr std::uint16_t vkMenu = 0x12;  // Alt
inline constexpr std::uint16_t vkCapital = 0x14;
inline constexpr std::uint16_t vkPrior = 0x21;  // PgUp; PgDn, End, Home, the arrows follow
inline constexpr std::uint16_t vkSnapshot = 0x2C;
inline constexpr std::uint16_t vkInsert = 0x2D;
inline constexpr std::uint16_t vkDelete = 0x2E;
inline constexpr std::uint16_t vkNumpad0 = 0x60;  // the keypad's digits with Num Lock: to 0x69
inline constexpr std::uint16_t vkF1 = 0x70;       // F1 to F12: 0x70 to 0x7B
inline constexpr std::uint16_t vkNumLock = 0x90;
inline constexpr std::uint16_t vkScroll = 0x91;
inline constexpr std::uint16_t vkLeftShift = 0xA0;  // left and right Shift, Ctrl, Alt: 0xA0 to 0xA5
inline constexpr std::uint16_t vkRightMenu = 0xA5;
inline constexpr std::uint16_t vkOemMinus = 0xBD;
}  // namespace win32

// Decodes the records of one console in the order it gives them. It keeps what one record alone
// cannot tell: whether Alt is composing a character on the numeric keypad, and which breaks the
// console has reported twice.
class ConsoleKeyDecoder {
 public:
  // Appends the key-downs the record stands for: none for a key-up, `repeatCount` for a key held
  // down (at least one). Ctrl+Pause (VK_CANCEL) is a break instead of a key-down.
  void decode(const ConsoleKeyRecord& record, std::vector<KeyEvent>& events);
  // Appends the breaks that `count` Ctrl-Break events of the console's control handler stand
  // for. Some consoles raise the event for Ctrl+Pause, some put a VK_CANCEL key-down into the
  // input, some may do both: an event and a VK_CANCEL key-down with no other key-down between
  // them are one press, and one break.
  void controlBreaks(int count, std::vector<KeyEvent>& events);

 private:
  void keyDown(const ConsoleKeyRecord& record, std::vector<KeyEvent>& events);
  void keyUp(const ConsoleKeyRecord& record, std::vector<KeyEvent>& events);
  static void takeBreak(int& otherUnpaired, int& ownUnpaired, std::vector<KeyEvent>& events);

  // Keypad digits went down while Alt was held: the Alt key-up's character is their entry.
  bool altKeypadEntry_ = false;
  // Breaks taken from one source that the other may still report for the same press.
  int keyBreaksUnpaired_ = 0;
  int eventBreaksUnpaired_ = 0;
};

}  // namespace rt
