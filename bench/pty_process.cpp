/*
 * Runs a program in a child process on a pseudo-terminal and plays the terminal at the other end.
 * Waiting and draining share one read step, which appends to a single growing buffer, records a
 * stamped chunk and answers the terminal queries found. Offsets into that buffer tie it together:
 * a wait returns one, and the arrival lookups map it back to its chunk. Queries are answered only
 * during reads, so the program gets no reply while the caller does neither.
 */
#include "bench/pty_process.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace rt::bench {

PtyProcess::PtyProcess(std::vector<std::string> argv, bool kittyTerminal) : kitty_(kittyTerminal) {
  winsize size{25, 80, 0, 0};
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only when execv fails; _exit keeps the child from running the parent's exit handlers
    // or flushing its copied stdio buffers.
    _exit(127);
  }
}

PtyProcess::~PtyProcess() {
  if (!exited()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(master_);
}

bool PtyProcess::exited() {
  // The result is kept because a successful waitpid reaps the child: its pid may then be reused,
  // and the destructor must not kill it.
  if (!exited_ && waitpid(pid_, nullptr, WNOHANG) == pid_) exited_ = true;
  return exited_;
}

Clock::time_point PtyProcess::send(std::string_view bytes) {
  clock_gettime(CLOCK_REALTIME, &lastSendWall_);
  const Clock::time_point at = Clock::now();
  while (!bytes.empty()) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written <= 0) throw std::runtime_error("write to the pty failed");
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  lastSendSpan_ = Clock::now() - at;
  return at;
}

bool PtyProcess::readOnce(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
  if (left.count() <= 0) return false;
  pollfd fd{master_, POLLIN, 0};
  // Whole seconds and the rest in nanoseconds: 1,500,000 microseconds left give 1 s and
  // 500,000,000 ns.
  timespec timeout{static_cast<time_t>(left.count() / 1'000'000),
                   static_cast<long>(left.count() % 1'000'000) * 1000};
  if (ppoll(&fd, 1, &timeout, nullptr) <= 0) return false;
  char buffer[65536];
  const ssize_t count = read(master_, buffer, sizeof buffer);
  const Clock::time_point at = Clock::now();
  timespec wall{};
  clock_gettime(CLOCK_REALTIME, &wall);
  if (count <= 0) {
    exited();
    return false;
  }
  chunks_.push_back(Chunk{output_.size(), static_cast<std::size_t>(count), at, wall});
  const std::size_t from = output_.size();
  output_.append(buffer, static_cast<std::size_t>(count));
  answerQueries(from);
  return true;
}

// Starting four bytes back finds a query split between two reads, while queriesScanned_ keeps one
// from being answered twice. Answers go through send, so they also replace lastSendWall_ and
// lastSendSpan_.
void PtyProcess::answerQueries(std::size_t from) {
  // Keyboard protocol query first, then device attributes: answered in the order asked. The
  // cursor position request after the screen-entry probe gets the answer of a terminal that
  // decodes UTF-8: one column on from the probe's cell.
  std::size_t at = std::max(queriesScanned_, from > 4 ? from - 4 : 0);
  while ((at = output_.find("\x1b[", at)) != std::string::npos) {
    const std::size_t left = output_.size() - at;
    if (left >= 3 && output_.compare(at, 3, "\x1b[c") == 0) {
      send("\x1b[?62;22c");
    } else if (left < 4) {
      break;  // too short to tell yet: look again after the next read
    } else if (output_.compare(at, 4, "\x1b[?u") == 0 && kitty_) {
      send("\x1b[?0u");
    } else if (output_.compare(at, 4, "\x1b[6n") == 0) {
      send("\x1b[2;2R");
    }
    at += 2;
    queriesScanned_ = at;
  }
}

std::size_t PtyProcess::waitFor(std::string_view needle, std::size_t from,
                                Clock::time_point deadline) {
  for (;;) {
    const std::size_t found = output_.find(needle, from);
    if (found != std::string::npos) return found + needle.size();
    // A false from readOnce can also mean an interrupted poll or a failed read, so only the
    // deadline ends the wait.
    if (!readOnce(deadline) && Clock::now() >= deadline) return std::string::npos;
  }
}

void PtyProcess::drainUntil(Clock::time_point deadline) {
  while (Clock::now() < deadline) readOnce(deadline);
}

const PtyProcess::Chunk& PtyProcess::chunkAt(std::size_t offset) const {
  static const Chunk none{0, 0, Clock::time_point{}, timespec{}};
  for (const Chunk& chunk : chunks_) {
    // Chunks lie end to end from offset 0, so the first that ends beyond the offset holds it: with
    // sizes 10 and 5, offset 10 falls in the second.
    if (offset < chunk.start + chunk.size) return chunk;
  }
  return none;
}

Clock::time_point PtyProcess::arrivalOf(std::size_t offset) const { return chunkAt(offset).at; }

timespec PtyProcess::wallArrivalOf(std::size_t offset) const { return chunkAt(offset).wall; }

std::size_t PtyProcess::readSizeAt(std::size_t offset) const { return chunkAt(offset).size; }

}  // namespace rt::bench
