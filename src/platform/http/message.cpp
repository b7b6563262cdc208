/*
 * Builds and checks HTTP messages and writes them in wire form. NewRequest parses the URL and
 * checks the method; CheckRequest later tests the method, scheme, host and header lines together.
 * DumpRequest runs that check first, then takes its lines from WireHeaders, which settles Host and
 * Content-Length itself. Failures from CheckRequest are made by TransportError::For and carry a
 * kind that IsTransportError can test.
 */
#include "platform/http/message.hpp"

#include "base/format.hpp"

namespace platform::http {
namespace {

// These methods announce a length even for an empty body, so a POST without one sends
// "Content-Length: 0".
bool MethodCarriesBody(std::string_view method) {
  return method == "POST" || method == "PUT" || method == "PATCH";
}

// Lines the sender writes itself; the request's own copies are not sent.
bool IsWireManaged(std::string_view name) {
  // Exact case is enough for names stored through Header, whose keys are canonical:
  // "content-length" is held as "Content-Length".
  return name == "Host" || name == "Content-Length" || name == "Transfer-Encoding";
}

}  // namespace

std::string Response::Status() const {
  std::string out = std::to_string(status_code);
  // A reason held in the reply wins over the table. With neither, as for code 599 without a
  // reason, the result is the number alone, with no trailing blank.
  const std::string_view text = reason.empty() ? StatusText(status_code) : reason;
  if (!text.empty()) out += " " + std::string(text);
  return out;
}

// Scheme and host are not required here: a relative URL such as "/a" gives a request that
// CheckRequest refuses later.
base::Result<Request> NewRequest(std::string_view method, std::string_view url, std::string body) {
  auto parsed = ParseUrl(url);
  if (!parsed.ok()) return parsed.error();
  Request r;
  r.method = method.empty() ? "GET" : std::string(method);
  // A method obeys the same token rule as a header name, so one holding a blank, which would split
  // the request line, is refused.
  if (!IsValidHeaderName(r.method)) {
    return base::Error::New(base::Format("invalid method %q", {r.method}));
  }
  r.url = std::move(parsed.value());
  r.body = std::move(body);
  return r;
}

// The views returned point at string literals, so they stay valid for the whole run.
std::string_view StatusText(int status_code) {
  static constexpr std::pair<int, std::string_view> kTexts[] = {
      {100, "Continue"},
      {101, "Switching Protocols"},
      {200, "OK"},
      {201, "Created"},
      {202, "Accepted"},
      {203, "Non-Authoritative Information"},
      {204, "No Content"},
      {205, "Reset Content"},
      {206, "Partial Content"},
      {300, "Multiple Choices"},
      {301, "Moved Permanently"},
      {302, "Found"},
      {303, "See Other"},
      {304, "Not Modified"},
      {307, "Temporary Redirect"},
      {308, "Permanent Redirect"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {402, "Payment Required"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"},
      {408, "Request Timeout"},
      {409, "Conflict"},
      {410, "Gone"},
      {411, "Length Required"},
      {412, "Precondition Failed"},
      {413, "Request Entity Too Large"},
      {414, "Request URI Too Long"},
      {415, "Unsupported Media Type"},
      {416, "Requested Range Not Satisfiable"},
      {417, "Expectation Failed"},
      {422, "Unprocessable Entity"},
      {423, "Locked"},
      {424, "Failed Dependency"},
      {428, "Precondition Required"},
      {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"},
      {451, "Unavailable For Legal Reasons"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
      {505, "HTTP Version Not Supported"},
  };
  for (const auto& [code, text] : kTexts) {
    if (code == status_code) return text;
  }
  return {};
}

// Stops at the first problem; an empty error means none was found. The method is checked again
// because the fields are public and may change after NewRequest.
base::Error CheckRequest(const Request& request) {
  using Kind = TransportError::Kind;
  if (!IsValidHeaderName(request.method)) {
    return TransportError::For(request, Kind::kInvalidRequest, "invalid method");
  }
  if (request.url.scheme != "http" && request.url.scheme != "https") {
    return TransportError::For(request, Kind::kInvalidRequest, "unsupported protocol scheme");
  }
  if (request.url.Hostname().empty()) {
    return TransportError::For(request, Kind::kInvalidRequest, "no host in request URL");
  }
  for (const auto& [name, values] : request.header) {
    if (!IsValidHeaderName(name)) {
      return TransportError::For(request, Kind::kInvalidRequest,
                                 base::Format("invalid header name %q", {name}));
    }
    for (const std::string& v : values) {
      if (!IsValidHeaderValue(v)) {
        return TransportError::For(request, Kind::kInvalidRequest,
                                   base::Format("invalid value for header %q", {name}));
      }
    }
  }
  return {};
}

std::vector<std::pair<std::string, std::string>> WireHeaders(const Request& request) {
  std::vector<std::pair<std::string, std::string>> lines;
  // A Host line set by the caller replaces the one derived from the URL; its first value is used,
  // and the loop below skips the stored line.
  std::string host = request.header.Get("Host");
  if (host.empty()) {
    // The port is left out where it is the scheme's own, as senders do.
    const std::string port = request.url.Port();
    const bool default_port = (request.url.scheme == "http" && port == "80") ||
                              (request.url.scheme == "https" && port == "443");
    // For "example.com:80" under http, 14 - 2 - 1 = 11 characters remain, "example.com"; the extra
    // 1 is the colon.
    host = request.url.host.substr(
        0, default_port ? request.url.host.size() - port.size() - 1 : request.url.host.size());
  }
  lines.emplace_back("Host", host);
  for (const auto& [name, values] : request.header) {
    if (IsWireManaged(name)) continue;
    for (const std::string& v : values) lines.emplace_back(name, v);
  }
  if (!request.body.empty() || MethodCarriesBody(request.method)) {
    lines.emplace_back("Content-Length", std::to_string(request.body.size()));
  }
  return lines;
}

namespace {

void AppendLine(std::string& out, std::string_view name, std::string_view value) {
  out += name;
  out += ':';
  // An empty value goes out as "Name:", with no blank after the colon.
  if (!value.empty()) {
    out += ' ';
    out += value;
  }
  out += "\r\n";
}

}  // namespace

base::Result<std::string> DumpRequest(const Request& request, bool with_body) {
  if (base::Error e = CheckRequest(request)) return e;
  std::string out = request.method + " " + request.url.RequestUri() + " HTTP/1.1\r\n";
  for (const auto& [name, value] : WireHeaders(request)) AppendLine(out, name, value);
  out += "\r\n";
  // Content-Length still gives the full body size when the body is left out.
  if (with_body) out += request.body;
  return out;
}

std::string DumpResponse(const Response& response) {
  std::string out = response.proto + " " + response.Status() + "\r\n";
  for (const auto& [name, values] : response.header) {
    for (const std::string& v : values) AppendLine(out, name, v);
  }
  out += "\r\n";
  out += response.body;
  return out;
}

base::Error TransportError::For(const Request& request, Kind kind, std::string_view cause) {
  // Hostname drops the port, so its digits cannot pass for a status code in the text.
  std::string host = request.url.Hostname();
  return base::Error::Make<TransportError>(
      kind, base::Format("%s request to %s failed: %s",
                         {request.method, host.empty() ? "an unnamed host" : host, cause}));
}

bool IsTransportError(const base::Error& error, TransportError::Kind kind) {
  const auto* t = error.As<TransportError>();
  // An error without a TransportError detail matches no kind.
  return t && t->kind() == kind;
}

}  // namespace platform::http
