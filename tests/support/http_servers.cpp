/*
 * Runs an HTTP/1.1 server over plain loopback sockets, with a transport and a raw byte client to
 * reach it. The constructor binds and listens, then one thread accepts connections and gives each
 * a thread of its own, which reads a request, records it under a mutex and sends back the
 * responder's bytes. The waits for connections and for request bytes, and the hold on an
 * unanswered request, also watch one event file, so a single write to it in the destructor wakes
 * them. The accepting thread then joins its connection threads, and the destructor joins the
 * accepting thread.
 */
#include "support/http_servers.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "base/strings.hpp"
#include "support/fakes.hpp"

namespace testing_support {
namespace {

// No proxy variables: loopback servers are reached directly.
const platform::Environment& NoProxies() {
  // Built on the first call and kept, so the reference stays valid for transports that outlive the
  // call.
  static const FakeEnvironment environment;
  return environment;
}

// Whether `fd` has bytes to read before `stop` is signalled.
bool WaitReadable(int fd, int stop) {
  while (true) {
    pollfd p[] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
    const int r = ::poll(p, 2, -1);
    if (r < 0 && errno == EINTR) continue;
    // The stop signal is tested first: when both are ready, the server ends instead of taking more
    // work.
    if (r < 0 || (p[1].revents & POLLIN)) return false;
    // Hang-ups and errors count too, so the caller's read meets them; waiting on would make poll
    // return at once, over and over.
    if (p[0].revents) return true;
  }
}

// The request line and header lines of a request's head, its empty line
// left out.
ServiceRequest ParseHead(std::string_view head) {
  ServiceRequest request;
  bool request_line = true;
  // For "GET / HTTP/1.1\r\nHost: h", 23 bytes long, the first line ends at 14 and the next starts
  // at 16; that one ends at 23, and pos becomes 25, which ends the loop.
  for (size_t pos = 0; pos <= head.size();) {
    const size_t end = std::min(head.find("\r\n", pos), head.size());
    const std::string_view line = head.substr(pos, end - pos);
    pos = end + 2;
    if (request_line) {
      request_line = false;
      const size_t first = line.find(' ');
      const size_t last = line.rfind(' ');
      request.method = std::string(line.substr(0, first));
      // The target is what lies between the first and the last space: in "GET /a HTTP/1.1" these
      // are at 3 and 6, giving "/a". With fewer than two spaces it stays empty.
      if (first != std::string_view::npos && last > first) {
        request.target = std::string(line.substr(first + 1, last - first - 1));
      }
      continue;
    }
    // Split at the first colon, so a value may hold colons itself: "crn:  crn:v1 " gives "crn" and
    // "crn:v1".
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    request.headers.emplace_back(std::string(line.substr(0, colon)),
                                 std::string(base::TrimSpace(line.substr(colon + 1))));
  }
  return request;
}

}  // namespace

std::shared_ptr<platform::http::RoundTripper> LoopbackTransport(
    platform::http::TransportOptions options) {
  return platform::http::NewCurlTransport(NoProxies(), options);
}

platform::TransportFactory LoopbackTransports() { return &LoopbackTransport; }

std::string ServiceRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (base::EqualFoldAscii(key, name)) return value;
  }
  return {};
}

bool ServiceRequest::HasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& header) { return base::EqualFoldAscii(header.first, name); });
}

RawHttpServer::RawHttpServer(Responder respond, int port, AfterReply after_reply, Reporter report,
                             std::chrono::milliseconds wait_for_port)
    : respond_(std::move(respond)), after_reply_(after_reply), stop_(::eventfd(0, EFD_CLOEXEC)) {
  if (!report) report = [](const std::string& problem) { ADD_FAILURE() << problem; };
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // A fixed port is taken again at once after the suite's last server
  // there; SO_REUSEPORT stays off, so no two servers share one.
  const int reuse = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  const auto give_up = std::chrono::steady_clock::now() + wait_for_port;
  int bound;
  // Tries again every 50 ms, and only while a fixed port is in use; other errors end the loop at
  // once.
  while ((bound = ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), len)) != 0 &&
         errno == EADDRINUSE && port != 0 && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // getsockname puts the port really bound into addr, which is how a request for port 0 learns its
  // number.
  if (bound != 0 || ::listen(listener_, 64) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    report("cannot listen on 127.0.0.1:" + std::to_string(port));
    return;
  }
  port_ = ntohs(addr.sin_port);
  // Started last, once the listener and port are set. After a failure above there is no thread and
  // port_ stays 0, so listening() is false.
  thread_ = std::thread([this] { Serve(); });
}

