/*
 * Composes trace values into one text per call and writes it to a stream or an appended file. A
 * setting picks the destination, and a printer can be installed as the process-wide one. The
 * process-wide pointer is outside the lock that guards writes, so install a printer before other
 * threads trace and reset it after they stop.
 */
#include "sdk/skyrel/trace/printer.hpp"

#include "base/strings.hpp"
#include "sdk/i18n/translate.hpp"
#include "sdk/skyrel/terminal/color.hpp"

namespace sdk::skyrel::trace {
namespace {

// One for the whole process, owned by nobody: handing it out or going back
// to it never allocates, so a run can end its trace while memory runs out.
std::shared_ptr<Printer> Discarding() noexcept {
  static NullLogger discarding;
  // The aliasing constructor with an empty owner: the result tests as non-null but has no control
  // block.
  return std::shared_ptr<Printer>(std::shared_ptr<Printer>(), &discarding);
}

std::shared_ptr<Printer>& Active() {
  static std::shared_ptr<Printer> active = Discarding();
  return active;
}

}  // namespace

void LoggerImpl::Output(std::string text) {
  if (!text.ends_with('\n')) text += '\n';
  if (shows_controls_) text = terminal::ShowControls(text, terminal::LineEnds::kCrLf);
  // The text is complete by now, so the lock covers the write alone.
  std::lock_guard<std::mutex> lock(mu_);
  (void)out_->Write(text);  // a trace that cannot be written is lost
}

void LoggerImpl::Print(std::initializer_list<base::FormatArg> values) {
  std::string text;
  const base::FormatArg* previous = nullptr;
  for (const base::FormatArg& v : values) {
    const bool is_text = v.kind() == base::FormatArg::Kind::kString;
    // Values 1, 2, "a", 3 come out as "1 2a3".
    if (previous && !is_text && previous->kind() != base::FormatArg::Kind::kString) text += ' ';
    text += base::PlainText(v);
    previous = &v;
  }
  Output(std::move(text));
}

void LoggerImpl::Printf(std::string_view format, std::initializer_list<base::FormatArg> values) {
  Output(base::Format(format, values));
}

void LoggerImpl::Println(std::initializer_list<base::FormatArg> values) {
  std::string text;
  for (const base::FormatArg& v : values) {
    if (&v != values.begin()) text += ' ';
    text += base::PlainText(v);
  }
  // Added even when the last value ends in a line feed, so "a\n" leaves an empty line after it,
  // unlike in Print.
  Output(text + "\n");
}

base::Error LoggerImpl::Close() { return file_ ? file_->Close() : base::Error(); }

std::shared_ptr<Printer> NewLogger(std::string_view setting, const platform::Host& host) {
  // Lower case serves the comparison only; a path keeps its case. Blanks are not trimmed, so "
  // true" names a file.
  const std::string lower = base::ToLowerAscii(setting);
  if (lower.empty() || lower == "false") return Discarding();
  if (lower == "true") return NewStdLogger(*host.err, host.stderr_is_terminal);
  return NewFileLogger(std::string(setting), host);
}

std::shared_ptr<PrinterCloser> NewFileLogger(const std::string& path, const platform::Host& host) {
  auto file = host.files->OpenForAppending(path, 0600);
  if (file.ok()) return std::make_shared<LoggerImpl>(std::move(file.value()));
  std::shared_ptr<PrinterCloser> fallback = NewStdLogger(*host.err, host.stderr_is_terminal);
  fallback->Print({sdk::i18n::SDKTranslate(
      "An error occurred when creating log file '{{.Path}}':\n{{.Error}}\n\n",
      {{"Path", path}, {"Error", file.error().Text()}})});
  return fallback;
}

std::shared_ptr<PrinterCloser> NewStdLogger(platform::OutputStream& err, bool is_terminal) {
  return std::make_shared<LoggerImpl>(err, is_terminal);
}

// The reference holds no ownership: fetch it anew after SetActiveTraceLogger, which may destroy
// the old printer.
Printer& ActiveTraceLogger() { return *Active(); }

void SetActiveTraceLogger(std::shared_ptr<Printer> printer) {
  // Active is never left null, which ActiveTraceLogger relies on when it dereferences it.
  Active() = printer ? std::move(printer) : Discarding();
}

}  // namespace sdk::skyrel::trace
