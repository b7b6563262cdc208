#include "platform/host.hpp"

#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

const Host* installed = nullptr;

std::shared_ptr<http::RoundTripper> ProcessTransport(const http::TransportOptions& options) {
  // Clients that check certificates share one connection.
  if (!options.skip_tls_verification) {
    static const std::shared_ptr<http::RoundTripper> shared = http::NewCurlTransport({});
    return shared;
  }
  return http::NewCurlTransport(options);
}

// Standard output that was closed at start-up: every write fails, as it
// would have on the closed descriptor.
class ClosedOutputStream : public OutputStream {
 public:
  base::Error Write(std::string_view) override { return WriteFailure("/dev/stdout", EBADF); }
};

}  // namespace

Host ProcessHost() {
  static RealEnvironment environment;
  static RealFileSystem files;
  static FdOutputStream open_out(STDOUT_FILENO);
  static ClosedOutputStream closed_out;
  OutputStream* out = StdoutWasClosed() ? static_cast<OutputStream*>(&closed_out) : &open_out;
  static FdOutputStream err(STDERR_FILENO);
  static FdInputStream in(STDIN_FILENO);
  return {&environment, &files, out, &err, &in, IsTerminal(STDOUT_FILENO),
          IsTerminal(STDERR_FILENO), &ProcessTransport};
}

const Host& CurrentHost() {
  if (installed) return *installed;
  static const Host own = ProcessHost();
  return own;
}

UseHost::UseHost(Host host) : host_(std::move(host)), previous_(installed) {
  installed = &host_;
  ForgetOutputFailure();
}

UseHost::~UseHost() {
  installed = previous_;
  ForgetOutputFailure();
}

int FinishRun(const Host& host, const std::function<int()>& run) {
  const UseHost scope(host);
  int status;
  try {
    status = run();
  } catch (const Stopped& stop) {
    (void)Stderr().Write(stop.message + "\n");
    status = stop.status;
  }
  return SettledStatus(status);
}

}  // namespace platform
