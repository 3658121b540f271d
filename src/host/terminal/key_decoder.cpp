#include "key_decoder.h"

#include "csi_parameters.h"
#include "escape_sequences.h"
#include "kitty_keys.h"
#include "legacy_keys.h"
#include "pc_keys.h"

namespace rt {

namespace {

constexpr unsigned char escByte = 0x1b;

bool isParameterByte(unsigned char byte) { return byte >= 0x30 && byte <= 0x3F; }
bool isIntermediateByte(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }
bool isFinalByte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool isContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }
bool isPrivateLeader(char byte) { return byte >= '<' && byte <= '?'; }
bool isDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A byte that stands for itself, with the two that a terminal sends differently from a PC.
std::string plainByteKey(unsigned char byte) {
  if (byte == 0) return keys::ctrl2;        // Ctrl-Space / Ctrl-@ is the PC's Ctrl-2
  if (byte == 127) return keys::backspace;  // Backspace
  return std::string(1, static_cast<char>(byte));
}

// The bytes of a UTF-8 character this lead byte begins; 0 for a byte that begins none (a
// continuation byte, an overlong lead, or one past U+10FFFF).
int utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

void keyDown(std::string key, std::vector<KeyEvent>& events) {
  events.push_back(keyDownEvent(std::move(key)));
}

bool isValidCharacter(char32_t character, int length) {
  const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;  // else overlong
  const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
  return character >= least && character <= 0x10FFFF && !surrogate;
}

}  // namespace

KeyDecoder::KeyDecoder() : controlString_(maxSequenceLength) {
  sequence_.reserve(maxSequenceLength);
}

void KeyDecoder::decode(std::string_view bytes, std::vector<KeyEvent>& events) {
  for (const char byte : bytes) feed(static_cast<unsigned char>(byte), events);
  if (!kittyProtocol_) {
    finishRead(events);
  } else if (state_ == State::Escape) {
    // The protocol sends the Esc key as `CSI 27 u`, but a bare ESC still comes from whatever
    // writes to the terminal besides the keyboard: the Esc key at once, as without the protocol,
    // since no key may wait for a byte that may never come.
    state_ = State::Ground;
    keyDown(keys::escape, events);
  }
}

void KeyDecoder::feed(unsigned char byte, std::vector<KeyEvent>& events) {
  // A byte that breaks off a sequence or a character is decoded again, from the ground state;
  // so are the bytes after an ESC P that turned out to be no control string.
  while (!step(byte, events)) {
  }
  drainReplay(events);
}

void KeyDecoder::drainReplay(std::vector<KeyEvent>& events) {
  while (!replay_.empty()) {
    const auto next = static_cast<unsigned char>(replay_.front());
    replay_.erase(0, 1);
    while (!step(next, events)) {
    }
  }
}

std::size_t KeyDecoder::pendingBytes() const {
  const std::size_t prefix = alt_ ? 1 : 0;
  switch (state_) {
    case State::Escape:
      return 1;
    case State::EscapeEscape:
      return 2;
    case State::Sequence:
      return prefix + 2 + sequence_.size();
    case State::LinuxFunctionKey:
      return prefix + 3;
    case State::Utf8:
      return prefix + static_cast<std::size_t>(utf8Seen_);
    case State::ControlString:
      return esc::deviceControlString.size() + controlString_.held().size();
    case State::Ground:
    case State::DroppingSequence:  // nothing of it is kept
      break;
  }
  return 0;
}

