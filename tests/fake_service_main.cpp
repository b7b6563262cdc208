// The fake service on its own, with its sample data, for trying the program
// in its local mode:
//
//   wexor-fake-service [--port PORT] [--write-config FOLDER] [--keep-alive]
//                      [--extra-volumes COUNT]
//
// --write-config writes a host configuration folder with a logged-in
// session and the samples' service instance targeted; run the plugin with
// VELTOCLOUD_CONFIG_HOME set to that folder and WCLOUD_LOCAL=1, as the
// service says once it listens. The benchmark (bench/run) keeps connections
// open for many requests with --keep-alive and lists COUNT more volumes with
// --extra-volumes. The service answers on 127.0.0.1 (port 8080 unless told
// otherwise), prints one line per request on standard error, and stops on an
// interrupt. A port that something else holds ends it at once, before it
// writes or says anything else.

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/fake_service.hpp"
#include "support/fake_service_samples.hpp"
#include "support/host_files.hpp"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: wexor-fake-service [--port PORT] [--write-config FOLDER] [--keep-alive] "
               "[--extra-volumes COUNT]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int port = testing_support::FakeService::kLocalPort;
  std::string config_dir;
  auto after_reply = testing_support::FakeService::AfterReply::kClose;
  int extra_volumes = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      port = std::atoi(argv[++i]);
      if (port <= 0 || port > 65535) return Usage();
    } else if (arg == "--write-config" && i + 1 < argc) {
      config_dir = argv[++i];
    } else if (arg == "--keep-alive") {
      after_reply = testing_support::FakeService::AfterReply::kKeepOpen;
    } else if (arg == "--extra-volumes" && i + 1 < argc) {
      extra_volumes = std::atoi(argv[++i]);
      if (extra_volumes < 0 || extra_volumes > 9999) return Usage();
    } else {
      return Usage();
    }
  }

  // The serving threads inherit the blocked signals, so only sigwait sees them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  // A taken port is said at once and alone: nothing is written and nothing
  // points the program at whatever holds the port.
  testing_support::FakeService service(
      port, [](const std::string& problem) { std::fprintf(stderr, "%s\n", problem.c_str()); },
      after_reply, std::chrono::milliseconds(0));
  if (!service.listening()) return 1;
  if (!config_dir.empty()) {
    if (!testing_support::WriteHostConfiguration(config_dir, {})) {
      std::fprintf(stderr, "cannot write the configuration into %s\n", config_dir.c_str());
      return 1;
    }
    std::fprintf(stderr, "wrote a logged-in configuration into %s\n", config_dir.c_str());
  }
  testing_support::ServeSampleData(service, extra_volumes);
  service.SetLogger(
      [](const testing_support::ServiceRequest& r, const testing_support::ServiceReply& reply) {
        std::fprintf(stderr, "%s %s -> %d\n", r.method.c_str(), r.target.c_str(), reply.status);
      });
  std::fprintf(stderr, "fake service listening on http://%s (interrupt to stop)\n",
               service.host().c_str());
  // The program's local mode reaches this port only.
  if (!config_dir.empty() && port == testing_support::FakeService::kLocalPort) {
    std::fprintf(stderr,
                 "in another shell, from %s:\n"
                 "  export VELTOCLOUD_CONFIG_HOME=%s WCLOUD_LOCAL=1 VELTOCLOUD_CLI=veltocloud\n"
                 "  scripts/run instances\n",
                 WEXOR_SOURCE_DIR, std::filesystem::absolute(config_dir).c_str());
  }

  int signal_number = 0;
  sigwait(&stop_signals, &signal_number);
  return 0;
}
