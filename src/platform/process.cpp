#include "platform/process.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "platform/waits.hpp"

namespace platform {
namespace {

bool stdout_was_closed = false;  // at start-up; /dev/null holds its place

char LowerFirst(std::string_view words) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
}

base::Error OpenDevNullFailure(int error_number) {
  ThrowIfOutOfMemory(error_number);
  return base::Error::New("open /dev/null: " + ErrnoText(error_number));
}

}  // namespace

base::Error WatchedOutputStream::Write(std::string_view bytes) {
  base::Error e = target_.Write(bytes);
  if (e && !failure_) failure_ = e;
  return e;
}

// A run whose output did not all arrive has failed. A reader that has gone
// needs no telling; any other cause is said once. The system's words for an
// error number are said as they are, without a copy.
int SettledStatus(int status, const base::Error& output_failure, OutputStream& err) {
  if (!output_failure) return status;
  const WriteError* write = output_failure.As<WriteError>();
  if (write && write->error_number() != EPIPE) {
    const std::string_view words = std::strerror(write->error_number());
    const size_t lead = words.empty() ? 0 : 1;  // the letter said in lower case
    const char first = lead ? LowerFirst(words) : '\0';
    WriteLastLine(err, {"write error: ", {&first, lead}, words.substr(lead), "\n"});
  } else if (!write) {
    try {
      const std::string cause = output_failure.Text();
      WriteLastLine(err, {"write error: ", cause, "\n"});
    } catch (const std::bad_alloc&) {
      WriteLastLine(err, {"out of memory\n"});
    }
  }
  return status == 0 ? 1 : status;
}

void WriteLastLine(OutputStream& err, std::initializer_list<std::string_view> parts) noexcept {
  char line[4096];
  size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  try {
    if (size <= sizeof line) {
      char* end = line;
      for (const std::string_view part : parts) end = std::copy(part.begin(), part.end(), end);
      (void)err.Write(std::string_view(line, size));
    } else {
      for (const std::string_view part : parts) (void)err.Write(part);
    }
  } catch (const std::bad_alloc&) {
    // What the stream wanted memory for (the report of its own failure) is
    // lost, and the line with it where it had not gone out.
  }
}

void ThrowIfOutOfMemory(int error_number) {
  if (error_number == ENOMEM) throw std::bad_alloc();
}

std::string ErrnoText(int error_number) {
  std::string text = std::strerror(error_number);
  if (!text.empty()) text[0] = LowerFirst(text);
  return text;
}

base::Error WriteFailure(std::string_view name, int error_number) {
  return base::Error::Make<WriteError>(
      error_number, "write " + std::string(name) + ": " + ErrnoText(error_number));
}

base::Error FdOutputStream::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      const int err = errno;
      if (err == EINTR) continue;
      // A descriptor shared with a parent that made it non-blocking: wait
      // for room as a blocking one would. What else went wrong, if anything,
      // the next write says.
      if ((err == EAGAIN || err == EWOULDBLOCK) && WaitForRoom(fd_)) continue;
      const char* name = fd_ == STDOUT_FILENO   ? "/dev/stdout"
                         : fd_ == STDERR_FILENO ? "/dev/stderr"
                                                : "output";
      return WriteFailure(name, err);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

base::Error OpenClosedStandardDescriptors() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lower ones are open by now, so the lowest free number is this one.
    const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (held < 0) return OpenDevNullFailure(errno);
    if (held != fd) {
      const bool moved = ::dup2(held, fd) == fd;
      const int err = errno;
      ::close(held);
      if (!moved) return OpenDevNullFailure(err);
    }
    if (fd == STDOUT_FILENO) stdout_was_closed = true;
  }
  return {};
}

bool StdoutWasClosed() { return stdout_was_closed; }

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

void Stop(std::string_view message, int status) { throw Stopped{std::string(message), status}; }

OutOfMemory::OutOfMemory(std::string_view note) noexcept {
  constexpr std::string_view kCut = "...";
  const bool fits = note.size() <= sizeof note_;
  if (!fits) note = note.substr(0, sizeof note_ - kCut.size());
  char* end = std::copy(note.begin(), note.end(), note_);
  if (!fits) end = std::copy(kCut.begin(), kCut.end(), end);
  size_ = static_cast<size_t>(end - note_);
}

}  // namespace platform
