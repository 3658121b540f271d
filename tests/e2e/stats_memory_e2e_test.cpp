// --stats in bounded memory, whatever the file: a line of gigabytes in a sparse file, and
// /dev/zero, one line that never ends. The summary keeps only what the valid lines need.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "support/scratch_folder.h"

namespace rt::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Far above what the summary needs (a few MiB, more under the sanitizers), far below the
// gigabyte a line kept whole would take.
constexpr long boundKiB = 64 * 1024;

const std::string header =
    "date and time,level,row,column,stimulus,key,outcome,shown time,precise ms,disturbed\n";
const std::string firstLine = "2024-05-01T14:03:22+02:00,1,7,12,light cyan,x,any,0.25,251.300,no\n";
const std::string lastLine = "2024-05-01T14:03:41+02:00,1,20,78,dark grey,Space,any,0.31,309.875\n";

// `--stats path`, standard output and error into files in `folder`.
pid_t startStats(const std::string& path, const fs::path& folder) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open((folder / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open((folder / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(err, 2);
    execl(REACTION_TEST_BINARY, REACTION_TEST_BINARY, "--stats", path.c_str(), nullptr);
    _exit(127);
  }
  return pid;
}

// A number from a /proc file: the value after `key` (such as "rchar:" or "VmHWM:").
std::optional<long> procValue(pid_t pid, const char* file, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string name;
  long value = 0;
  while (in >> name) {
    if (name == key && in >> value) return value;
  }
  return std::nullopt;
}

TEST(StatsMemory, ALineOfGigabytesIsSkippedAsSoonAsSeenAndNeverKept) {
  // The header, a test, 256 MiB of zero bytes without a line end (a hole: no room on the disk),
  // a test in the old log's columns.
  const test::ScratchFolder scratch{"reaction-stats-memory"};
  const fs::path log = scratch.path() / "huge-line.csv";
  {
    std::ofstream file(log, std::ios::binary);
    file << header << firstLine;
  }
  const auto hole = static_cast<std::uintmax_t>(256) << 20;
  fs::resize_file(log, fs::file_size(log) + hole);
  {
    std::ofstream file(log, std::ios::binary | std::ios::app);
    file << "\n" << lastLine;
  }
  const pid_t pid = startStats(log.string(), scratch.path());
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(usage.ru_maxrss, boundKiB);  // in KiB
  std::ifstream out(scratch.path() / "out");
  std::string first;
  std::getline(out, first);
  EXPECT_EQ(first, "Level 1: 2 tests, 0 cheating notices, 0 too long to measure");
  std::ifstream err(scratch.path() / "err");
  std::string said;
  std::getline(err, said);
  EXPECT_EQ(said, "reaction-test: '" + log.string() +
                      "': skipped 1 line that cannot be read, the first at line 3");
}

TEST(StatsMemory, AFileThatNeverEndsIsReadOnInBoundedMemory) {
  // /dev/zero: read on, as wc would, in the same memory, until it is stopped. A gigabyte read is
  // where a line kept whole would hold a gigabyte.
  const test::ScratchFolder scratch{"reaction-stats-zero"};
  const pid_t pid = startStats("/dev/zero", scratch.path());
  const auto deadline = std::chrono::steady_clock::now() + 300s;
  std::optional<long> read;
  while ((read = procValue(pid, "io", "rchar:")).value_or(0) < (1L << 30) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  const std::optional<long> peak = procValue(pid, "status", "VmHWM:");
  int status = 0;
  const bool ended = waitpid(pid, &status, WNOHANG) == pid;
  if (!ended) kill(pid, SIGKILL);
  if (!ended) waitpid(pid, &status, 0);
  ASSERT_FALSE(ended) << "the program ended by itself, status " << status;
  ASSERT_GE(read.value_or(0), 1L << 30) << "it read too little in five minutes";
  ASSERT_TRUE(peak.has_value());
  EXPECT_LT(*peak, boundKiB);  // in kB
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

}  // namespace
}  // namespace rt::e2e
