// A device control string (ESC P ... ST) that comes in among the keys. The one the host asks for
// is the cursor style report, `DCS Ps $ r digits SP q ST` (Ps the validity digit, the text empty
// for a setting the terminal does not know), and the program knows its shape: a byte that cannot
// belong to it breaks the string off, and that byte is decoded as input, so that a report cut
// short never swallows the keys after it. A string of any other shape was not asked for: it is
// dropped up to its terminator, up to a byte that is not printable (which is input), or at its
// bound, whichever comes first. Pure: fed one byte at a time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

class DeviceControlString {
 public:
  // No string the program takes in is longer than this, counted after ESC P.
  explicit DeviceControlString(std::size_t bound);

  enum class Step {
    GoesOn,      // the byte belongs to the string; its end has not come yet
    Over,        // ended by its terminator: none of it is a key
    BrokenOff,   // dropped, cut short or at its bound: bytesAgain() are to be decoded as input
    NotAString,  // ESC P was no string at all (Alt-P): held() is to be decoded as input
  };

  // Begins a string after its ESC P.
  void start();
  Step feed(unsigned char byte);

  // The bytes after ESC P so far.
  const std::string& held() const { return held_; }
  // After BrokenOff: the byte that broke the string off or came past its bound, after an ESC that
  // might have begun the terminator.
  std::string_view bytesAgain() const { return again_; }
  // After Over at the terminator of a cursor style report: the style it reported.
  std::optional<int> cursorStyle() const { return style_; }
  // Whether what came so far is the start of a cursor style report: its validity digit alone
  // only while the report is awaited, anything longer of its shape at any time.
  bool mayBeTheReport(bool awaited) const {
    const bool ofItsShape = phase_ == Phase::ReportMark || phase_ == Phase::ReportText;
    return ofItsShape && (awaited || held_.size() > 1);
  }

 private:
  enum class Phase {
    First,        // nothing yet after ESC P
    ReportMark,   // the validity digit, and some of "$r" after it
    ReportText,   // the report's text: digits, a blank, q
    NotAskedFor,  // a string of another shape
  };

  Step breakOff(std::string_view bytes);
  Step terminate();
  bool fitsReportText(unsigned char byte) const;

  std::size_t bound_;
  Phase phase_ = Phase::First;
  bool escapeHeld_ = false;  // an ESC, which the terminator's backslash may follow
  std::size_t textStart_ = 0;
  std::string held_;
  std::string again_;
  std::optional<int> style_;
};

}  // namespace rt
