/*
 * Opens files for appending and owns their descriptors. Open makes the descriptor and hands it to
 * a new AppendFile, Write passes bytes on until Close, and the destructor closes whatever Close
 * has not.
 */
#include "platform/append_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.hpp"

namespace platform {

base::Result<std::unique_ptr<AppendFile>> AppendFile::Open(const std::string& path, mode_t mode) {
  // O_APPEND makes the kernel seek to the end at each write, and O_CLOEXEC keeps the descriptor
  // out of programs started by exec. The umask still narrows mode.
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, mode);
  if (fd < 0) return ErrnoError("open", path, errno);
  return std::unique_ptr<AppendFile>(new AppendFile(fd, path));
}

// The terminal check runs once, while fd is open, so IsTerminal still answers after Close.
AppendFile::AppendFile(int fd, std::string path)
    : out_(fd), path_(std::move(path)), is_terminal_(platform::IsTerminal(fd)) {}

AppendFile::~AppendFile() {
  // Nobody is left to tell of a failed close, so no error is made of it: a
  // destructor may run while memory runs out.
  if (!closed_) ::close(out_.fd());
}

base::Error AppendFile::Write(std::string_view bytes) {
  if (closed_) return base::Error::New("write " + path_ + ": file already closed");
  return out_.Write(bytes);
}

base::Result<std::unique_ptr<OutputFile>> RealFileSystem::OpenForAppending(const std::string& path,
                                                                           mode_t mode) {
  base::Result<std::unique_ptr<AppendFile>> file = AppendFile::Open(path, mode);
  if (!file.ok()) return file.error();
  return std::unique_ptr<OutputFile>(std::move(file.value()));
}

base::Error AppendFile::Close() {
  if (closed_) return base::Error::New("close " + path_ + ": file already closed");
  // Set before the call, so that even after a failed close the destructor doesn't close the number
  // again, which may by then belong to another file.
  closed_ = true;
  if (::close(out_.fd()) != 0) return ErrnoError("close", path_, errno);
  return {};
}

}  // namespace platform
