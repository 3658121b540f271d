// What /proc says of a process: the system call it sleeps in, whether it still runs, its memory.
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

// Whether the process is there and not yet ended (a zombie has ended).
inline bool running(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(file, line)) return false;
  const std::size_t afterName = line.rfind(')');
  return afterName != std::string::npos && line.size() > afterName + 2 &&
         line[afterName + 2] != 'Z' && line[afterName + 2] != 'X';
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
