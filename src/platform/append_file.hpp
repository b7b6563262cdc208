#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"

namespace platform {

// A file opened for reading and writing, appending: every Write goes to its
// end at once, so runs that share the file add to it in turn. A path may name
// a terminal (/dev/tty, /dev/pts/N), which IsTerminal then tells.
class AppendFile : public OutputFile {
 public:
  // Creates the file with `mode` when it is missing; a terminal opened never
  // becomes the process's controlling terminal. Errors read
  // "open <path>: <cause>".
  static base::Result<std::unique_ptr<AppendFile>> Open(const std::string& path, mode_t mode);
  ~AppendFile() override;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  base::Error Write(std::string_view bytes) override;
  base::Error Close() override;
  bool IsTerminal() const override { return is_terminal_; }

 private:
  AppendFile(int fd, std::string path);
  FdOutputStream out_;
  std::string path_;
  bool is_terminal_;
  bool closed_ = false;
};

}  // namespace platform
