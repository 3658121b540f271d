// From the key to its echo the program makes no system call that the echo does not need: the
// wait that saw the key is followed by its read, and the read by the echo's write. The calls are
// watched through strace.
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/process_state.h"
#include "e2e/reaction_session.h"

namespace rt::e2e {
namespace {

using namespace std::chrono_literals;

// Each call as strace writes it without -f: "read(0, \"1\", 4096) = 1".
std::vector<std::string> tracedCalls(const std::filesystem::path& trace) {
  std::ifstream file(trace);
  std::vector<std::string> calls;
  for (std::string line; std::getline(file, line);) calls.push_back(line);
  return calls;
}

std::string callName(const std::string& call) { return call.substr(0, call.find('(')); }

TEST(KeyPathEndToEnd, AKeyGoesFromTheWaitThatSawItToItsEchoThroughOneReadAndOneWrite) {
  const std::filesystem::path trace =
      std::filesystem::temp_directory_path() / ("key-path-" + std::to_string(getpid()) + ".trace");
  std::filesystem::remove(trace);
  ReactionSession session("exec strace -qq -e trace=read,write,poll,ppoll -e signal=none -o " +
                              trace.string() + " \"$0\"",
                          Options{});
  ASSERT_TRUE(session.reachMenu(f1Key, 20s)) << session.screenText();
  const std::vector<pid_t> program = processesWith(1, session.pid());
  ASSERT_EQ(program.size(), 1u);
  // The key goes once the program sleeps in its wait, so that the wait is what sees it.
  ASSERT_TRUE(session.waitFor(
      [&] { return processState(program[0]) == 'S' && inSyscall(program[0], SYS_ppoll); }, 10s));
  session.send("1");
  ASSERT_TRUE(session.waitForRow(5, menuText + "1", 10s)) << session.screenText();
  kill(program[0], SIGTERM);
  ASSERT_TRUE(session.waitClosed(10s));

  const std::vector<std::string> calls = tracedCalls(trace);
  std::size_t read = calls.size();
  for (std::size_t at = 0; at < calls.size(); ++at) {
    if (calls[at].starts_with("read(0, \"1\", ")) read = at;
  }
  ASSERT_LT(read, calls.size()) << "no read of the key";
  ASSERT_GT(read, 0u);
  ASSERT_LT(read + 1, calls.size());
  EXPECT_EQ(callName(calls[read - 1]), "ppoll") << calls[read - 1];
  EXPECT_NE(calls[read - 1].find("{fd=0, revents=POLLIN}"), std::string::npos) << calls[read - 1];
  EXPECT_EQ(callName(calls[read + 1]), "write") << calls[read + 1];
  EXPECT_NE(calls[read + 1].find("1\", "), std::string::npos) << calls[read + 1];
  if (!HasFailure()) std::filesystem::remove(trace);
}

}  // namespace
}  // namespace rt::e2e
