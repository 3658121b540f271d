// CPU time and memory of a running process, from /proc.
#pragma once

#include <sys/types.h>

#include <fstream>
#include <sstream>
#include <string>

namespace rt::bench {

// Nanoseconds the process has run on a CPU, all threads (the scheduler's own count).
inline double cpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = 0;
  stat >> nanoseconds;
  return nanoseconds / 1e9;
}

// Peak resident set size in KiB.
inline long peakResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// The process's writes so far: system calls that write, and the bytes they wrote.
struct WriteCount {
  long calls = 0;
  long bytes = 0;
};

inline WriteCount writesSoFar(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  WriteCount count;
  std::string field;
  long value = 0;
  while (io >> field >> value) {
    if (field == "syscw:") count.calls = value;
    if (field == "wchar:") count.bytes = value;
  }
  return count;
}

inline WriteCount writesBetween(const WriteCount& before, const WriteCount& after) {
  return {after.calls - before.calls, after.bytes - before.bytes};
}

}  // namespace rt::bench
