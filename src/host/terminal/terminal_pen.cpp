#include "terminal_pen.h"

#include <array>
#include <span>

#include "escape_sequences.h"

namespace rt {

namespace {

// The parameters of one rendition, and the length of its sequence: CSI, the parameters with a
// separator between each two, and the final m.
struct Parameters {
  std::array<int, 5> values{};
  std::size_t count = 0;
  std::size_t length = 3;
  void add(int value) {
    length += (count > 0 ? 1 : 0) + (value < 10 ? 1 : 2);
    values[count++] = value;
  }
  std::span<const int> used() const { return {values.data(), count}; }
};

bool bright(int foreground) { return foreground >= 8; }

bool meets(const Pen& pen, const PenNeed& need) {
  return pen.blink == need.blink && pen.reverse == need.reverse &&
         (!need.foreground || pen.foreground == *need.foreground);
}

}  // namespace

void changePen(std::optional<Pen>& pen, const PenNeed& need, std::string& out) {
  if (pen && meets(*pen, need)) return;
  // From a reset: everything that is needed, the black background again among it.
  Parameters reset;
  reset.add(esc::resetRendition);
  if (need.foreground) reset.add(esc::foregroundParameter(*need.foreground));
  reset.add(esc::blackBackground);
  if (need.blink) reset.add(esc::blink);
  if (need.reverse) reset.add(esc::reverseVideo);
  if (pen) {
    // Only what differs; the foreground stays where any will do.
    Parameters differing;
    if (need.foreground && *need.foreground != pen->foreground) {
      // A bright colour is bold as well on the Linux console, and one of the first eight leaves
      // the bold on there: the rest of the screen would come out bright.
      if (bright(pen->foreground) && !bright(*need.foreground)) {
        differing.add(esc::normalIntensity);
      }
      differing.add(esc::foregroundParameter(*need.foreground));
    }
    if (need.blink != pen->blink) differing.add(need.blink ? esc::blink : esc::blinkOff);
    if (need.reverse != pen->reverse)
      differing.add(need.reverse ? esc::reverseVideo : esc::reverseVideoOff);
    if (differing.length <= reset.length) {
      esc::appendGraphicRendition(differing.used(), out);
      pen = Pen{need.foreground.value_or(pen->foreground), need.blink, need.reverse};
      return;
    }
  }
  esc::appendGraphicRendition(reset.used(), out);
  pen = Pen{need.foreground.value_or(Pen::defaultForeground), need.blink, need.reverse};
}

}  // namespace rt
