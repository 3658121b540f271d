// The guardian: a small process that puts the terminal back after a death that no handler sees
// (kill -9, the out-of-memory killer).
#pragma once

namespace rt {

// Forks the guardian, after rememberTerminal and before the first mode is switched on or a
// signal handler installed. It shares the restore's state (shareRestoreState) and sleeps in one
// read of a pipe whose other end only the program holds, so it costs the program nothing while
// it runs; once the program has ended, whichever way, it finishes whatever restore the program
// did not (nothing after an ordinary end), a hung-up Linux console's keyboard mode included, and
// exits. Its name and command line are its own, not the program's. Without the guardian (no memory
// to share, no process to be had) the program runs as before.
void startRestoreGuardian(int inputFd, int outputFd);

}  // namespace rt
