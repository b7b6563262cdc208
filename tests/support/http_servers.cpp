#include "support/http_servers.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "support/fakes.hpp"
#include "support/real_files.hpp"

namespace testing_support {
namespace {

// No proxy variables: loopback servers are reached directly.
const platform::Environment& NoProxies() {
  static const FakeEnvironment environment;
  return environment;
}

// Writes a self-signed certificate for 127.0.0.1 and its key into `dir`.
bool MakeSelfSignedCertificate(const std::string& dir) {
  const std::string cmd =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
      "-nodes -days 2 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout '" +
      dir + "/key.pem' -out '" + dir + "/cert.pem' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

bool WaitReadable(int fd, const std::atomic<bool>& stop) {
  while (!stop) {
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, 20);
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
  }
  return false;
}

}  // namespace

std::shared_ptr<platform::http::RoundTripper> LoopbackTransport(
    platform::http::TransportOptions options) {
  return platform::http::NewCurlTransport(NoProxies(), options);
}

platform::TransportFactory LoopbackTransports() { return &LoopbackTransport; }

LoopbackServer::LoopbackServer(const std::function<void(httplib::Server&)>& routes, Scheme scheme) {
  if (scheme == Scheme::kHttps) {
    TempDir dir;  // the server reads its files when it is made
    if (!MakeSelfSignedCertificate(dir.path())) ADD_FAILURE() << "openssl failed";
    server_ = std::make_unique<httplib::SSLServer>(dir.File("cert.pem").c_str(),
                                                   dir.File("key.pem").c_str());
    scheme_ = "https";
  } else {
    server_ = std::make_unique<httplib::Server>();
    scheme_ = "http";
  }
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

LoopbackServer::~LoopbackServer() {
  server_->stop();
  thread_.join();
}

std::string LoopbackServer::Url(std::string_view path) const {
  return scheme_ + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

RawHttpServer::RawHttpServer(Responder respond, int port, AfterReply after_reply)
    : respond_(std::move(respond)), after_reply_(after_reply) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // A fixed port is taken again at once after the suite's last server there.
  const int reuse = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ADD_FAILURE() << "cannot listen on a loopback port";
  }
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

RawHttpServer::~RawHttpServer() {
  stop_ = true;
  thread_.join();
  ::close(listener_);
}

std::string RawHttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> RawHttpServer::requests() const {
  std::lock_guard<std::mutex> lock(mu_);
  return requests_;
}

std::string RawHttpServer::Reply(std::string_view status_line, std::string_view body,
                                 std::string_view header_lines) {
  return std::string(status_line) + "\r\n" + std::string(header_lines) +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

void RawHttpServer::Serve() {
  while (WaitReadable(listener_, stop_)) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ServeConnection(fd);
    ::close(fd);
  }
}

void RawHttpServer::ServeConnection(int fd) {
  std::string buffer;
  char chunk[65536];
  while (true) {
    // One request: the head up to the empty line, then Content-Length bytes.
    size_t head_end;
    while ((head_end = buffer.find("\r\n\r\n")) == std::string::npos) {
      if (!WaitReadable(fd, stop_)) return;
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n <= 0) return;
      buffer.append(chunk, static_cast<size_t>(n));
    }
    size_t length = 0;
    const std::string head = buffer.substr(0, head_end);
    for (std::string_view key : {"\r\nContent-Length: ", "\r\ncontent-length: "}) {
      if (size_t at = head.find(key); at != std::string::npos) {
        length = std::strtoul(head.c_str() + at + key.size(), nullptr, 10);
      }
    }
    while (buffer.size() < head_end + 4 + length) {
      if (!WaitReadable(fd, stop_)) return;
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n <= 0) return;
      buffer.append(chunk, static_cast<size_t>(n));
    }
    std::string raw = buffer.substr(0, head_end + 4 + length);
    buffer.erase(0, raw.size());
    {
      std::lock_guard<std::mutex> lock(mu_);
      requests_.push_back(raw);
    }
    const std::string reply = respond_(raw);
    if (reply.empty()) {
      while (!stop_) ::usleep(10000);
      return;
    }
    std::string_view rest = reply;
    while (!rest.empty()) {
      const ssize_t n = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      rest.remove_prefix(static_cast<size_t>(n));
    }
    if (after_reply_ == AfterReply::kClose) return;
  }
}

}  // namespace testing_support
