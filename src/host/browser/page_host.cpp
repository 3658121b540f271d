#include "page_host.h"

#include "browser_host.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <emscripten.h>

#include "browser_keys.h"
#include "psf_font.h"

// The page script (page/page.js) keeps the canvas, the key events and the waits; these calls are
// the only way the program reaches it.

// Hands the page the glyphs of the 256 characters, 16 bytes each.
EM_JS(void, rtPageStart, (const std::uint8_t* glyphs),
      { Module.reactionPage.start(HEAPU8.slice(glyphs, glyphs + 256 * 16)); });

// Shows the cells (character and colour, row by row) and the cursor at the next frame the
// browser paints; resolves with that frame's time stamp, in milliseconds.
EM_ASYNC_JS(double, rtPagePresent,
            (const std::uint8_t* cells, int cursorVisible, int halfBlock, int row, int column), {
              return await Module.reactionPage.present(HEAPU8.slice(cells, cells + 80 * 25 * 2),
                                                       cursorVisible != 0, halfBlock != 0, row,
                                                       column);
            });

// Resolves when a key event is waiting, or after `milliseconds` (never, when negative).
EM_ASYNC_JS(void, rtPageWait, (double milliseconds),
            { await Module.reactionPage.waitForKey(milliseconds); });

// The oldest key event not taken yet: its `code` and `key` as UTF-8 into the two buffers of
// `size` bytes, its time stamp into `stamp`; returns its modifier bits, or -1 when none waits.
EM_JS(int, rtPageTakeKey, (char* code, char* key, int size, double* stamp), {
  const event = Module.reactionPage.takeKey();
  if (!event) return -1;
  stringToUTF8(event.code, code, size);
  stringToUTF8(event.key, key, size);
  HEAPF64[stamp >> 3] = event.timeStamp;
  return (event.shift ? 1 : 0) | (event.ctrl ? 2 : 0) | (event.alt ? 4 : 0) |
         (event.altGraph ? 8 : 0);
});

EM_JS(double, rtPageNow, (), { return performance.now(); });

// How long the page has been out of sight in all, in milliseconds.
EM_JS(double, rtPageHiddenTime, (), { return Module.reactionPage.hiddenTime(); });

// Hours, minutes, seconds and hundredths of the local time, as hh * 1000000 + mm * 10000 + ...
EM_JS(int, rtPageTimeOfDay, (), {
  const now = new Date();
  return ((now.getHours() * 100 + now.getMinutes()) * 100 + now.getSeconds()) * 100 +
         Math.floor(now.getMilliseconds() / 10);
});

EM_JS(void, rtPageBell, (), { Module.reactionPage.bell(); });

// The page shows the end and the exit status; the program's stack then waits for good on the
// promise it gets back, which never settles. Ending the runtime instead would throw its exit
// through the browser's event loop, an uncaught error at every normal end.
EM_ASYNC_JS(void, rtPageEnd, (int status), { await Module.reactionPage.end(status); });

namespace rt {

namespace {

constexpr int keyFieldSize = 64;
constexpr int shiftBit = 1;
constexpr int ctrlBit = 2;
constexpr int altBit = 4;
constexpr int altGraphBit = 8;

MonoMicros microsOf(double milliseconds) {
  return static_cast<MonoMicros>(std::llround(milliseconds * 1000.0));
}

}  // namespace

PageHost::PageHost() {
  const std::span<const std::uint8_t> fonts[] = {bundledGreekFont(), bundledUnicodeFont()};
  const std::optional<Cp437Glyphs> glyphs = cp437Glyphs(fonts);
  if (!glyphs) std::abort();  // the bundled fonts are checked by the tests
  rtPageStart(glyphs->data());
}

void PageHost::present(const CellGrid& cells, const CursorState& cursor) {
  std::size_t at = 0;
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      picture_[at++] = cells.at(row, column).character;
      picture_[at++] = cells.at(row, column).color;
    }
  }
  const double frame =
      rtPagePresent(picture_.data(), cursor.visible ? 1 : 0,
                    cursor.shape == CursorShape::HalfBlock ? 1 : 0, cursor.row, cursor.column);
  nextReading_ = microsOf(frame);
}

void PageHost::ringBell() {
  if (bell_.ring(monotonicNow())) rtPageBell();
}

void PageHost::takeInput(std::vector<KeyEvent>& events) {
  char code[keyFieldSize];
  char key[keyFieldSize];
  double stamp = 0;
  bool firstKeyDown = true;
  for (int bits; (bits = rtPageTakeKey(code, key, keyFieldSize, &stamp)) >= 0;) {
    const BrowserKey browserKey{code,
                                key,
                                (bits & shiftBit) != 0,
                                (bits & ctrlBit) != 0,
                                (bits & altBit) != 0,
                                (bits & altGraphBit) != 0};
    KeyEvent event = decodeBrowserKey(browserKey);
    if (event.kind == KeyEvent::Kind::KeyDown && firstKeyDown) {
      nextReading_ = microsOf(stamp);
      firstKeyDown = false;
    }
    events.push_back(std::move(event));
  }
}

void PageHost::waitForInput(std::optional<MonoMicros> deadline) {
  nextReading_.reset();
  double milliseconds = -1;
  if (deadline) milliseconds = std::max(0.0, static_cast<double>(*deadline) / 1000.0 - rtPageNow());
  rtPageWait(milliseconds);
}

MonoMicros PageHost::monotonicNow() {
  if (nextReading_) {
    const MonoMicros reading = *nextReading_;
    nextReading_.reset();
    return reading;
  }
  return microsOf(rtPageNow());
}

std::optional<MonoMicros> PageHost::waitedForProcessor() { return microsOf(rtPageHiddenTime()); }

TimeOfDay PageHost::timeOfDay() {
  const int packed = rtPageTimeOfDay();
  return TimeOfDay{packed / 1000000, packed / 10000 % 100, packed / 100 % 100, packed % 100};
}

void PageHost::endProcess(int status) {
  rtPageEnd(status);
  std::abort();  // never reached: the end waits for good
}

std::unique_ptr<Host> makeBrowserHost() { return std::make_unique<PageHost>(); }

}  // namespace rt
