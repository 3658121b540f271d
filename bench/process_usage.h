// CPU time and memory of a running process, from /proc.
#pragma once

#include <sys/types.h>

#include <fstream>
#include <string>

#include "tests/e2e/process_state.h"

namespace rt::bench {

// Nanoseconds the process has run on a CPU, all threads (the scheduler's own count).
inline double cpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = 0;
  stat >> nanoseconds;
  return nanoseconds / 1e9;
}

// Seconds the process has waited on a run queue for a processor, all threads.
inline double runQueueSeconds(const std::string& process) {
  std::ifstream stat("/proc/" + process + "/schedstat");
  double ranNanoseconds = 0, waitedNanoseconds = 0;
  stat >> ranNanoseconds >> waitedNanoseconds;
  return waitedNanoseconds / 1e9;
}

// The peak resident set size, read as the end-to-end tests read it.
using e2e::peakResidentKiB;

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
