// A program in a pseudo-terminal, driven by a benchmark acting as its terminal: every read of
// the program's output is stamped with the moment it arrived, and keys are written straight to
// the terminal's input. No emulator sits in between, so nothing adds to the latencies measured.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace rt::bench {

using Clock = std::chrono::steady_clock;

class PtyProcess {
 public:
  // Starts argv in a new 80x25 pty. With `kittyTerminal`, the terminal answers the keyboard
  // protocol query as a terminal that speaks it; it always answers the device attributes query.
  PtyProcess(std::vector<std::string> argv, bool kittyTerminal);
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  // Writes the bytes and returns the moment right before the write.
  Clock::time_point send(std::string_view bytes);
  // Reads until `needle` has appeared in the output after `from` (an offset into output()),
  // or the deadline passes. Returns the offset just past the needle, or npos.
  std::size_t waitFor(std::string_view needle, std::size_t from, Clock::time_point deadline);
  // Reads whatever arrives until the deadline.
  void drainUntil(Clock::time_point deadline);

  const std::string& output() const { return output_; }
  // The moment the read that brought output byte `offset` returned.
  Clock::time_point arrivalOf(std::size_t offset) const;
  // The same moment on the real-time clock, for modelling the program's time-of-day readings.
  timespec wallArrivalOf(std::size_t offset) const;
  // Real-time clock reading taken right before the last send.
  timespec lastSendWall() const { return lastSendWall_; }
  // From the reading that send() returns to the end of its write: how long the bytes may have
  // left after the moment it gave.
  std::chrono::duration<double, std::milli> lastSendSpan() const { return lastSendSpan_; }
  // Size of the read that brought output byte `offset`.
  std::size_t readSizeAt(std::size_t offset) const;
  pid_t pid() const { return pid_; }
  bool exited();

 private:
  struct Chunk {
    std::size_t start;
    std::size_t size;
    Clock::time_point at;
    timespec wall;
  };
  // The read that brought output byte `offset`; one of no size at no moment when none did.
  const Chunk& chunkAt(std::size_t offset) const;
  bool readOnce(Clock::time_point deadline);
  void answerQueries(std::size_t from);

  int master_ = -1;
  pid_t pid_ = -1;
  bool kitty_;
  bool exited_ = false;
  std::string output_;
  std::vector<Chunk> chunks_;
  std::size_t queriesScanned_ = 0;
  timespec lastSendWall_{};
  std::chrono::duration<double, std::milli> lastSendSpan_{};
};

}  // namespace rt::bench
