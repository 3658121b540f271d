#include "legacy_keys.h"

#include <optional>
#include <string_view>

namespace rt {

namespace {

// The keys numbered in `CSI n ~` and rxvt's `CSI n $`, `CSI n ^`, `CSI n @`.
std::string numberedKey(int code, Modifiers modifiers) {
  switch (code) {
    case 1:  // Home; a VT220 keyboard's Find, which the PC does not have
    case 7:  // rxvt
      return navigationKey(NavigationKey::Home, modifiers);
    case 4:  // End; a VT220 keyboard's Select
    case 8:  // rxvt
      return navigationKey(NavigationKey::End, modifiers);
    case 2:
      return navigationKey(NavigationKey::Insert, modifiers);
    case 3:
      return navigationKey(NavigationKey::Delete, modifiers);
    case 5:
      return navigationKey(NavigationKey::PageUp, modifiers);
    case 6:
      return navigationKey(NavigationKey::PageDown, modifiers);
    default:
      break;
  }
  // F1-F5 as 11~-15~, then F6-F10 as 17~-21~ and F11, F12 as 23~, 24~. From 25~ on come F13 to
  // F20 and a VT220 keyboard's Help and Do, which the PC does not have.
  if (code >= 11 && code <= 15) return functionKey(code - 10, modifiers);
  if (code >= 17 && code <= 21) return functionKey(code - 11, modifiers);
  if (code == 23 || code == 24) return functionKey(code - 12, modifiers);
  return {};
}

// The keys whose sequences end in a capital letter, in both the CSI and the SS3 form.
std::optional<std::string> letterKey(char final, Modifiers modifiers) {
  switch (final) {
    case 'A':
      return navigationKey(NavigationKey::Up, modifiers);
    case 'B':
      return navigationKey(NavigationKey::Down, modifiers);
    case 'C':
      return navigationKey(NavigationKey::Right, modifiers);
    case 'D':
      return navigationKey(NavigationKey::Left, modifiers);
    case 'H':
      return navigationKey(NavigationKey::Home, modifiers);
    case 'F':
      return navigationKey(NavigationKey::End, modifiers);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return functionKey(final - 'P' + 1, modifiers);
    default:
      return std::nullopt;
  }
}

// st, with the keypad in its normal mode, sends its editing keys as the editing functions that
// they stand for, without parameters for the modifiers: Insert as set insert mode (`CSI 4 h`),
// Shift+Insert as reset it (`CSI 4 l`), Delete as delete character (`CSI P`), Shift+Delete as
// erase the line (`CSI 2 K`), Shift+End as erase to its end (`CSI K`), Shift+Home as erase the
// display (`CSI 2 J`) and Ctrl+End as erase to its end (`CSI J`); its Ctrl+Insert and
// Ctrl+Delete (insert and delete line, `CSI L`, `CSI M`) have no code on the PC, as unknown
// sequences have none. No other terminal sends these as keys.
std::optional<std::string> editingFunctionKey(const CsiParameters& parameters, char final, bool alt,
                                              bool kittyProtocol) {
  // The one parameter, -1 when there is none; st never sends a second.
  if (parameters.number(1, 0, -1) != -1) return std::nullopt;
  const int first = parameters.number(0, 0, -1);
  const bool bare = first == -1;
  const auto key = [alt](NavigationKey navigation, Modifiers pressed) {
    pressed.alt = alt;
    return navigationKey(navigation, pressed);
  };
  switch (final) {
    case 'h':
      if (first == 4) return key(NavigationKey::Insert, {});
      break;
    case 'l':
      if (first == 4) return key(NavigationKey::Insert, {.shift = true});
      break;
    case 'P':
      if (bare && !kittyProtocol) return key(NavigationKey::Delete, {});
      break;
    case 'K':
      if (bare) return key(NavigationKey::End, {.shift = true});
      if (first == 2) return key(NavigationKey::Delete, {.shift = true});
      break;
    case 'J':
      if (bare) return key(NavigationKey::End, {.ctrl = true});
      if (first == 2) return key(NavigationKey::Home, {.shift = true});
      break;
    default:
      break;
  }
  return std::nullopt;
}

// rxvt's arrows with a modifier end in the small letters a to d.
bool isRxvtArrow(char final) { return final >= 'a' && final <= 'd'; }
char capital(char letter) { return static_cast<char>(letter - 'a' + 'A'); }

}  // namespace

std::string csiKey(const CsiParameters& parameters, char final, bool alt, bool kittyProtocol) {
  Modifiers modifiers = modifiersFromParameter(parameters.number(1, 0, 1));
  modifiers.alt = modifiers.alt || alt;
  if (std::optional<std::string> key = editingFunctionKey(parameters, final, alt, kittyProtocol)) {
    return *key;
  }
  const int code = parameters.number(0, 0, 0);
  switch (final) {
    case '~':
      return numberedKey(code, modifiers);
    case '$':  // rxvt: Shift
      modifiers.shift = true;
      return numberedKey(code, modifiers);
    case '^':  // rxvt: Ctrl
      modifiers.ctrl = true;
      return numberedKey(code, modifiers);
    case '@':  // rxvt: Ctrl+Shift
      modifiers.ctrl = true;
      modifiers.shift = true;
      return numberedKey(code, modifiers);
    case 'Z':
      return modifiers.alt ? std::string{} : keys::shiftTab;
    default:
      break;
  }
  if (isRxvtArrow(final)) {  // rxvt: Shift
    modifiers.shift = true;
    final = capital(final);
  }
  return letterKey(final, modifiers).value_or(std::string{});
}

std::string ss3Key(const CsiParameters& parameters, char final, bool alt) {
  // The modifier is the second field (`SS3 1;2P`), or the only one in older forms (`SS3 2P`).
  const int modifier = parameters.number(1, 0, 0);
  Modifiers modifiers =
      modifiersFromParameter(modifier > 0 ? modifier : parameters.number(0, 0, 1));
  modifiers.alt = modifiers.alt || alt;
  if (isRxvtArrow(final)) {  // rxvt: Ctrl
    modifiers.ctrl = true;
    final = capital(final);
  }
  if (std::optional<std::string> key = letterKey(final, modifiers)) return *key;
  // Keypad Enter, and the keypad's characters in application mode.
  if (final == 'M') return modifiers.alt ? std::string{} : keys::enter;
  static constexpr std::string_view keypad = "*+,-./0123456789";
  if (final >= 'j' && final <= 'y' && !modifiers.alt && !modifiers.ctrl) {
    return std::string(1, keypad[static_cast<std::size_t>(final - 'j')]);
  }
  return {};
}

std::string linuxConsoleKey(char final, bool alt) {
  if (final < 'A' || final > 'E') return {};
  return functionKey(final - 'A' + 1, Modifiers{.alt = alt});
}

std::string escapePrefixedKey(char byte) {
  // The Linux console sends Shift-Tab as ESC Tab; the PC has no code for Alt-Tab anyway.
  if (byte == keycode::tab) return keys::shiftTab;
  return altCharacterKey(byte);
}

}  // namespace rt
