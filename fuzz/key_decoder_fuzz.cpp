// The key decoder under libFuzzer, with or without the kitty keyboard protocol, in two ways.
// Raw: random bytes cut into reads at random places. Built: random plain text interleaved with
// random escape sequences (known, unknown, broken, overlong), device control strings (whole, cut
// short) and invalid UTF-8, whose typed text is known; the character keys decoded must be exactly
// that text, so no byte inside an escape sequence or a string ever comes out as a typed character,
// and none typed after a string cut short is lost. Either way the decoder must not crash or
// overflow, must give only key strings the console knows, must hold no more than its bound
// between reads, and must not take more plain keys than that bound.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "cp437.h"
#include "key_decoder.h"
#include "key_strings.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void checkEvent(const rt::KeyEvent& event) {
  if (event.kind == rt::KeyEvent::Kind::Break) {
    check(event.keys.empty());
  } else {
    check(event.keys.empty() || rt::fuzz::isConsoleKeyString(event.keys));
  }
}

// The bytes of a built input with what they must type, and where a read may end.
class BuiltInput {
 public:
  BuiltInput(FuzzedDataProvider& input, bool kitty) : input_(input), kitty_(kitty) {}

  void build() {
    while (input_.remaining_bytes() > 0 && bytes_.size() < 4096) addChunk();
  }

  const std::string& bytes() const { return bytes_; }
  const std::string& text() const { return text_; }
  // Without the kitty protocol an ESC, `ESC [` or `ESC O` at the end of a read is a key of its
  // own, so a read may not end right after one that begins a longer sequence.
  bool mayEndReadAt(std::size_t at) const { return at >= bytes_.size() || !heldBack_[at]; }
  bool mustEndReadAt(std::size_t at) const { return at < mustEnd_.size() && mustEnd_[at]; }

 private:
  void addChunk() {
    const bool breakNeeded = broken_;  // the byte after a broken sequence must break it off
    const std::size_t size = bytes_.size();
    broken_ = false;
    addChunkOfAnyKind(breakNeeded);
    if (bytes_.size() == size) broken_ = breakNeeded;
  }

  void addChunkOfAnyKind(bool breakNeeded) {
    switch (input_.ConsumeIntegralInRange(0, 9)) {
      case 0:
        return addPlainText(breakNeeded);
      case 1:
        return addSequence('[');
      case 2:
        return addSequence('O');
      case 3:  // the Linux console's function keys, or that form with another letter
        escape(input_.ConsumeBool(), "[[");
        return append(std::string(1, finalByte()));
      case 4:
        return addAltKey();
      case 5:
        return addBrokenSequence();
      case 6:
        return addInvalidUtf8();
      case 7:
        return addLoneEscapes();
      case 8:
        return addControlString();
      default:
        return addPlainText(breakNeeded);
    }
  }

  void addPlainText(bool breakNeeded) {
    const int count = input_.ConsumeIntegralInRange(1, 16);
    for (int i = 0; i < count; ++i) addCharacter(breakNeeded && i == 0);
  }

  void addCharacter(bool mustBreak) {
    switch (input_.ConsumeIntegralInRange(0, mustBreak ? 1 : 3)) {
      case 0:
        return addControlByte();
      case 1: {  // a character outside ASCII, in code page 437 or not
        const char32_t character = input_.ConsumeBool()
                                       ? rt::cp437ToUnicode(input_.ConsumeIntegralInRange(128, 255))
                                       : input_.ConsumeIntegralInRange<char32_t>(0x80, 0x10FFFF);
        const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
        std::string utf8;
        rt::appendUtf8(utf8, surrogate ? U'\u20ac' : character);
        append(utf8);
        const auto code = rt::unicodeToCp437(character);
        if (code && !surrogate) text_ += static_cast<char>(*code);
        return;
      }
      default: {
        const char byte = input_.ConsumeIntegralInRange<char>(0x20, 0x7e);
        append(std::string(1, byte));
        text_ += byte;
      }
    }
  }

  // A control byte, typed; NUL is Ctrl-2, an extended key.
  void addControlByte() {
    const unsigned char byte = controlByte();
    append(std::string(1, static_cast<char>(byte)));
    if (byte == 0x7f) text_ += '\b';  // Backspace
    if (byte != 0 && byte != 0x7f) text_ += static_cast<char>(byte);
  }

