#include "device_control_string.h"

#include "escape_sequences.h"
#include "terminal_replies.h"

namespace rt {

namespace {

constexpr unsigned char escByte = 0x1b;
constexpr std::string_view reportMark = "$r";

bool isDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }
// What the strings a terminal sends hold besides their terminator: printable characters. A
// control byte (Enter, Tab, Ctrl-C) is a key that comes after a string cut short.
bool holdsInAString(unsigned char byte) { return byte >= 0x20 && byte <= 0x7e; }

}  // namespace

DeviceControlString::DeviceControlString(std::size_t bound) : bound_(bound) {
  held_.reserve(bound);
}

void DeviceControlString::start() {
  phase_ = Phase::First;
  escapeHeld_ = false;
  held_.clear();
  again_.clear();
  style_.reset();
}

DeviceControlString::Step DeviceControlString::feed(unsigned char byte) {
  // No reply is that long: whatever it is, it is dropped there, and what comes after it is input.
  if (held_.size() == bound_) return breakOff(std::string(1, static_cast<char>(byte)));
  held_.push_back(static_cast<char>(byte));
  if (phase_ == Phase::First) {
    if (!holdsInAString(byte)) return Step::NotAString;
    phase_ = isDigit(byte) ? Phase::ReportMark : Phase::NotAskedFor;
    return Step::GoesOn;
  }
  if (escapeHeld_) {
    escapeHeld_ = false;
    if (byte == static_cast<unsigned char>(esc::stringTerminator[1])) return terminate();
    return breakOff(held_.substr(held_.size() - 2));
  }
  if (byte == escByte) {
    escapeHeld_ = true;
    return Step::GoesOn;
  }
  switch (phase_) {
    case Phase::ReportMark: {
      const std::size_t matched = held_.size() - 2;  // of "$r", the byte just taken not counted
      if (static_cast<char>(byte) != reportMark[matched]) {
        if (!holdsInAString(byte)) return breakOff(held_.substr(held_.size() - 1));
        phase_ = Phase::NotAskedFor;
      } else if (matched + 1 == reportMark.size()) {
        phase_ = Phase::ReportText;
        textStart_ = held_.size();
      }
      return Step::GoesOn;
    }
    case Phase::ReportText:
      return fitsReportText(byte) ? Step::GoesOn : breakOff(held_.substr(held_.size() - 1));
    case Phase::NotAskedFor:
    case Phase::First:
      break;
  }
  return holdsInAString(byte) ? Step::GoesOn : breakOff(held_.substr(held_.size() - 1));
}

// Digits, then a blank, then q: whatever else comes cannot belong to a cursor style report.
bool DeviceControlString::fitsReportText(unsigned char byte) const {
  const std::string_view before =
      std::string_view(held_).substr(textStart_, held_.size() - 1 - textStart_);
  if (before.empty() || isDigit(static_cast<unsigned char>(before.back()))) {
    return isDigit(byte) || byte == ' ';
  }
  return before.back() == ' ' && byte == 'q';
}

DeviceControlString::Step DeviceControlString::breakOff(std::string_view bytes) {
  again_.assign(bytes);
  return Step::BrokenOff;
}

DeviceControlString::Step DeviceControlString::terminate() {
  if (phase_ == Phase::ReportText) {
    const std::size_t textEnd = held_.size() - esc::stringTerminator.size();
    style_ = cursorStyleIn(std::string_view(held_).substr(textStart_, textEnd - textStart_));
  }
  return Step::Over;
}

}  // namespace rt
