// What /proc says of a process: the system call it sleeps in, whether it runs or is stopped, its
// first child, the program's guardian, its memory, its wake-ups, the processes of a session.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rt::e2e {

// Whether the process sleeps in the system call numbered `call` (SYS_write, SYS_ppoll).
inline bool inSyscall(pid_t pid, long call) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long current = -1;
  return file >> current && current == call;
}

// The fields of /proc/PID/stat after the name: [0] the state, [1] the parent, [2] the process
// group, [3] the session. Empty when the process is gone.
inline std::vector<std::string> statFields(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(file, line)) return {};
  const std::size_t afterName = line.rfind(')');
  if (afterName == std::string::npos) return {};
  std::istringstream rest(line.substr(afterName + 1));
  std::vector<std::string> fields;
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

// The process's state letter as /proc gives it (R, S, T, Z, ...); 0 when there is no process.
inline char processState(pid_t pid) {
  const std::vector<std::string> fields = statFields(pid);
  return fields.empty() ? 0 : fields[0][0];
}

// Whether the process is there and not yet ended (a zombie has ended).
inline bool running(pid_t pid) {
  const char state = processState(pid);
  return state != 0 && state != 'Z' && state != 'X';
}

// Whether the process is stopped (by SIGSTOP, SIGTSTP, ...).
inline bool stopped(pid_t pid) { return processState(pid) == 'T'; }

// The first child the process started that is still there; -1 when there is none.
inline pid_t firstChild(pid_t pid) {
  const std::string id = std::to_string(pid);
  std::ifstream file("/proc/" + id + "/task/" + id + "/children");
  pid_t child = -1;
  return file >> child ? child : -1;
}

// The processes, zombies left out, whose `field` of statFields is `value`: the children of a
// process (1), the members of a session (3).
inline std::vector<pid_t> processesWith(std::size_t field, pid_t value) {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    const std::vector<std::string> fields = statFields(pid);
    if (fields.size() > field && fields[field] == std::to_string(value) && running(pid)) {
      found.push_back(pid);
    }
  }
  return found;
}

// The program's guardian, its one child; 0 when there is none.
inline pid_t guardianOf(pid_t program) {
  const std::vector<pid_t> children = processesWith(1, program);
  return children.size() == 1 ? children[0] : 0;
}

// The number after `key` in /proc/PID/status; -1 when it cannot be read.
inline long statusNumber(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  return -1;
}

// How often the process has gone to sleep of its own accord (voluntary_ctxt_switches): every
// wake-up from a wait adds one. -1 when it cannot be read.
inline long voluntaryWakeUps(pid_t pid) { return statusNumber(pid, "voluntary_ctxt_switches:"); }

// The peak resident set size in KiB (VmHWM in /proc/PID/status); -1 when it cannot be read.
inline long peakResidentKiB(pid_t pid) { return statusNumber(pid, "VmHWM:"); }

}  // namespace rt::e2e