// Takes one byte; false when the byte broke off what came before it and must be decoded again.
bool KeyDecoder::step(unsigned char byte, std::vector<KeyEvent>& events) {
  switch (state_) {
    case State::Ground:
      if (byte == escByte) {
        state_ = State::Escape;
      } else if (byte >= 0x80) {
        startUtf8(byte, false, events);
      } else {
        keyDown(plainByteKey(byte), events);
      }
      return true;
    case State::Escape:
      if (byte == '[' || byte == 'O') {
        startSequence(static_cast<char>(byte), false);
      } else if (byte == 'P') {
        state_ = State::ControlString;
        controlString_.start();
      } else if (byte == escByte) {
        state_ = State::EscapeEscape;
      } else if (byte >= 0x80) {
        startUtf8(byte, true, events);
      } else {
        state_ = State::Ground;
        keyDown(escapePrefixedKey(static_cast<char>(byte)), events);
      }
      return true;
    case State::EscapeEscape:
      if (byte == '[' || byte == 'O') {
        startSequence(static_cast<char>(byte), true);
        return true;
      }
      state_ = State::Ground;
      keyDown({}, events);  // Alt with Esc: the PC keyboard has no code for it
      return false;
    case State::Sequence:
      return stepSequence(byte, events);
    case State::LinuxFunctionKey:
      state_ = State::Ground;
      keyDown(isFinalByte(byte) ? linuxConsoleKey(static_cast<char>(byte), alt_) : "", events);
      return isFinalByte(byte);
    case State::DroppingSequence:
      if (isParameterByte(byte) || isIntermediateByte(byte)) return true;
      state_ = State::Ground;
      return isFinalByte(byte);
    case State::Utf8:
      return stepUtf8(byte, events);
    case State::ControlString:
      stepControlString(byte, events);
      return true;
  }
  return true;
}

// ESC P and what follows it: the terminal's answer to the request for its cursor style, or a
// string not asked for. What breaks one off is decoded afresh, and an ESC P that is no string at
// all is Alt-P.
void KeyDecoder::stepControlString(unsigned char byte, std::vector<KeyEvent>& events) {
  switch (controlString_.feed(byte)) {
    case DeviceControlString::Step::GoesOn:
      return;
    case DeviceControlString::Step::Over:
      if (const std::optional<int> style = controlString_.cursorStyle()) cursorStyle_ = style;
      state_ = State::Ground;
      return;
    case DeviceControlString::Step::BrokenOff:
      state_ = State::Ground;
      replay_.insert(0, controlString_.bytesAgain());
      return;
    case DeviceControlString::Step::NotAString:
      abandonControlString(events);
      return;
  }
}

void KeyDecoder::abandonControlString(std::vector<KeyEvent>& events) {
  state_ = State::Ground;
  keyDown(escapePrefixedKey('P'), events);
  replay_.insert(0, controlString_.held());
}

void KeyDecoder::startSequence(char introducer, bool alt) {
  state_ = State::Sequence;
  introducer_ = introducer;
  alt_ = alt;
  sequence_.clear();
}

bool KeyDecoder::stepSequence(unsigned char byte, std::vector<KeyEvent>& events) {
  if (introducer_ == '[' && sequence_.empty() && byte == '[') {
    state_ = State::LinuxFunctionKey;
    return true;
  }
  // rxvt ends its shifted keys in `$`, an intermediate byte elsewhere.
  const bool rxvtFinal = byte == '$' && introducer_ == '[' && isDigits(sequence_);
  if (isFinalByte(byte) || rxvtFinal) {
    finishSequence(static_cast<char>(byte), events);
    return true;
  }
  if (isParameterByte(byte) || isIntermediateByte(byte)) {
    if (sequence_.size() == maxSequenceLength) {  // no key is that long: dropped, not held
      state_ = State::DroppingSequence;
      keyDown({}, events);
      return true;
    }
    sequence_.push_back(static_cast<char>(byte));
    return true;
  }
  state_ = State::Ground;
  keyDown({}, events);
  return false;
}

