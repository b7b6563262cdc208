/*
 * Forgets the descriptor before closing it, so a failed close isn't retried.
 */
#include "platform/unique_fd.hpp"

#include <unistd.h>

namespace platform {

void UniqueFd::Reset(int fd) {
  Close();
  fd_ = fd;
}

int UniqueFd::Close() {
  if (fd_ < 0) return 0;
  return ::close(std::exchange(fd_, -1));
}

}  // namespace platform
