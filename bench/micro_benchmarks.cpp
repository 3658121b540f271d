// The costs on the paths that matter: the number text of a report, decoding a key, the bytes
// sent for a full picture and for the stimulus of each level, and each picture of a whole session
// with its bytes.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "key_decoder.h"
#include "number_format.h"
#include "screen_painter.h"
#include "support/session_pictures.h"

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

// Each kind of picture of a whole session (the menu line, each level's stimulus and report, the
// help screen, ...), painted over the one before it as the terminal host paints them: the time
// to build its bytes, and their number ("bytes"). The first screen follows the host's own probe,
// which the pseudo-terminal harness counts with it. Registered from main: the session needs the
// screens' texts, which are built before main, in no known order with this file's.
void paintPicture(benchmark::State& state, const rt::ScreenPainter& before,
                  const rt::SimulatedHost::Frame& frame) {
  std::string out;
  for (auto _ : state) {
    state.PauseTiming();
    rt::ScreenPainter painter = before;
    out.clear();
    state.ResumeTiming();
    painter.paint(frame.cells, frame.cursor, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}

void registerSessionPictures() {
  const std::vector<rt::SimulatedHost::Frame> frames = rt::test::sessionFrames();
  rt::ScreenPainter painter;
  std::size_t painted = 0;
  for (const rt::test::SessionPicture& picture : rt::test::sessionPictures(frames)) {
    if (picture.frame == 0) continue;
    std::string ignored;
    for (; painted < picture.frame; ++painted) {
      painter.paint(frames[painted].cells, frames[painted].cursor, ignored);
    }
    benchmark::RegisterBenchmark(("paintPicture/" + picture.name).c_str(), paintPicture, painter,
                                 frames[picture.frame]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerSessionPictures();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