  // A device control string, which types nothing: the cursor style report whole, or one cut short
  // by a byte that cannot belong to it (which is typed, and so is what comes after it), or a
  // string of another shape up to its terminator or a control byte (typed). Without the kitty
  // protocol a read never ends inside one: a string cut off at the end of a read is Alt-P and
  // typing, while the report is not awaited; with it, never right after its ESC.
  void addControlString() {
    const std::size_t start = bytes_.size();
    const bool report = input_.ConsumeBool();
    std::string string = "\x1bP";
    if (report) {
      string += input_.ConsumeBool() ? "1$r" : "0$r";
      string += bytesIn('0', '9', 0, 4);
      if (input_.ConsumeBool()) string += " q";
    } else {
      char first = input_.ConsumeIntegralInRange<char>(0x20, 0x7e);
      if (first >= '0' && first <= '9') first = '+';
      string += first + bytesIn(0x20, 0x7e, 0, 40);
    }
    const int ending = input_.ConsumeIntegralInRange(0, 2);
    // The report's text cut short anywhere by a letter other than q, which cannot go on it.
    if (report && ending == 0) {
      string.resize(input_.ConsumeIntegralInRange<std::size_t>(5, string.size()));
      append(string);
      char letter = input_.ConsumeIntegralInRange<char>('a', 'z');
      if (letter == 'q') letter = 'x';
      append(std::string(1, letter));
      text_ += letter;
    } else if (ending == 1) {  // cut short anywhere after ESC P by a control byte
      string.resize(input_.ConsumeIntegralInRange<std::size_t>(3, string.size()));
      append(string);
      addControlByte();
    } else {
      append(string + "\x1b\\");
    }
    // With the protocol too, an ESC alone at the end of a read is the Esc key.
    heldBack_[start + 1] = true;
    if (kitty_) return;
    for (std::size_t at = start + 1; at < bytes_.size(); ++at) heldBack_[at] = true;
  }

  // A whole sequence, known or not, optionally after an ESC that stands for Alt.
  void addSequence(char introducer) {
    const bool alt = input_.ConsumeBool();
    const bool overlong = input_.ConsumeIntegralInRange(0, 15) == 0;
    std::string parameters = bytesIn(0x30, 0x3f, overlong ? 300 : 0, overlong ? 700 : 12);
    std::string intermediates = bytesIn(0x20, 0x2f, 0, 2);
    char final = finalByte();
    if (introducer == 'O') {
      // Keypad Enter and the keypad's characters in application mode type characters.
      if (final == 'M' || (final >= 'j' && final <= 'y')) final = 'z';
    } else {
      if (final == 'u') final = 'v';  // kitty key reports type characters
      if (parameters.empty() && intermediates.empty() && final == '[') final = 'X';
      // rxvt ends a sequence of digits at `$` (one grown too long is dropped up to its final).
      const bool digits = !overlong && !parameters.empty() &&
                          parameters.find_first_not_of("0123456789") == std::string::npos;
      if (digits && !intermediates.empty() && intermediates[0] == '$') {
        intermediates.clear();
        final = '$';
      }
    }
    escape(alt, std::string(1, introducer));
    append(parameters + intermediates + final);
    // A reply after an ESC: the ESC was the Esc key.
    const bool reply =
        introducer == '[' && !parameters.empty() && parameters[0] >= '<' && parameters[0] <= '?' &&
        parameters.size() + intermediates.size() <= rt::KeyDecoder::maxSequenceLength;
    if (alt && reply && !kitty_) text_ += '\x1b';
  }

  void addAltKey() {
    escape(false, "");
    switch (input_.ConsumeIntegralInRange(0, 2)) {
      case 0: {  // Alt-Space types a blank; every other printable character has a code or none
        char byte = input_.ConsumeIntegralInRange<char>(0x20, 0x7e);
        // ESC [, ESC O and ESC P begin a sequence or a control string.
        if (byte == '[' || byte == 'O' || byte == 'P') byte = 'q';
        append(std::string(1, byte));
        if (byte == ' ') text_ += ' ';
        return;
      }
      case 1:
        return append(std::string(1, static_cast<char>(controlByte())));
      default: {
        std::string utf8;
        rt::appendUtf8(utf8, rt::cp437ToUnicode(input_.ConsumeIntegralInRange(128, 255)));
        append(utf8);
      }
    }
  }

  // A sequence cut off inside its parameters; the next byte breaks it off.
  void addBrokenSequence() {
    escape(input_.ConsumeBool(), input_.ConsumeBool() ? "[" : "O");
    append(bytesIn(0x30, 0x3f, 1, 8));
    broken_ = true;
  }

  void addInvalidUtf8() {
    const auto byte = [this](int first, int last) {
      return std::string(1, static_cast<char>(input_.ConsumeIntegralInRange(first, last)));
    };
    switch (input_.ConsumeIntegralInRange(0, 6)) {
      case 0:  // a continuation byte alone
        return append(byte(0x80, 0xbf));
      case 1:  // an overlong lead byte
        return append(byte(0xc0, 0xc1) + byte(0x80, 0xbf));
      case 2:  // no lead byte of UTF-8 at all
        return append(byte(0xf5, 0xff));
      case 3:  // a surrogate
        return append("\xed" + byte(0xa0, 0xbf) + byte(0x80, 0xbf));
      case 4:  // overlong three- and four-byte forms
        return append("\xe0" + byte(0x80, 0x9f) + byte(0x80, 0xbf));
      case 5:  // past U+10FFFF
        return append("\xf4" + byte(0x90, 0xbf) + byte(0x80, 0xbf) + byte(0x80, 0xbf));
      default: {  // cut short by a plain character
        const std::string letter = byte('a', 'z');
        append(byte(0xe0, 0xf4) + byte(0x80, 0xbf).substr(0, input_.ConsumeIntegralInRange(0, 1)) +
               letter);
        text_ += letter;
      }
    }
  }

