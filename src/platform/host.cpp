#include "platform/host.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {
namespace {

RealEnvironment& OwnEnvironment() {
  static RealEnvironment environment;
  return environment;
}

std::shared_ptr<http::RoundTripper> ProcessTransport(const http::TransportOptions& options) {
  // Clients that check certificates share one connection.
  if (!options.skip_tls_verification) {
    static const std::shared_ptr<http::RoundTripper> shared =
        http::NewCurlTransport(OwnEnvironment(), {});
    return shared;
  }
  return http::NewCurlTransport(OwnEnvironment(), options);
}

// Standard output that was closed at start-up: every write fails, as it
// would have on the closed descriptor.
class ClosedOutputStream : public OutputStream {
 public:
  base::Error Write(std::string_view) override { return WriteFailure("/dev/stdout", EBADF); }
};

}  // namespace

Host ProcessHost() {
  static RealFileSystem files;
  static FdOutputStream open_out(STDOUT_FILENO);
  static ClosedOutputStream closed_out;
  OutputStream* out = StdoutWasClosed() ? static_cast<OutputStream*>(&closed_out) : &open_out;
  static FdOutputStream err(STDERR_FILENO);
  static FdInputStream in(STDIN_FILENO);
  return {.environment = &OwnEnvironment(),
          .files = &files,
          .out = out,
          .err = &err,
          .in = &in,
          .stdout_is_terminal = IsTerminal(STDOUT_FILENO),
          .stderr_is_terminal = IsTerminal(STDERR_FILENO),
          .transports = &ProcessTransport};
}

// What is said once the run is over is said without allocating: there may be
// no memory left for it.
int FinishRun(const Host& host, const std::function<int(const Host& host)>& run) {
  WatchedOutputStream out(*host.out);
  int status;
  try {
    Host watched = host;  // its transports may take memory
    watched.out = &out;
    status = run(watched);
  } catch (const Stopped& stop) {
    WriteLastLine(*host.err, {stop.message, "\n"});
    status = stop.status;
  } catch (const std::bad_alloc& lack) {
    const auto* noted = dynamic_cast<const OutOfMemory*>(&lack);
    const std::string_view note = noted ? noted->note() : "";
    WriteLastLine(*host.err, {"out of memory", note.empty() ? "" : " ", note, "\n"});
    status = 1;
  }
  return SettledStatus(status, out.failure(), *host.err);
}

void EndProcess(int status) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();
#endif
  std::_Exit(status);
}

}  // namespace platform
