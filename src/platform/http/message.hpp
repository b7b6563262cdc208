#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "platform/http/header.hpp"
#include "platform/http/url.hpp"

namespace platform::http {

using Clock = std::chrono::steady_clock;

// One request as it goes on the wire. Nothing is added to it when it is
// sent except the lines DumpRequest shows (Host, Content-Length).
struct Request {
  std::string method = "GET";
  Url url;
  Header header;
  std::string body;
  // When the whole exchange must be over; none means no limit.
  std::optional<Clock::time_point> deadline;
  // Polled while the exchange runs; true abandons it. None: never.
  std::function<bool()> cancelled;
};

// One reply, its body read whole.
struct Response {
  std::string proto = "HTTP/1.1";
  int status_code = 0;
  std::string reason;  // "Not Found"
  Header header;
  std::string body;

  // "404 Not Found".
  std::string Status() const;
};

// A request for `method` and the URL text; an empty method means GET.
base::Result<Request> NewRequest(std::string_view method, std::string_view url,
                                 std::string body = {});

// The reason phrase of a status code ("Not Found"), or the empty text.
std::string_view StatusText(int status_code);

// Why a request cannot be sent as it stands: a method or header name that is
// not a token, a header value holding CR, LF or NUL, a URL without an http or
// https scheme or without a host.
base::Error CheckRequest(const Request& request);

// The header lines that go on the wire, in order: Host, then the request's
// own lines by name, then Content-Length when there is a body or the method
// carries one.
std::vector<std::pair<std::string, std::string>> WireHeaders(const Request& request);

// The request in HTTP/1.1 wire form, the body left out unless `with_body`.
// Fails as CheckRequest does, so a trace never shows lines that were not sent.
base::Result<std::string> DumpRequest(const Request& request, bool with_body);
// The reply in HTTP/1.1 wire form with its body.
std::string DumpResponse(const Response& response);

// A failed exchange. Its text names the method, the host and the cause in
// fixed words and carries no number of its own: callers look for status
// codes in error texts.
class TransportError : public base::ErrorDetail {
 public:
  enum class Kind {
    kInvalidRequest,
    kTimeout,
    kResolve,
    kConnect,
    kTls,
    kProtocol,
    kOther,
    kCanceled,
  };

  TransportError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
  std::string Text() const override { return text_; }
  Kind kind() const { return kind_; }

  // "<METHOD> request to <host> failed: <cause>".
  static base::Error For(const Request& request, Kind kind, std::string_view cause);

 private:
  Kind kind_;
  std::string text_;
};

// Whether `error` is a transport error of `kind`.
bool IsTransportError(const base::Error& error, TransportError::Kind kind);

}  // namespace platform::http
