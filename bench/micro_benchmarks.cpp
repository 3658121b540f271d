// The costs on the paths that matter: the number text of a report, decoding a key, and the
// bytes sent for a full picture and for the stimulus of each level.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "key_decoder.h"
#include "number_format.h"
#include "screen_painter.h"

namespace {

void formatReactionTimes(benchmark::State& state) {
  int k = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rt::formatNumber(static_cast<float>(k / 1000.0)));
    k = k % 32767 + 1;
  }
}
BENCHMARK(formatReactionTimes);

void decodeKeys(benchmark::State& state) {
  const std::string bytes = "a\x1b[1;5D\x1bOP\x1b[15~\xc3\xa9\r";
  rt::KeyDecoder decoder;
  std::vector<rt::KeyEvent> events;
  for (auto _ : state) {
    events.clear();
    decoder.decode(bytes, events);
    benchmark::DoNotOptimize(events.data());
  }
  state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(decodeKeys);

rt::CellGrid fullScreen() {
  rt::CellGrid cells;
  for (int row = 1; row <= rt::screenRows; ++row) {
    for (int column = 1; column <= rt::screenColumns; ++column) {
      cells.at(row, column) = rt::Cell{static_cast<std::uint8_t>('A' + column % 26),
                                       static_cast<std::uint8_t>((row + column) % 32)};
    }
  }
  return cells;
}

void paintFullRedraw(benchmark::State& state) {
  const rt::CellGrid cells = fullScreen();
  std::string out;
  for (auto _ : state) {
    rt::ScreenPainter painter;
    out.clear();
    painter.paint(cells, rt::CursorState{}, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(paintFullRedraw);

// A stimulus painted on the blank screen of its level, timed alone: the cells of its picture.
void paintOnBlank(benchmark::State& state, const std::vector<std::pair<int, rt::Cell>>& cells) {
  rt::CellGrid blank;
  rt::CellGrid stimulus = blank;
  for (const auto& [column, cell] : cells) stimulus.at(12, column) = cell;
  rt::ScreenPainter painter;
  std::string out;
  for (auto _ : state) {
    state.PauseTiming();
    painter.paint(blank, rt::CursorState{}, out);
    out.clear();
    state.ResumeTiming();
    painter.paint(stimulus, rt::CursorState{}, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}

// Levels 1 and 2: the two-cell square.
void paintStimulus(benchmark::State& state) {
  paintOnBlank(state, {{40, rt::Cell{219, 9}}, {41, rt::Cell{219, 9}}});
}
BENCHMARK(paintStimulus);

// Level 3: the labelled button, in red.
void paintButton(benchmark::State& state) {
  paintOnBlank(state, {{40, rt::Cell{'[', 4}}, {41, rt::Cell{'A', 4}}, {42, rt::Cell{']', 4}}});
}
BENCHMARK(paintButton);

}  // namespace
