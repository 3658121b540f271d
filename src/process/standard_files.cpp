#include "standard_files.h"

#if !defined(_WIN32)
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>
#endif

namespace rt {

void openMissingStandardFiles() {
#if !defined(_WIN32)
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Every descriptor below this one is open, so /dev/null takes this one.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (opened != fd) std::_Exit(2);
  }
#endif
}

}  // namespace rt
