#pragma once

#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "base/format.hpp"
#include "platform/files.hpp"
#include "platform/host.hpp"
#include "platform/process.hpp"

namespace sdk::skyrel::trace {

// Where trace lines go.
class Printer {
 public:
  virtual ~Printer() = default;
  // The values in their plain form, a blank between two neighbours that are
  // both not texts.
  virtual void Print(std::initializer_list<base::FormatArg> values) = 0;
  virtual void Printf(std::string_view format, std::initializer_list<base::FormatArg> values) = 0;
  // The values with a blank between every two, then a line feed.
  virtual void Println(std::initializer_list<base::FormatArg> values) = 0;
  // Whether everything written is thrown away, so callers can skip the work
  // of composing it.
  virtual bool Discards() const { return false; }
};

class PrinterCloser : public Printer {
 public:
  virtual base::Error Close() = 0;
};

// Discards everything.
class NullLogger : public Printer {
 public:
  void Print(std::initializer_list<base::FormatArg>) override {}
  void Printf(std::string_view, std::initializer_list<base::FormatArg>) override {}
  void Println(std::initializer_list<base::FormatArg>) override {}
  bool Discards() const override { return true; }
};

// A line logger: each call writes one text in one write, a line feed added
// when it has none, under a lock so concurrent texts never mix.
class LoggerImpl : public PrinterCloser {
 public:
  // Writes to `out` (not owned). On a terminal (`shows_controls`), the
  // control characters of what the service sent are shown, not obeyed.
  explicit LoggerImpl(platform::OutputStream& out, bool shows_controls = false)
      : out_(&out), shows_controls_(shows_controls) {}
  // Writes to the file, which Close closes; a file that is a terminal
  // (IsTerminal) is written as a terminal stream is.
  explicit LoggerImpl(std::unique_ptr<platform::OutputFile> file)
      : out_(file.get()), shows_controls_(file->IsTerminal()), file_(std::move(file)) {}

  void Print(std::initializer_list<base::FormatArg> values) override;
  void Printf(std::string_view format, std::initializer_list<base::FormatArg> values) override;
  void Println(std::initializer_list<base::FormatArg> values) override;
  // Closes the file; a logger on a standard stream leaves it open.
  base::Error Close() override;

 private:
  void Output(std::string text);

  std::mutex mu_;
  platform::OutputStream* out_;
  bool shows_controls_ = false;
  std::unique_ptr<platform::OutputFile> file_;
};

// From the trace setting: empty or "false" (any case) discards, "true" (any
// case) writes to the host's standard error, anything else names a file of
// the host's, as given. The host's members outlive the logger.
std::shared_ptr<Printer> NewLogger(std::string_view setting, const platform::Host& host);
// Appends to the file, created with mode 0600 when missing; a path that
// opens a terminal (/dev/tty) shows control characters as NewStdLogger does
// there. A file that cannot be opened gives the standard-error logger, after
// a message on it.
std::shared_ptr<PrinterCloser> NewFileLogger(const std::string& path, const platform::Host& host);
// Writes to `err`, standard error; where that is a terminal, with the
// control characters shown as on a terminal's table cells.
std::shared_ptr<PrinterCloser> NewStdLogger(platform::OutputStream& err, bool is_terminal);

// The process-wide trace printer: discards until the plugin's run sets it.
Printer& ActiveTraceLogger();
// nullptr discards again, without allocating: a run's end may reset it while
// memory runs out.
void SetActiveTraceLogger(std::shared_ptr<Printer> printer);

}  // namespace sdk::skyrel::trace
