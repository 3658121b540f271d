// What /proc says of a process: the system call it sleeps in, whether it runs or is stopped, its
// first child, its memory.
#pragma once

#include <sys/types.h>

#include <fstream>
#include <string>

namespace rt::e2e {

// Whether the process sleeps in the system call numbered `call` (SYS_write, SYS_ppoll).
inline bool inSyscall(pid_t pid, long call) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long current = -1;
  return file >> current && current == call;
}

// The process's state letter as /proc gives it (R, S, T, Z, ...); 0 when there is no process.
inline char processState(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(file, line)) return 0;
  const std::size_t afterName = line.rfind(')');
  if (afterName == std::string::npos || line.size() <= afterName + 2) return 0;
  return line[afterName + 2];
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

// The peak resident set size in KiB (VmHWM in /proc/PID/status); -1 when it cannot be read.
inline long peakResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace rt::e2e
