#pragma once

#include <utility>

namespace platform {

// A file descriptor that its owner closes, whatever ends the owner (an
// error's text that cannot be made, a failed allocation): the one way the
// platform layer holds a descriptor past the call that opened it.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Close(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int Release() { return std::exchange(fd_, -1); }
  // Closes what is held, then holds `fd`.
  void Reset(int fd = -1);
  // Closes the descriptor now, for the caller that must know how the close
  // went (a close can report a write's failure); -1 when it failed, with
  // errno set, 0 when it went well or there was nothing to close.
  int Close();

 private:
  int fd_ = -1;
};

}  // namespace platform
