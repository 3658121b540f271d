// The Windows console's key records to the PC keyboard's key-downs and key strings.
#include "console_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "key_codes.h"
#include "support/event_names.h"

namespace rt {
namespace {

using namespace win32;

// For keys that the program's own ScanCode names. The overload below takes a plain number, so a
// wrong value behind a name can't hide itself.
std::string ext(ScanCode scan) { return extendedKey(scan); }
// An extended key by its PC scan code as a number, the expectation written apart from the
// program's own table.
std::string ext(int scan) { return extendedKey(static_cast<ScanCode>(scan)); }

constexpr std::uint32_t leftCtrl = leftCtrlPressed;
constexpr std::uint32_t leftAlt = leftAltPressed;
constexpr std::uint32_t shift = shiftPressed;
constexpr std::uint32_t enhanced = enhancedKey;
// Windows reports AltGr as right Alt together with left Ctrl, so both bits are set. A decoder that
// looked at either bit alone would take AltGr for a Ctrl or Alt combination.
constexpr std::uint32_t altGr = rightAltPressed | leftCtrlPressed;

// A key-down with a repeat count of 1. Tests that need another count change the record afterwards.
ConsoleKeyRecord down(std::uint16_t vk, std::uint16_t scan, char16_t character,
                      std::uint32_t state = 0) {
  return ConsoleKeyRecord{true, 1, vk, scan, character, state};
}

// Takes the same arguments as down, so a press and its release can be written as a matching pair.
ConsoleKeyRecord released(std::uint16_t vk, std::uint16_t scan, char16_t character,
                          std::uint32_t state = 0) {
  return ConsoleKeyRecord{false, 1, vk, scan, character, state};
}

// The names of the events a record gives.
std::vector<std::string> decoded(const ConsoleKeyRecord& record) {
  // Each call has its own decoder, so no Alt entry or break from an earlier record can change the
  // result. Tests where the order of records matters use decodedInOrder instead.
  std::vector<KeyEvent> events;
  ConsoleKeyDecoder().decode(record, events);
  return eventNames(events);
}

// The list of keys tells two results apart: {""} demands one key-down that types nothing, while an
// empty list demands no event at all.
struct Case {
  const char* name;
  ConsoleKeyRecord record;
  std::vector<std::string> keys;  // the key string of each key-down, "" for none
};

// Taking the array by reference keeps its length, so a test can add rows without passing a count.
template <std::size_t N>
void check(const Case (&cases)[N]) {
  for (const Case& c : cases) EXPECT_EQ(decoded(c.record), keyDownNames(c.keys)) << c.name;
}

// The character in the record decides, not the virtual key: Ctrl-[ comes with 0x1B and is
// therefore the same key as Esc. Ctrl-C is delivered as character 3, and AltGr-Q types its @
// although the Ctrl and Alt bits are set.
TEST(ConsoleKeys, CharacterKeysAreTheirCharacters) {
  const Case cases[] = {
      {"a", down('A', 0x1E, u'a'), {"a"}},
      {"Shift-A", down('A', 0x1E, u'A', shift), {"A"}},
      {"digit 7", down('7', 0x08, u'7'), {"7"}},
      {"keypad 7 with Num Lock", down(0x67, 0x47, u'7'), {"7"}},
      {"space", down(' ', 0x39, u' '), {" "}},
      {"Enter", down(0x0D, 0x1C, u'\r'), {keys::enter}},
      {"keypad Enter", down(0x0D, 0x1C, u'\r', enhanced), {keys::enter}},
      {"Esc", down(0x1B, 0x01, 0x1B), {keys::escape}},
      {"Backspace", down(0x08, 0x0E, 0x08), {keys::backspace}},
      {"Tab", down(vkTab, 0x0F, u'\t'), {keys::tab}},
      {"Ctrl-C is a key", down('C', 0x2E, 0x03, leftCtrl), {keys::ctrlC}},
      {"Ctrl-A", down('A', 0x1E, 0x01, leftCtrl), {std::string(1, keycode::ctrl('A'))}},
      {"Ctrl-Enter", down(0x0D, 0x1C, u'\n', leftCtrl), {std::string(1, keycode::ctrlEnter)}},
      {"Ctrl-[", down(0xDB, 0x1A, 0x1B, leftCtrl), {keys::escape}},
      {"Ctrl-Backspace",
       down(0x08, 0x0E, 0x7F, leftCtrl),
       {std::string(1, keycode::ctrlBackspace)}},
      {"AltGr-Q types @ on a German layout", down('Q', 0x10, u'@', altGr), {"@"}},
  };
  check(cases);
}

// The console gives UTF-16, and the program works with one byte of code page 437: U+00E9 becomes
// 0x82. A character without a place there, or half of a surrogate pair, still gives a key-down,
// only without a key string.
TEST(ConsoleKeys, CharactersAboveAsciiAreCodePage437OrTypeNothing) {
  const Case cases[] = {
      {"e acute", down(0x32, 0x03, u'\u00E9'), {"\x82"}},
      {"u umlaut", down(0xBA, 0x1A, u'\u00FC'), {"\x81"}},
      {"sharp s from an input method", down(0xE7, 0, u'\u00DF'), {"\xE1"}},
      {"Greek alpha", down(0, 0, u'\u03B1'), {"\xE0"}},
      {"euro sign: no place in code page 437", down(0x45, 0x12, u'\u20AC', altGr), {""}},
      {"half of a surrogate pair", down(0xE7, 0, 0xD83D), {""}},
  };
  check(cases);
}

// Most of these records carry character 0, so the virtual key and the modifier bits have to
// decide. F1 gives 84 with Shift, 94 with Ctrl and 104 with Alt, and Alt-F10 is nine further on,
// at 113.
TEST(ConsoleKeys, ExtendedKeysAreCodeZeroAndTheirScanCode) {
  // Shift-Tab has the character of a plain Tab in its record, so the Shift bit must be looked at
  // before the character. A cursor key gives the same result with or without the enhanced flag,
  // which only tells the grey keys from the keypad.
  const Case cases[] = {
      {"F1", down(vkF1, 0x3B, 0), {keys::f1}},
      {"F10", down(vkF1 + 9, 0x44, 0), {ext(ScanCode::f10)}},
      {"F11", down(vkF1 + 10, 0x57, 0), {ext(ScanCode::f11)}},
      {"F12", down(vkF1 + 11, 0x58, 0), {ext(ScanCode::f12)}},
      {"Shift-F1", down(vkF1, 0x3B, 0, shift), {ext(84)}},
      {"Ctrl-F1", down(vkF1, 0x3B, 0, leftCtrl), {ext(94)}},
      {"Alt-F1", down(vkF1, 0x3B, 0, leftAlt), {ext(104)}},
      {"Alt-F10", down(vkF1 + 9, 0x44, 0, leftAlt), {ext(113)}},
      {"Shift-F12", down(vkF1 + 11, 0x58, 0, shift), {ext(ScanCode::shiftF12)}},
      {"Alt-F12", down(vkF1 + 11, 0x58, 0, leftAlt), {ext(ScanCode::altF12)}},
      {"Up", down(0x26, 0x48, 0, enhanced), {keys::up}},
      {"Down", down(0x28, 0x50, 0, enhanced), {keys::down}},
      {"Left", down(0x25, 0x4B, 0, enhanced), {keys::left}},
      {"Right", down(0x27, 0x4D, 0, enhanced), {keys::right}},
      {"keypad 8 without Num Lock is Up", down(0x26, 0x48, 0), {keys::up}},
      {"Shift-Up is Up", down(0x26, 0x48, 0, shift | enhanced), {keys::up}},
      {"Home", down(0x24, 0x47, 0, enhanced), {keys::home}},
      {"End", down(0x23, 0x4F, 0, enhanced), {keys::end}},
      {"PgUp", down(0x21, 0x49, 0, enhanced), {keys::pageUp}},
      {"PgDn", down(0x22, 0x51, 0, enhanced), {keys::pageDown}},
      {"Ins", down(vkInsert, 0x52, 0, enhanced), {keys::insert}},
      {"Del", down(vkDelete, 0x53, 0, enhanced), {keys::del}},
      {"Ctrl-Left", down(0x25, 0x4B, 0, leftCtrl | enhanced), {ext(115)}},
      {"Ctrl-Right", down(0x27, 0x4D, 0, leftCtrl | enhanced), {ext(116)}},
      {"Ctrl-End", down(0x23, 0x4F, 0, leftCtrl | enhanced), {ext(117)}},
      {"Ctrl-PgDn", down(0x22, 0x51, 0, leftCtrl | enhanced), {ext(118)}},
      {"Ctrl-Home", down(0x24, 0x47, 0, leftCtrl | enhanced), {ext(119)}},
      {"Ctrl-PgUp", down(0x21, 0x49, 0, leftCtrl | enhanced), {ext(132)}},
      {"Ctrl-Up is dropped", down(0x26, 0x48, 0, leftCtrl | enhanced), {""}},
      {"Shift-Tab", down(vkTab, 0x0F, u'\t', shift), {keys::shiftTab}},
      {"Ctrl-PrtSc", down(vkSnapshot, 0x37, 0, leftCtrl | enhanced), {ext(114)}},
      {"Ctrl-2", down('2', 0x03, 0, leftCtrl), {keys::ctrl2}},
      {"Ctrl-6", down('6', 0x07, 0, leftCtrl), {std::string(1, keycode::ctrl('^'))}},
      {"Ctrl-minus", down(vkOemMinus, 0x0C, 0, leftCtrl), {std::string(1, keycode::ctrl('_'))}},
  };
  check(cases);
}

// With Alt the record still carries the letter, but the result is the scan code: 0x10 for Q is 16.
// For the digit row the PC adds 118, so the key 1 with scan code 2 gives 120 and the equals key
// with 13 gives 131.
TEST(ConsoleKeys, AltWithALetterOrDigitGivesTheKeysScanCode) {
  // The scan code goes before the virtual key, so a layout with A at the place of Q gives 16 and
  // not 30. Only a record with scan code 0 falls back on the letter. The space bar is the
  // exception that keeps its character.
  const Case cases[] = {
      {"Alt-Q", down('Q', 0x10, u'q', leftAlt), {ext(16)}},
      {"Alt-P", down('P', 0x19, u'p', leftAlt), {ext(25)}},
      {"Alt-A", down('A', 0x1E, u'a', leftAlt), {ext(30)}},
      {"Alt-L", down('L', 0x26, u'l', leftAlt), {ext(38)}},
      {"Alt-Z", down('Z', 0x2C, u'z', leftAlt), {ext(44)}},
      {"Alt-M", down('M', 0x32, u'm', leftAlt), {ext(50)}},
      {"Alt-Shift-Q", down('Q', 0x10, u'Q', leftAlt | shift), {ext(16)}},
      {"the physical key counts: A at the place of Q", down('A', 0x10, u'a', leftAlt), {ext(16)}},
      {"no scan code: the letter counts", down('Q', 0, u'q', leftAlt), {ext(16)}},
      {"Alt-1", down('1', 0x02, u'1', leftAlt), {ext(120)}},
      {"Alt-0", down('0', 0x0B, u'0', leftAlt), {ext(129)}},
      {"Alt-minus", down(vkOemMinus, 0x0C, u'-', leftAlt), {ext(130)}},
      {"Alt-equals", down(0xBB, 0x0D, u'=', leftAlt), {ext(131)}},
      {"Alt-space stays a blank", down(' ', 0x39, u' ', leftAlt), {" "}},
      {"Alt-Enter is dropped", down(0x0D, 0x1C, u'\r', leftAlt), {""}},
      {"Alt-Backspace is dropped", down(0x08, 0x0E, 0x08, leftAlt), {""}},
      {"Alt-Up is dropped", down(0x26, 0x48, 0, leftAlt | enhanced), {""}},
  };
  check(cases);
}

// These keys have to reach the program as key-downs, though they type nothing. Left and right
// share a name, whether the record has the general virtual key or the one for that side. AltGr is
// named Alt here, as its record has the virtual key of Alt.
TEST(ConsoleKeys, AModifierOrLockKeyAloneTypesNothingAndIsNamedForTheRecord) {
  // With a repeat count of 2 the record must give the event twice, just as a key that types
  // something does.
  ConsoleKeyRecord shiftHeld = down(vkShift, 0x2A, 0, shift);
  shiftHeld.repeatCount = 2;
  struct Silent {
    const char* what;
    ConsoleKeyRecord record;
    // Full event names and not key strings, because all these keys would have the same empty key
    // string.
    std::vector<std::string> events;  // as eventName names them
  };
  const Silent cases[] = {
      {"left Shift", down(vkShift, 0x2A, 0, shift), {"Shift"}},
      {"right Shift", down(vkShift, 0x36, 0, shift), {"Shift"}},
      {"Ctrl", down(vkControl, 0x1D, 0, leftCtrl), {"Ctrl"}},
      {"right Ctrl", down(vkControl, 0x1D, 0, rightCtrlPressed | enhanced), {"Ctrl"}},
      {"Alt", down(vkMenu, 0x38, 0, leftAlt), {"Alt"}},
      {"AltGr", down(vkMenu, 0x38, 0, altGr | enhanced), {"Alt"}},
      {"Caps Lock", down(vkCapital, 0x3A, 0), {"Caps Lock"}},
      {"Num Lock", down(vkNumLock, 0x45, 0, enhanced), {"Num Lock"}},
      {"Scroll Lock", down(vkScroll, 0x46, 0), {"Scroll Lock"}},
      {"left Shift by its own code", down(vkLeftShift, 0x2A, 0, shift), {"Shift"}},
      {"right Ctrl by its own code", down(vkLeftShift + 3, 0x1D, 0, leftCtrl), {"Ctrl"}},
      {"right Alt by its own code", down(vkRightMenu, 0x38, 0, altGr | enhanced), {"Alt"}},
      {"Shift held: two key-downs", shiftHeld, {"Shift", "Shift"}},
      {"a Windows key: typed nothing, not named", down(0x5B, 0x5B, 0, enhanced), {"none"}},
  };
  for (const Silent& c : cases) EXPECT_EQ(decoded(c.record), c.events) << c.what;
}

// One record can stand for several presses, so the repeat count is unrolled into that many events.
// A count of 0 still means one, or the key would be lost.
TEST(ConsoleKeys, AKeyUpCountsForNothingAndARepeatIsThatManyKeyDowns) {
  ConsoleKeyRecord up = down('A', 0x1E, u'a');
  up.keyDown = false;
  ConsoleKeyRecord shiftUp = down(vkShift, 0x2A, 0);
  // No key-down came before this release in its decoder, and it must still give nothing.
  shiftUp.keyDown = false;
  ConsoleKeyRecord held = down('X', 0x2D, u'x');
  held.repeatCount = 3;
  ConsoleKeyRecord noCount = down('X', 0x2D, u'x');
  noCount.repeatCount = 0;
  ConsoleKeyRecord f1Held = down(vkF1, 0x3B, 0);
  f1Held.repeatCount = 2;
  // The releases expect an empty list, so not even a silent key-down may appear. The last row has
  // a character on the Alt key-up, which counts only after digits on the keypad.
  const Case cases[] = {
      {"key-up of a", up, {}},
      {"key-up of Shift", shiftUp, {}},
      {"x held: three key-downs", held, {"x", "x", "x"}},
      {"no repeat count: one key-down", noCount, {"x"}},
      {"F1 held", f1Held, {keys::f1, keys::f1}},
      {"Alt up with a character, no keypad digit before it", released(vkMenu, 0x38, u'a'), {}},
  };
  check(cases);
}

// A Ctrl-Break event of the console's control handler, between the records.
struct ControlBreak {};
using Input = std::variant<ConsoleKeyRecord, ControlBreak>;

// The names of the events that one decoder gives for the records and events in this order.
std::vector<std::string> decodedInOrder(const std::vector<Input>& inputs) {
  // One decoder for the whole list, because it remembers things between records: the digits typed
  // while Alt is held, and a break that may be reported a second time.
  ConsoleKeyDecoder decoder;
  std::vector<KeyEvent> events;
  for (const Input& input : inputs) {
    // get_if gives null when the input is a ControlBreak, which then goes in by the decoder's
    // other entry, one event at a time.
    if (const auto* record = std::get_if<ConsoleKeyRecord>(&input)) {
      decoder.decode(*record, events);
    } else {
      decoder.controlBreaks(1, events);
    }
  }
  return eventNames(events);
}

// A list of inputs for one decoder and the events of all of them together, so a row can show what
// an earlier input does to a later one.
struct Sequence {
  const char* name;
  std::vector<Input> inputs;
  std::vector<std::string> events;  // as eventName names them
};

// The decoder lives only as long as its row, so the rows can stand in any order.
void checkSequences(const std::vector<Sequence>& cases) {
  for (const Sequence& c : cases) EXPECT_EQ(decodedInOrder(c.inputs), c.events) << c.name;
}

// The bit of the control key state that says Num Lock is on.
constexpr std::uint32_t numLock = 0x0020;

// Alt held down, keys, Alt let go with `character` on its key-up.
std::vector<Input> withAlt(const std::vector<Input>& keys, char16_t character,
                           std::uint32_t state = 0) {
  // The Alt bit is set on the key-down but not on the key-up, as Alt is no longer held by then.
  // Extra state such as Num Lock goes on both.
  std::vector<Input> inputs{down(vkMenu, 0x38, 0, leftAlt | state)};
  inputs.insert(inputs.end(), keys.begin(), keys.end());
  inputs.push_back(released(vkMenu, 0x38, character, state));
  return inputs;
}

// A key pressed and let go while Alt is held.
std::vector<Input> tapWithAlt(std::uint16_t vk, std::uint16_t scan, std::uint32_t state = 0) {
  // The character is 0 in both records: while Alt is held, a keypad digit types nothing itself and
  // only adds to the number being entered.
  return {down(vk, scan, 0, leftAlt | state), released(vk, scan, 0, leftAlt | state)};
}

// Joins the parts in the order given, which is the order in which the decoder will see them.
std::vector<Input> concat(std::initializer_list<std::vector<Input>> parts) {
  std::vector<Input> all;
  for (const std::vector<Input>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// On Windows a character can be entered by its number on the keypad while Alt is held, and it
// arrives on the Alt key-up. The key-up may also carry a letter when no number was entered, as in
// altA, and typing that would give an a after Alt-A. So the decoder must know whether keypad
// digits came first.
TEST(ConsoleKeys, TheAltKeyUpTypesACharacterOnlyAfterKeypadDigits) {
  // Alt-A as one console gives it: the Alt key-up carries the letter, before the letter's own.
  const std::vector<Input> altA = {down(vkMenu, 0x38, 0, leftAlt), down('A', 0x1E, u'a', leftAlt),
                                   released(vkMenu, 0x38, u'a'), released('A', 0x1E, 0)};
  // The digits 0, 2, 3, 3: character 233 is e acute, the character expected on the Alt key-up.
  const std::vector<Input> keypad0233 =
      concat({tapWithAlt(vkNumpad0, 0x52, numLock), tapWithAlt(vkNumpad0 + 2, 0x50, numLock),
              tapWithAlt(vkNumpad0 + 3, 0x51, numLock), tapWithAlt(vkNumpad0 + 3, 0x51, numLock)});
  // Without Num Lock the keypad's digits come as cursor keys without the enhanced-key flag.
  const std::vector<Input> keypad65 =
      concat({tapWithAlt(0x27, 0x4D), tapWithAlt(0x0C, 0x4C)});  // Right and Clear: 6 and 5
  // Each digit shows up as a key-down named "none", and the character follows as one more event.
  // The enhanced flag keeps the grey cursor keys from counting as digits. The last row leaves out
  // the Alt key-up: the q without Alt must end the entry, or the next Alt-A would type its a as
  // well.
  checkSequences({
      {"Alt-A types no a", altA, {"Alt", "Alt-A"}},
      {"Alt-A twice", concat({altA, altA}), {"Alt", "Alt-A", "Alt", "Alt-A"}},
      {"Alt-A, then q alone",
       concat({altA, {down('Q', 0x10, u'q'), released('Q', 0x10, u'q')}}),
       {"Alt", "Alt-A", "q"}},
      {"Alt with keypad 0233 and Num Lock",
       withAlt(keypad0233, u'\u00E9', numLock),
       {"Alt", "none", "none", "none", "none", "é"}},
      {"Alt with keypad 65 without Num Lock",
       withAlt(keypad65, u'A'),
       {"Alt", "none", "none", "A"}},
      {"the grey cursor keys are no keypad digits",
       withAlt(tapWithAlt(0x27, 0x4D, enhanced), u'x'),
       {"Alt", "none"}},
      {"an entry ends with its Alt key-up",
       concat({withAlt(keypad65, u'A'), altA}),
       {"Alt", "none", "none", "A", "Alt", "Alt-A"}},
      {"an Alt key-up that went astray ends it too",
       concat({{down(vkMenu, 0x38, 0, leftAlt)}, keypad65, {down('Q', 0x10, u'q')}, altA}),
       {"Alt", "none", "none", "q", "Alt", "Alt-A"}},
  });
}

// One press of Ctrl-Pause can come as a VK_CANCEL key-down, as an event of the control handler, or
// as both in either order. The decoder has to match the two reports so that a press counts once,
// without losing a second press.
TEST(ConsoleKeys, CtrlPauseIsOneBreakWhicheverWayTheConsoleReportsIt) {
  const ConsoleKeyRecord ctrl = down(vkControl, 0x1D, 0, leftCtrl);
  const ConsoleKeyRecord cancel = down(vkCancel, 0x45, 0, leftCtrl);
  // A repeat count of 2 gives two breaks, so the count is respected here as for other keys.
  ConsoleKeyRecord cancelHeld = cancel;
  cancelHeld.repeatCount = 2;
  // The release of the Pause key gives no event. It also leaves the matching alone, as the row
  // with two presses has it between the reports.
  const ConsoleKeyRecord pauseUp = released(0x13, 0x45, 0);
  const ConsoleKeyRecord ctrlUp = released(vkControl, 0x1D, 0);
  const ConsoleKeyRecord x = down('X', 0x2D, u'x');
  // With two presses, two key-downs give two breaks, and the two events that follow are matched to
  // them and add none. A key-down of another key ends the matching: after the x, a control event
  // counts as a new press. Two control events with an x between them are two breaks for the same
  // reason.
  checkSequences({
      {"a VK_CANCEL key-down alone", {ctrl, cancel, ctrlUp, pauseUp}, {"Ctrl", "<break>"}},
      {"the event alone", {ctrl, ControlBreak{}, ctrlUp}, {"Ctrl", "<break>"}},
      {"the key-down, then the event", {ctrl, cancel, ControlBreak{}}, {"Ctrl", "<break>"}},
      {"the event, then the key-down", {ctrl, ControlBreak{}, cancel}, {"Ctrl", "<break>"}},
      {"two presses, each reported both ways",
       {ctrl, cancel, pauseUp, cancel, ControlBreak{}, ControlBreak{}},
       {"Ctrl", "<break>", "<break>"}},
      {"held: a break for each repeat", {ctrl, cancelHeld}, {"Ctrl", "<break>", "<break>"}},
      {"a key between them: two presses",
       {ctrl, cancel, x, ControlBreak{}},
       {"Ctrl", "<break>", "x", "<break>"}},
      {"events of another program's, with a key between them",
       {ControlBreak{}, x, ControlBreak{}},
       {"<break>", "x", "<break>"}},
  });
}

}  // namespace
}  // namespace rt
