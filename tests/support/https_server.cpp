#include "support/https_server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "support/real_files.hpp"

namespace testing_support {
namespace {

// Writes a self-signed certificate for 127.0.0.1 and its key into `dir`.
bool MakeSelfSignedCertificate(const std::string& dir) {
  const std::string cmd =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
      "-nodes -days 2 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout '" +
      dir + "/key.pem' -out '" + dir + "/cert.pem' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

}  // namespace

HttpsServer::HttpsServer(const std::function<void(httplib::Server&)>& routes) {
  TempDir dir;  // the server reads its files when it is made
  if (!MakeSelfSignedCertificate(dir.path())) ADD_FAILURE() << "openssl failed";
  server_ = std::make_unique<httplib::SSLServer>(dir.File("cert.pem").c_str(),
                                                 dir.File("key.pem").c_str());
  // One request per connection, so stopping never waits for an idle one.
  server_->set_keep_alive_max_count(1);
  routes(*server_);
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) ADD_FAILURE() << "cannot bind a loopback port";
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop that comes before the accept loop runs would be missed, and the
  // destructor would wait for ever.
  while (port_ > 0 && !server_->is_running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

HttpsServer::~HttpsServer() {
  server_->stop();
  thread_.join();
}

std::string HttpsServer::Url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

}  // namespace testing_support
