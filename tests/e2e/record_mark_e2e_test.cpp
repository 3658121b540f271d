// The record's disturbed mark on the real program: held back at the key by another process, a
// test is marked disturbed in the log while its screens stay as ever.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

#include "e2e/level_screens.h"
#include "e2e/reaction_session.h"
#include "support/scratch_folder.h"

namespace rt::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

cpu_set_t onlyCpu(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  return set;
}

// A real-time process spinning on `cpu` until told to stop (at most a second): nothing of normal
// priority runs there meanwhile.
class Spinner {
 public:
  explicit Spinner(int cpu) {
    stop_ = static_cast<std::atomic<bool>*>(mmap(nullptr, sizeof(std::atomic<bool>),
                                                 PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                                                 -1, 0));
    new (stop_) std::atomic<bool>(false);
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      const cpu_set_t set = onlyCpu(cpu);
      const sched_param realTime{1};
      const bool held = sched_setaffinity(0, sizeof set, &set) == 0 &&
                        sched_setscheduler(0, SCHED_FIFO, &realTime) == 0;
      const char said = held ? 'y' : 'n';
      (void)!write(ready[1], &said, 1);
      const auto end = Clock::now() + std::chrono::seconds(1);
      while (held && !stop_->load() && Clock::now() < end) {
      }
      _exit(0);
    }
    char said = 'n';
    close(ready[1]);
    held_ = read(ready[0], &said, 1) == 1 && said == 'y';
    close(ready[0]);
  }
  ~Spinner() {
    stop();
    munmap(stop_, sizeof(std::atomic<bool>));
  }
  bool holdsTheCpu() const { return held_; }
  // Ends the spin; false when it had already ended by itself.
  bool stop() {
    if (pid_ <= 0) return false;
    stop_->store(true);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return Clock::now() < ended_;
  }
  void endsBy(Clock::time_point at) { ended_ = at; }

 private:
  std::atomic<bool>* stop_ = nullptr;
  pid_t pid_ = -1;
  bool held_ = false;
  Clock::time_point ended_ = Clock::time_point::max();
};

// The bytes waiting in the program's terminal input, not yet read.
int waitingInput(pid_t program) {
  const int fd = open(("/proc/" + std::to_string(program) + "/fd/0").c_str(), O_RDONLY | O_NOCTTY);
  int count = 0;
  if (fd >= 0 && ioctl(fd, FIONREAD, &count) != 0) count = 0;
  if (fd >= 0) close(fd);
  return count;
}

TEST(RecordMarkEndToEnd, AWakeUpAtTheKeyHeldBackByAnotherProcessMarksTheTestDisturbed) {
  cpu_set_t mine;
  ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
  if (geteuid() != 0 || CPU_COUNT(&mine) < 2) {
    GTEST_SKIP() << "needs root (a real-time process) and two processors";
  }
  int programCpu = -1;
  int testCpu = -1;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &mine)) continue;
    (testCpu < 0 ? testCpu : programCpu) = cpu;
  }
  const test::ScratchFolder scratch{"reaction-record-mark"};
  const fs::path log = scratch.path() / "log.csv";
  ReactionSession session("exec \"$0\" --log '" + log.string() + "'", kittyTerminal());
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  const cpu_set_t programSet = onlyCpu(programCpu);
  ASSERT_EQ(sched_setaffinity(session.pid(), sizeof programSet, &programSet), 0);
  const cpu_set_t testSet = onlyCpu(testCpu);
  ASSERT_EQ(sched_setaffinity(0, sizeof testSet, &testSet), 0);
  // A try counts when the key reached the program's input while the spinner held its processor;
  // otherwise (the kernel's worker that hands the pty's bytes on was kept waiting itself) the
  // test is played again.
  bool counted = false;
  std::string line;
  for (int attempt = 0; attempt < 5 && !counted; ++attempt) {
    ASSERT_TRUE(session.startLevel("1")) << session.screenText();
    session.send(shiftPress + shiftRelease);  // ends the random wait at once
    ASSERT_NE(waitForSquare(session).row, 0) << session.screenText();
    const std::size_t logged = test::fileContents(log).size();
    {
      Spinner spinner(programCpu);
      ASSERT_TRUE(spinner.holdsTheCpu());
      spinner.endsBy(Clock::now() + std::chrono::milliseconds(900));
      session.send("x");
      const auto deadline = Clock::now() + std::chrono::milliseconds(500);
      while (waitingInput(session.pid()) == 0 && Clock::now() < deadline) {
      }
      const bool arrived = waitingInput(session.pid()) > 0;
      const auto heldUntil = Clock::now() + std::chrono::milliseconds(20);
      while (Clock::now() < heldUntil) {
      }
      counted = spinner.stop() && arrived;
    }
    ASSERT_TRUE(session.waitForText(20, 1, "You reacted in", 5s)) << session.screenText();
    ASSERT_TRUE(session.waitFor([&] { return test::fileContents(log).size() > logged; }, 5s));
    line = test::fileContents(log).substr(logged);
    session.send(" ");
    ASSERT_TRUE(session.waitForRow(5, menuText)) << session.screenText();
  }
  sched_setaffinity(0, sizeof mine, &mine);
  ASSERT_TRUE(counted) << "the key never reached the program while it was held back";
  // The key waited 20 ms and more for the program: marked.
  EXPECT_TRUE(line.ends_with(",yes\n")) << line;
  session.send("q\r");
  session.pumpFor(std::chrono::milliseconds(2500));
  EXPECT_EQ(session.pressUntilExit(" "), 0);
}

}  // namespace
}  // namespace rt::e2e
