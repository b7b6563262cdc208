#pragma once

#include <functional>
#include <memory>

#include "platform/console.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/http/curl_transport.hpp"
#include "platform/process.hpp"

namespace platform {

// The transport for clients with the given options.
using TransportFactory =
    std::function<std::shared_ptr<http::RoundTripper>(const http::TransportOptions& options)>;

// What a run takes from the machine it runs on: the environment, the files,
// the standard streams and input, whether standard output and error are
// terminals, and
// the HTTP transports. The program's entry takes the process's own and hands
// it down; a test builds one of fakes. The members are not owned.
struct Host {
  Environment* environment = nullptr;
  FileSystem* files = nullptr;
  OutputStream* out = nullptr;
  OutputStream* err = nullptr;
  InputStream* in = nullptr;
  bool stdout_is_terminal = false;
  bool stderr_is_terminal = false;
  TransportFactory transports;
};

// The process's own: its environment, the real files, descriptors 0, 1 and
// 2 (tested for terminals now), and libcurl, one shared transport for
// clients that check certificates.
Host ProcessHost();

// The host in effect, which every reader of the machine goes through: the
// process's own unless one was put in its place.
const Host& CurrentHost();

// Puts a host in effect for the life of the object and the one before back
// afterwards; uses nest. A failed write to standard output is forgotten both
// times.
class UseHost {
 public:
  explicit UseHost(Host host);
  ~UseHost();
  UseHost(const UseHost&) = delete;
  UseHost& operator=(const UseHost&) = delete;

 private:
  Host host_;
  const Host* previous_;
};

// Runs `run` with `host` in effect and gives the exit status: what `run`
// returned, or a stop's status after its message on standard error, settled
// by the rule of failed writes (SettledStatus). Only the program's entry
// ends the process, with this status.
int FinishRun(const Host& host, const std::function<int()>& run);

}  // namespace platform