RawHttpServer::~RawHttpServer() {
  // Never read, the count keeps every wait on it woken.
  const uint64_t one = 1;
  const ssize_t written = ::write(stop_, &one, sizeof one);
  (void)written;
  // Joined before the descriptors are closed, since the threads still poll them. A responder that
  // is running has to return first.
  if (thread_.joinable()) thread_.join();
  ::close(listener_);
  ::close(stop_);
}

std::string RawHttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<ServiceRequest> RawHttpServer::requests() const {
  std::lock_guard<std::mutex> lock(mu_);
  return requests_;
}

// Each of `header_lines` must bring its own "\r\n", as in "X-A: 1\r\n", because Content-Length
// follows directly.
std::string RawHttpServer::Reply(std::string_view status_line, std::string_view body,
                                 std::string_view header_lines) {
  return std::string(status_line) + "\r\n" + std::string(header_lines) +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

void RawHttpServer::Serve() {
  while (WaitReadable(listener_, stop_)) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++accepted_;
    // Threads of connections that have ended are joined as new ones come,
    // so a long-running fake holds only the open ones.
    std::erase_if(connections_, [](Connection& c) {
      if (!*c.done) return false;
      // The flag is set as the thread's last step, so this join hardly waits.
      c.thread.join();
      return true;
    });
    // Shared by the thread and its record, so the flag stays in place when the vector moves its
    // elements.
    auto done = std::make_shared<std::atomic<bool>>(false);
    connections_.push_back({std::thread([this, fd, done] {
                              ServeConnection(fd);
                              ::close(fd);
                              *done = true;
                            }),
                            done});
  }
  // A std::thread destroyed while still joinable would terminate the process.
  for (Connection& c : connections_) c.thread.join();
}

void RawHttpServer::ServeConnection(int fd) {
  // Kept across requests: bytes read beyond one request are the start of the next.
  std::string buffer;
  char chunk[65536];
  // False on stop, end of stream or error; the connection is then given up and a partial request
  // is not recorded.
  const auto read_more = [&] {
    if (!WaitReadable(fd, stop_)) return false;
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<size_t>(n));
    return true;
  };
  while (true) {
    // One request: the head up to the empty line, then Content-Length bytes.
    size_t head_end;
    while ((head_end = buffer.find("\r\n\r\n")) == std::string::npos) {
      if (!read_more()) return;
    }
    ServiceRequest request = ParseHead(std::string_view(buffer).substr(0, head_end));
    // Without the header this is strtoul of an empty string, 0, so the request ends with its head.
    const size_t length = std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
    // The 4 is the "\r\n\r\n" after the head: with head_end 20 and a length of 7, the request
    // takes 31 bytes.
    while (buffer.size() < head_end + 4 + length) {
      if (!read_more()) return;
    }
    request.raw = buffer.substr(0, head_end + 4 + length);
    request.body = request.raw.substr(head_end + 4);
    buffer.erase(0, request.raw.size());
    {
      // Recorded before the responder runs, so a request never answered still shows in requests().
      // The lock is released first: responders of several connections may run at the same time.
      std::lock_guard<std::mutex> lock(mu_);
      requests_.push_back(request);
    }
    const std::string reply = respond_(request);
    if (reply.empty()) {
      pollfd stop{stop_, POLLIN, 0};
      while (::poll(&stop, 1, -1) < 0 && errno == EINTR) {
      }
      return;
    }
    std::string_view rest = reply;
    while (!rest.empty()) {
      // A send may take only part of the bytes. MSG_NOSIGNAL turns a client that has gone into an
      // error here instead of a SIGPIPE that would end the process.
      const ssize_t n = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      rest.remove_prefix(static_cast<size_t>(n));
    }
    if (after_reply_ == AfterReply::kClose) return;
  }
}

std::string ExchangeBytes(int port, std::string_view bytes) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const timeval patience{60, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string got;
  // A refused connection gives an empty string, as does a server that closes without replying.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    for (std::string_view rest = bytes; !rest.empty();) {
      const ssize_t n = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
      if (n <= 0) break;
      rest.remove_prefix(static_cast<size_t>(n));
    }
    ::shutdown(fd, SHUT_WR);
    // With the sending side shut, a server that keeps connections open meets the end of the stream
    // after its last reply and closes, which ends the loop below.
    char chunk[4096];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0) got.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  return got;
}

}  // namespace testing_support