void KeyDecoder::finishSequence(char final, std::vector<KeyEvent>& events) {
  state_ = State::Ground;
  const std::string_view bytes = sequence_;
  std::size_t split = 0;
  while (split < bytes.size() && isParameterByte(static_cast<unsigned char>(bytes[split]))) ++split;
  const std::string_view parameters = bytes.substr(0, split);
  const std::string_view intermediates = bytes.substr(split);
  const CsiParameters parsed(parameters);
  if (introducer_ == 'O') {
    keyDown(intermediates.empty() ? ss3Key(parsed, final, alt_) : "", events);
    return;
  }
  if (!parameters.empty() && isPrivateLeader(parameters[0])) {
    // Replies to the queries are never keys; an ESC before one was an Esc key of its own.
    if (intermediates.empty()) noteReply(parameters[0], final);
    if (alt_ && !kittyProtocol_) keyDown(keys::escape, events);
    return;
  }
  if (!intermediates.empty()) {
    keyDown({}, events);
    return;
  }
  if (final == '~' && (parameters == "200" || parameters == "201")) return;  // paste markers
  if (final == 'R' && noteCursorPosition(parameters)) return;
  if (final == 'u') {
    if (alt_) {
      keyDown({}, events);
    } else {
      decodeKittyKey(parsed, events);
    }
    return;
  }
  // The legacy-shaped forms of the kitty keyboard protocol carry an event type too.
  if (keyAction(parsed) == KeyAction::Release) return;
  keyDown(csiKey(parsed, final, alt_, kittyProtocol_), events);
}

void KeyDecoder::startUtf8(unsigned char lead, bool alt, std::vector<KeyEvent>& events) {
  const int length = utf8Length(lead);
  if (length == 0) {
    state_ = State::Ground;
    keyDown({}, events);
    return;
  }
  state_ = State::Utf8;
  alt_ = alt;
  utf8Length_ = length;
  utf8Seen_ = 1;
  character_ = lead & (0x7F >> length);
}

bool KeyDecoder::stepUtf8(unsigned char byte, std::vector<KeyEvent>& events) {
  if (!isContinuationByte(byte)) {  // broken off: what came of the character is dropped
    state_ = State::Ground;
    keyDown({}, events);
    return false;
  }
  character_ = (character_ << 6) | (byte & 0x3F);
  if (++utf8Seen_ < utf8Length_) return true;
  state_ = State::Ground;
  // Alt with a character outside ASCII has no code.
  const bool typed = !alt_ && isValidCharacter(character_, utf8Length_);
  keyDown(typed ? characterKey(character_) : "", events);
  return true;
}

// The end of a read without the kitty keyboard protocol: a lone ESC is the Esc key.
void KeyDecoder::finishRead(std::vector<KeyEvent>& events) {
  // A control string cut off between two reads waits for its rest when it may be the cursor
  // style report: while that is awaited, and at any time once it has gone past the validity
  // digit, which no key typed after Alt-P gives in the same read (a report cut short is then
  // dropped as with the kitty keyboard protocol, at the first byte that cannot belong to it).
  // Else ESC P was Alt-P, and what came after it is typed.
  while (state_ == State::ControlString && !controlString_.mayBeTheReport(cursorStyleAwaited_)) {
    abandonControlString(events);
    drainReplay(events);
  }
  switch (state_) {
    case State::Escape:
      keyDown(keys::escape, events);
      break;
    case State::EscapeEscape:
      keyDown({}, events);  // Alt with Esc
      break;
    case State::Sequence:
      if (!sequence_.empty()) return;  // cut off inside its parameters: the rest comes next
      // ESC [ and ESC O are Alt with those keys.
      keyDown(alt_ ? "" : escapePrefixedKey(introducer_), events);
      break;
    default:
      return;
  }
  state_ = State::Ground;
}

bool KeyDecoder::noteCursorPosition(std::string_view parameters) {
  const std::optional<CursorPosition> position = cursorPositionIn(parameters);
  // No key sends a row above 1; a late report is dropped all the same.
  if (!position || (position->row < 2 && !cursorPositionAwaited_)) return false;
  if (cursorPositionAwaited_) cursorPosition_ = position;
  cursorPositionAwaited_ = false;
  return true;
}

void KeyDecoder::noteReply(char leader, char final) {
  // Replies to the terminal queries; never keys. kitty keyboard protocol: a flags reply counts
  // only when it comes before the device attributes, which every terminal answers.
  if (leader != '?') return;
  if (final == 'c') deviceAttributesReplied_ = true;
  if (final == 'u' && !deviceAttributesReplied_) kittyFlagsReplied_ = true;
}

}  // namespace rt
