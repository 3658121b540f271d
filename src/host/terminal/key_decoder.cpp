#include "key_decoder.h"

#include "cp437.h"
#include "csi_parameters.h"
#include "kitty_keys.h"
#include "pc_keys.h"

namespace rt {

namespace {

constexpr char esc = '\x1b';
// Long enough for a kitty key report with several characters of associated text.
constexpr std::size_t maxSequenceLength = 256;
constexpr std::size_t notAReply = static_cast<std::size_t>(-1);

KeyEvent keyDown(std::string keys) { return KeyEvent{KeyEvent::Kind::KeyDown, std::move(keys)}; }

// A byte that stands for itself, with the two that a terminal sends differently from a PC.
std::string plainByteKey(unsigned char byte) {
  if (byte == 0) return keys::ctrl2;        // Ctrl-Space / Ctrl-@ is the PC's Ctrl-2
  if (byte == 127) return keys::backspace;  // Backspace
  return std::string(1, static_cast<char>(byte));
}

std::string tildeKey(int code, Modifiers modifiers) {
  switch (code) {
    case 1:
    case 7:
      return navigationKey(NavigationKey::Home, modifiers);
    case 4:
    case 8:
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
  // F1-F5 as 11~-15~, then F6-F10 as 17~-21~ and F11, F12 as 23~, 24~.
  if (code >= 11 && code <= 15) return functionKey(code - 10, modifiers);
  if (code >= 17 && code <= 21) return functionKey(code - 11, modifiers);
  if (code == 23 || code == 24) return functionKey(code - 12, modifiers);
  return {};
}

// The keys whose sequences end in a letter, in both the CSI and the SS3 form.
bool letterKey(char final, Modifiers modifiers, std::string& key) {
  switch (final) {
    case 'A':
      key = navigationKey(NavigationKey::Up, modifiers);
      return true;
    case 'B':
      key = navigationKey(NavigationKey::Down, modifiers);
      return true;
    case 'C':
      key = navigationKey(NavigationKey::Right, modifiers);
      return true;
    case 'D':
      key = navigationKey(NavigationKey::Left, modifiers);
      return true;
    case 'H':
      key = navigationKey(NavigationKey::Home, modifiers);
      return true;
    case 'F':
      key = navigationKey(NavigationKey::End, modifiers);
      return true;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      key = functionKey(final - 'P' + 1, modifiers);
      return true;
    default:
      return false;
  }
}

}  // namespace

void KeyDecoder::decode(std::string_view bytes, std::vector<KeyEvent>& events) {
  std::string data = std::move(pending_);
  pending_.clear();
  data.append(bytes);
  std::size_t at = 0;
  while (at < data.size()) {
    const auto byte = static_cast<unsigned char>(data[at]);
    std::size_t used = 1;
    if (byte == esc) {
      used = decodeEscape(data, at, events);
    } else if (byte >= 0x80) {
      used = decodeUtf8(data, at, events);
    } else {
      events.push_back(keyDown(plainByteKey(byte)));
    }
    if (used == 0) {  // cut off: the rest comes with the next read
      pending_ = data.substr(at);
      return;
    }
    at += used;
  }
}

std::size_t KeyDecoder::decodeEscape(std::string_view data, std::size_t at,
                                     std::vector<KeyEvent>& events) {
  const std::size_t left = data.size() - at;
  if (left == 1) {
    events.push_back(keyDown(std::string(1, esc)));
    return 1;
  }
  const char next = data[at + 1];
  if (next == '[' && left > 2) {
    Sequence sequence;
    std::size_t end = at + 2;
    while (end < data.size() && static_cast<unsigned char>(data[end]) >= 0x20 &&
           static_cast<unsigned char>(data[end]) <= 0x3F) {
      ++end;
    }
    if (end - at > maxSequenceLength) {  // no key is that long: drop it rather than wait on
      events.push_back(keyDown({}));
      return end - at;
    }
    if (end == data.size()) return 0;
    sequence.parameters = data.substr(at + 2, end - at - 2);
    sequence.final = data[end];
    sequence.length = end + 1 - at;
    decodeCsi(sequence, events);
    return sequence.length;
  }
  if (next == 'P') {
    if (const std::size_t used = decodeStatusReport(data, at); used != notAReply) return used;
  }
  if (next == 'O' && left > 2) {
    decodeSs3(data[at + 2], events);
    return 3;
  }
  if (next == esc) {
    // Alt with Esc or with an escape sequence: the PC keyboard has no code for any of them.
    std::vector<KeyEvent> inner;
    const std::size_t used = decodeEscape(data, at + 1, inner);
    if (used == 0) return 0;
    events.push_back(keyDown({}));
    return used + 1;
  }
  const auto byte = static_cast<unsigned char>(next);
  if (byte >= 0x80) {  // Alt with a non-ASCII character: no code
    std::vector<KeyEvent> inner;
    const std::size_t used = decodeUtf8(data, at + 1, inner);
    if (used == 0) return 0;
    events.push_back(keyDown({}));
    return used + 1;
  }
  events.push_back(keyDown(altCharacterKey(next)));
  return 2;
}

std::size_t KeyDecoder::decodeUtf8(std::string_view data, std::size_t at,
                                   std::vector<KeyEvent>& events) {
  const auto lead = static_cast<unsigned char>(data[at]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length == 1 || lead >= 0xF8) {  // a stray continuation byte or no UTF-8 at all
    events.push_back(keyDown({}));
    return 1;
  }
  char32_t character = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    // Cut off so far: the rest comes with the next read. A byte that cannot continue the
    // character ends the wait at once.
    if (at + i == data.size()) return 0;
    const auto byte = static_cast<unsigned char>(data[at + i]);
    if ((byte & 0xC0) != 0x80) {  // broken sequence: drop the lead byte, decode on from here
      events.push_back(keyDown({}));
      return i;
    }
    character = (character << 6) | (byte & 0x3F);
  }
  const auto code = unicodeToCp437(character);
  events.push_back(keyDown(code ? std::string(1, static_cast<char>(*code)) : std::string{}));
  return length;
}

void KeyDecoder::decodeCsi(const Sequence& sequence, std::vector<KeyEvent>& events) {
  const std::string_view parameters = sequence.parameters;
  if (!parameters.empty() && (parameters[0] == '?' || parameters[0] == '>' ||
                              parameters[0] == '<' || parameters[0] == '=')) {
    noteReply(parameters[0], sequence.final);
    return;
  }
  if (sequence.final == '~' && (parameters == "200" || parameters == "201")) return;
  const CsiParameters parsed(parameters);
  if (sequence.final == 'u') {
    decodeKittyKey(parsed, events);
    return;
  }
  if (sequence.final == 'R' && noteCursorPosition(parameters)) return;
  // The legacy-shaped forms of the kitty keyboard protocol carry an event type too.
  if (keyAction(parsed) == KeyAction::Release) return;
  const Modifiers modifiers = modifiersFromParameter(parsed.number(1, 0, 1));
  std::string key;
  if (sequence.final == '~') {
    key = tildeKey(parsed.number(0, 0, 1), modifiers);
  } else if (sequence.final == 'Z') {
    key = keys::shiftTab;
  } else {
    letterKey(sequence.final, modifiers, key);
  }
  events.push_back(keyDown(std::move(key)));
}

void KeyDecoder::noteReply(char leader, char final) {
  // Replies to the terminal queries; never keys. kitty keyboard protocol: a flags reply counts
  // only when it comes before the device attributes, which every terminal answers.
  if (leader != '?') return;
  if (final == 'c') deviceAttributesReplied_ = true;
  if (final == 'u' && !deviceAttributesReplied_) kittyFlagsReplied_ = true;
}

// Returns the bytes the report takes, 0 when it is cut off, notAReply for ESC P as Alt-P.
std::size_t KeyDecoder::decodeStatusReport(std::string_view data, std::size_t at) {
  const StatusReportMatch match = matchStatusReport(data.substr(at), maxSequenceLength);
  switch (match.kind) {
    case StatusReportMatch::Kind::NotAReport:
      return notAReply;
    case StatusReportMatch::Kind::CutOff:
      return cursorStyleAwaited_ ? 0 : notAReply;
    case StatusReportMatch::Kind::Report:
      break;
  }
  if (const std::optional<int> style = cursorStyleIn(match.text)) cursorStyle_ = style;
  return match.length;
}

bool KeyDecoder::noteCursorPosition(std::string_view parameters) {
  const std::optional<CursorPosition> position = cursorPositionIn(parameters);
  // No key sends a row above 1; a late report is dropped all the same.
  if (!position || (position->row < 2 && !cursorPositionAwaited_)) return false;
  if (cursorPositionAwaited_) cursorPosition_ = position;
  cursorPositionAwaited_ = false;
  return true;
}

void KeyDecoder::decodeSs3(char final, std::vector<KeyEvent>& events) {
  std::string key;
  if (!letterKey(final, Modifiers{}, key)) {
    // Keypad Enter, and the keypad's characters in application mode.
    static constexpr std::string_view keypad = "*+,-./0123456789";
    if (final == 'M') key = keys::enter;
    if (final >= 'j' && final <= 'y') key.assign(1, keypad[static_cast<std::size_t>(final - 'j')]);
  }
  events.push_back(keyDown(std::move(key)));
}

}  // namespace rt
