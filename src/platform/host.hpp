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
// terminals, and the HTTP transports. The program's entry takes the
// process's own and hands it down; a test builds one of fakes. The members
// are not owned.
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
// 2 (tested for terminals now), and libcurl with proxies from that
// environment, one shared transport for clients that check certificates.
// The program's entry is its one user.
Host ProcessHost();

// Runs `run` on `host` and gives the exit status: what `run` returned, a
// stop's status after its message on the host's standard error, or 1 after
// "out of memory" there when an allocation failed (std::bad_alloc; an
// OutOfMemory's note follows, "out of memory (not saved: IAMToken)"), settled
// by the rule of failed writes (SettledStatus). The host that `run` gets is
// `host` with its standard output watched for the first failed write. Only
// the program's entry ends the process, with this status.
int FinishRun(const Host& host, const std::function<int(const Host& host)>& run);

// Ends the process with `status`, as the program's entry ends every run:
// at once, without the exit work of the libraries the run loaded (libcurl's,
// its TLS library's thread-local data), which may need memory that is short
// once the run has said all it had to: glibc ends a process with status 127
// when a library's thread-local data finds none. Nothing is left to flush:
// the program's streams are unbuffered and none of its work waits for the
// exit. The checked builds' leak check, which would run at exit, runs first.
// The program's entry is its one caller.
[[noreturn]] void EndProcess(int status);

}  // namespace platform