  // The Esc key, or Alt with Esc: an ESC alone at the end of a read. The kitty protocol sends
  // no such thing.
  void addLoneEscapes() {
    if (kitty_) return;
    const bool twice = input_.ConsumeBool();
    append(twice ? "\x1b\x1b" : "\x1b");
    if (twice) heldBack_[bytes_.size() - 1] = true;
    if (!twice) text_ += '\x1b';
    mustEnd_.resize(bytes_.size() + 1);
    mustEnd_[bytes_.size()] = true;
  }

  // ESC, a second one for Alt, and the introducer: no read may end inside them.
  void escape(bool alt, const std::string& introducer) {
    const std::string prefix = std::string(alt ? "\x1b\x1b" : "\x1b") + introducer;
    const std::size_t start = bytes_.size();
    append(prefix);
    // With the protocol too, an ESC alone at the end of a read is the Esc key.
    heldBack_[start + 1] = true;
    if (kitty_) return;
    // `ESC [ [` waits for its letter.
    const std::size_t held = introducer == "[[" ? prefix.size() - 1 : prefix.size();
    for (std::size_t at = start + 1; at <= start + held; ++at) heldBack_[at] = true;
  }

  void append(const std::string& more) {
    bytes_ += more;
    heldBack_.resize(bytes_.size() + 1, false);
  }

  std::string bytesIn(int first, int last, int least, int most) {
    std::string bytes(static_cast<std::size_t>(input_.ConsumeIntegralInRange(least, most)), ' ');
    for (char& byte : bytes) byte = static_cast<char>(input_.ConsumeIntegralInRange(first, last));
    return bytes;
  }

  // A control byte, or DEL in place of ESC, which would begin a sequence.
  unsigned char controlByte() {
    const auto byte = input_.ConsumeIntegralInRange<unsigned char>(0, 31);
    return byte == 0x1b ? 0x7f : byte;
  }

  char finalByte() { return input_.ConsumeIntegralInRange<char>(0x40, 0x7e); }

  FuzzedDataProvider& input_;
  bool kitty_;
  bool broken_ = false;
  std::string bytes_;
  std::string text_;
  std::vector<bool> heldBack_ = std::vector<bool>(1, false);
  std::vector<bool> mustEnd_;
};

void decodeRead(rt::KeyDecoder& decoder, std::string_view read, std::vector<rt::KeyEvent>& events) {
  decoder.decode(read, events);
  check(decoder.pendingBytes() <= rt::KeyDecoder::maxPendingBytes);
}

void decodeBuilt(FuzzedDataProvider& input, rt::KeyDecoder& decoder, bool kitty,
                 std::vector<rt::KeyEvent>& events) {
  const auto seed = input.ConsumeIntegral<std::uint32_t>();  // where the reads end
  BuiltInput built(input, kitty);
  built.build();
  const std::string& bytes = built.bytes();
  std::minstd_rand readLengths(seed);
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = std::min(bytes.size(), at + 1 + readLengths() % 64);
    for (std::size_t p = at + 1; p < end; ++p) {
      if (built.mustEndReadAt(p)) {
        end = p;
        break;
      }
    }
    while (!built.mayEndReadAt(end)) ++end;
    decodeRead(decoder, std::string_view(bytes).substr(at, end - at), events);
    at = end;
  }
  std::string typed;
  for (const rt::KeyEvent& event : events) {
    checkEvent(event);
    if (event.kind == rt::KeyEvent::Kind::KeyDown && event.keys.size() == 1) typed += event.keys;
  }
  check(typed == built.text());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  rt::KeyDecoder decoder;
  const bool kitty = input.ConsumeBool();
  decoder.setKittyProtocol(kitty);
  std::vector<rt::KeyEvent> events;
  if (input.ConsumeBool()) {
    decodeBuilt(input, decoder, kitty, events);
  } else {
    while (input.remaining_bytes() > 0) {
      const auto length = input.ConsumeIntegralInRange<std::size_t>(1, 64);
      decodeRead(decoder, input.ConsumeBytesAsString(length), events);
    }
    for (const rt::KeyEvent& event : events) checkEvent(event);
  }
  // Whatever was cut off takes no more plain keys than the decoder's bound (a string not asked
  // for takes up to that many, a report cut short none): after them every key comes out as
  // itself.
  decoder.decode(std::string(rt::KeyDecoder::maxPendingBytes, 'q'), events);
  events.clear();
  decoder.decode("qq", events);
  check(events == std::vector<rt::KeyEvent>(2, rt::keyDownEvent("q")));
  return 0;
}
