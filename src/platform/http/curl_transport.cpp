#include "platform/http/curl_transport.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>

#include "base/strings.hpp"
#include "platform/http/curl_library.hpp"
#include "platform/http/proxy.hpp"

namespace platform::http {
namespace {

using Kind = TransportError::Kind;

// libcurl's words for malformed replies that it reports as failures to
// receive: a chunk size that is not hexadecimal, a header block larger than
// it takes (many lines, many interim replies).
constexpr std::string_view kMalformedWhileReceiving[] = {"chunked-encoding",
                                                         "Too large response headers"};

bool MalformedWhileReceiving(std::string_view words) {
  return std::ranges::any_of(kMalformedWhileReceiving, [&](std::string_view w) {
    return words.find(w) != std::string_view::npos;
  });
}

// Causes in fixed words. libcurl's own error buffer (`words`) only tells
// causes apart that share a code: it names ports and elapsed milliseconds.
std::pair<Kind, std::string> CauseOf(const CurlLibrary& curl, CURLcode code, bool sent,
                                     std::string_view words) {
  if (code == CURLE_RECV_ERROR && MalformedWhileReceiving(words)) {
    return {Kind::kProtocol, "malformed reply"};
  }
  struct Row {
    CURLcode code;
    Kind kind;
    const char* cause;
    bool once_sent = false;  // only once the request has gone out
  };
  static constexpr Row kCauses[] = {
      {CURLE_OPERATION_TIMEDOUT, Kind::kTimeout, "timeout exceeded"},
      {CURLE_COULDNT_RESOLVE_HOST, Kind::kResolve, "host name not found"},
      {CURLE_COULDNT_RESOLVE_PROXY, Kind::kResolve, "proxy host name not found"},
      {CURLE_COULDNT_CONNECT, Kind::kConnect, "connection refused"},
      {CURLE_PEER_FAILED_VERIFICATION, Kind::kTls, "server certificate not trusted"},
      {CURLE_SSL_CONNECT_ERROR, Kind::kTls, "TLS handshake failed"},
      {CURLE_SSL_CACERT_BADFILE, Kind::kTls, "trusted certificates not readable"},
      {CURLE_SEND_ERROR, Kind::kProtocol, "connection lost while sending"},
      {CURLE_RECV_ERROR, Kind::kProtocol, "connection lost while receiving"},
      {CURLE_GOT_NOTHING, Kind::kProtocol, "server closed the connection without a reply"},
      {CURLE_PARTIAL_FILE, Kind::kProtocol, "reply ended early"},
      // libcurl reports these malformed replies in words of its own faults:
      // a header line longer than it takes (100 KB) as out of memory; a
      // header block that starts with a continuation line, or a chunked
      // body's trailer line that reads as a status line, as a bad argument.
      // Before the request has gone out, the words are true.
      {CURLE_OUT_OF_MEMORY, Kind::kProtocol, "malformed reply", true},
      {CURLE_BAD_FUNCTION_ARGUMENT, Kind::kProtocol, "malformed reply", true},
      {CURLE_WEIRD_SERVER_REPLY, Kind::kProtocol, "malformed reply"},
      // CheckRequest lets only http and https through, so libcurl gives this
      // for a reply that is not HTTP at all (it takes it for HTTP/0.9).
      {CURLE_UNSUPPORTED_PROTOCOL, Kind::kProtocol, "malformed reply"},
      {CURLE_URL_MALFORMAT, Kind::kInvalidRequest, "malformed URL"},
      {CURLE_ABORTED_BY_CALLBACK, Kind::kCanceled, "request canceled"},
  };
  for (const Row& row : kCauses) {
    if (row.code == code && (sent || !row.once_sent)) return {row.kind, row.cause};
  }
  return {Kind::kOther, base::ToLowerAscii(curl.easy_strerror(code))};
}

// How an exchange in the multi handle ended: its transfer's code, or a
// failure of the multi handle before the transfer ended.
struct Outcome {
  CURLcode code = CURLE_OK;
  CURLMcode multi = CURLM_OK;
};

// What the callbacks collect of one reply.
struct Reply {
  Response response;
  bool saw_status = false;
  // The empty line that ends the header block came after the last status
  // line. libcurl reports success for a connection closed before it.
  bool headers_ended = false;
  // A Content-Length that does not give one length: a failed reply, never a
  // shorter body.
  bool malformed = false;
  std::optional<uint64_t> announced;  // its Content-Length, since its status line
  size_t max_body = 0;
  // A body beyond `max_body`, announced or received.
  bool too_large = false;
  const std::function<bool()>* cancelled = nullptr;  // the request's
  // What a callback threw, to be rethrown once libcurl has let go of the
  // exchange: unwinding libcurl's frames would leave its multi handle
  // inside a callback for good.
  std::exception_ptr thrown;
};

// The callbacks' work, run so that nothing is thrown into libcurl: a
// failure is kept in `reply` and answered with `abort`, which ends the
// transfer, as is every later call.
template <class T, class Step>
T Guarded(Reply& reply, T abort, Step step) {
  if (reply.thrown) return abort;
  try {
    return step();
  } catch (...) {
    reply.thrown = std::current_exception();
    return abort;
  }
}

// A length is decimal digits and nothing else, and fits the 64-bit sizes
// libcurl counts in.
std::optional<uint64_t> LengthOf(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  int64_t value = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) {
    return std::nullopt;
  }
  return static_cast<uint64_t>(value);
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  Reply& reply = *static_cast<Reply*>(user);
  return Guarded(reply, 1, [&] { return (*reply.cancelled)() ? 1 : 0; });
}

// Room for exactly `room` bytes. libstdc++'s reserve, asked for less than
// twice the room a string has, gives it twice its room, which could pass
// the announced length. A new string holds 15 bytes in itself, so it gets
// what it asks for, but for 16 to 29 bytes, which it makes 30.
void GiveRoom(std::string& body, size_t room) {
  std::string grown;
  grown.reserve(room);
  grown.append(body);
  body.swap(grown);
}

// A body whose length is announced up to kBodyFirstRoom is given room for
// all of it with its first bytes, one allocation that is never copied. A
// longer one gets that much first, then, each time its bytes fill the room,
// four times that room, never past the length: the length is only a
// promise, which a reply can break (60 bytes announcing 250 MiB), so the
// room runs ahead of the bytes that came by at most the first room or three
// times them. Under the 256 MiB limit that is one copy, of the first room.
// A body of no announced length (chunked, or up to the end of the
// connection) grows as a string does, doubling, and so does one from where
// its bytes pass the length it announced: a chunked body, which libcurl
// reads whole whatever the length says. Room of exactly the bytes at each
// chunk past it would copy the whole body every time.
size_t ReadBody(char* data, size_t size, size_t count, Reply* reply) {
  std::string& body = reply->response.body;
  const size_t n = size * count;
  if (reply->announced && *reply->announced > reply->max_body) {
    reply->too_large = true;
    return 0;  // ends the exchange
  }
  if (n > reply->max_body - body.size()) {
    reply->too_large = true;
    return 0;
  }
  const size_t needed = body.size() + n;
  const bool within_announced = reply->announced && needed <= *reply->announced;
  if (within_announced && needed > body.capacity()) {
    const uint64_t ahead = std::max(uint64_t{kBodyFirstRoom}, uint64_t{4} * body.capacity());
    GiveRoom(body,
             static_cast<size_t>(std::max<uint64_t>(needed, std::min(ahead, *reply->announced))));
  }
  body.append(data, n);
  return n;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  Reply& reply = *static_cast<Reply*>(user);
  return Guarded<size_t>(reply, 0, [&] { return ReadBody(data, size, count, &reply); });
}

// A status is exactly three digits. libcurl reads the first three of a
// longer run, so "500X3636900040" would pass for a 500 there and for
// whatever its digits add up to here.
bool IsStatus(std::string_view text) {
  return text.size() == 3 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Each status line starts the reply afresh, so an interim 1xx reply leaves
// nothing behind.
size_t ReadHeader(char* data, size_t size, size_t count, Reply* reply) {
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    Response fresh;
    const size_t sp = line.find(' ');
    fresh.proto = std::string(line.substr(0, sp));
    std::string_view rest = sp == std::string_view::npos ? "" : line.substr(sp + 1);
    const size_t sp2 = rest.find(' ');
    const std::string_view status = rest.substr(0, sp2);
    if (!IsStatus(status)) {
      reply->malformed = true;  // a failed reply, never another status
      return 0;                 // ends the exchange
    }
    fresh.status_code = (status[0] - '0') * 100 + (status[1] - '0') * 10 + (status[2] - '0');
    if (sp2 != std::string_view::npos) fresh.reason = std::string(rest.substr(sp2 + 1));
    reply->response = std::move(fresh);
    reply->saw_status = true;
    reply->headers_ended = false;
    reply->announced.reset();
  } else if (line.empty()) {
    reply->headers_ended = reply->saw_status;
  } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
    const std::string_view name = base::TrimSpace(line.substr(0, colon));
    const std::string value(base::TrimSpace(line.substr(colon + 1)));
    if (base::EqualFoldAscii(name, "Content-Length")) {
      const std::optional<uint64_t> length = LengthOf(value);
      if (!length || (reply->announced && *reply->announced != *length)) {
        reply->malformed = true;
        return 0;  // ends the exchange
      }
      reply->announced = length;
    }
    reply->response.header.Add(name, value);
  }
  return size * count;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  Reply& reply = *static_cast<Reply*>(user);
  return Guarded<size_t>(reply, 0, [&] { return ReadHeader(data, size, count, &reply); });
}

// A text option's result: libcurl keeps a copy of the text, and fails when it
// has no memory for it.
void Copied(CURLcode set) {
  if (set == CURLE_OUT_OF_MEMORY) throw std::bad_alloc();
}

class CurlTransport : public RoundTripper {
 public:
  CurlTransport(const Environment& environment, TransportOptions options,
                const CurlLibrary* library)
      : environment_(environment), options_(options), library_(library) {}
  ~CurlTransport() override {
    if (multi_) curl_->multi_cleanup(multi_);
    if (share_) curl_->share_cleanup(share_);
  }
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  base::Result<Response> RoundTrip(const Request& request) override {
    if (base::Error e = CheckRequest(request)) return e;
    long timeout_ms = 0;  // libcurl reads 0 as no limit
    if (request.deadline) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(*request.deadline - Clock::now());
      if (left.count() <= 0)
        return TransportError::For(request, Kind::kTimeout, "timeout exceeded");
      timeout_ms = static_cast<long>(left.count());
    }
    if (request.cancelled && request.cancelled())
      return TransportError::For(request, Kind::kCanceled, "request canceled");

    std::lock_guard<std::mutex> lock(mu_);
    if (!curl_) curl_ = library_ ? library_ : Curl();
    if (!curl_) return TransportError::For(request, Kind::kOther, "HTTP library not available");
    // Each made once; one that could not be made is tried again next time.
    // libcurl makes none only for want of memory.
    if (!multi_) multi_ = curl_->multi_init();
    if (!share_ && (share_ = curl_->share_init())) {
      curl_->share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    if (!multi_ || !share_) throw std::bad_alloc();
    const CurlLibrary& curl = *curl_;
    // What the handle's callbacks and error buffer point at, made before the
    // handle, which they outlive.
    Reply reply;
    reply.max_body = options_.max_body_bytes;
    char words[CURL_ERROR_SIZE] = "";
    // A handle of its own for each exchange: one used before keeps (libcurl
    // 7.88, as Debian 12 has it) a pointer to the last header of its
    // previous reply, freed by then, which libcurl follows when a reply's
    // first header line is a continuation. The multi handle keeps the
    // connections and resolved names between exchanges, the share the TLS
    // sessions.
    const std::unique_ptr<CURL, void (*)(CURL*)> handle(curl.easy_init(), curl.easy_cleanup);
    if (!handle) throw std::bad_alloc();
    CURL* h = handle.get();
    curl.easy_setopt(h, CURLOPT_SHARE, share_);
    curl.easy_setopt(h, CURLOPT_ERRORBUFFER, words);
    const std::string url = request.url.String();
    Copied(curl.easy_setopt(h, CURLOPT_URL, url.c_str()));
    // The path goes out as built: "." and ".." segments are not resolved here.
    curl.easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
    Copied(curl.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https"));
    curl.easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl.easy_setopt(h, CURLOPT_TIMEOUT_MS, timeout_ms);
    const long verify = options_.skip_tls_verification ? 0L : 1L;
    curl.easy_setopt(h, CURLOPT_SSL_VERIFYPEER, verify);
    curl.easy_setopt(h, CURLOPT_SSL_VERIFYHOST, verify ? 2L : 0L);
    // The proxy is decided here from our environment; the empty texts keep
    // libcurl from reading proxy variables of its own.
    const std::string proxy = ProxyFor(request.url, environment_);
    Copied(curl.easy_setopt(h, CURLOPT_PROXY, proxy.c_str()));
    Copied(curl.easy_setopt(h, CURLOPT_NOPROXY, ""));
    curl.easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (request.cancelled) {
      reply.cancelled = &request.cancelled;
      curl.easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
      curl.easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
      curl.easy_setopt(h, CURLOPT_XFERINFODATA, &reply);
    }

    const bool send_body = !request.body.empty() || request.method == "POST" ||
                           request.method == "PUT" || request.method == "PATCH";
    if (send_body) {
      curl.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(request.body.size()));
      curl.easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
      Copied(curl.easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str()));
    } else if (request.method == "HEAD") {
      curl.easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else if (request.method != "GET") {
      Copied(curl.easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str()));
    }

    curl_slist* lines = HeaderLines(curl, request);
    curl.easy_setopt(h, CURLOPT_HTTPHEADER, lines);

    curl.easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
    curl.easy_setopt(h, CURLOPT_WRITEDATA, &reply);
    curl.easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl.easy_setopt(h, CURLOPT_HEADERDATA, &reply);

    const Outcome outcome = Perform(curl, h);
    curl.easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    curl.slist_free_all(lines);
    // The handle goes as the exception leaves.
    if (reply.thrown) std::rethrow_exception(reply.thrown);
    if (reply.malformed) return TransportError::For(request, Kind::kProtocol, "malformed reply");
    if (reply.too_large) {
      return TransportError::For(
          request, Kind::kProtocol,
          "reply body larger than " + std::to_string(options_.max_body_bytes >> 20) + " MiB");
    }
    // libcurl's own failure, whatever the server sent.
    if (outcome.multi == CURLM_OUT_OF_MEMORY) throw std::bad_alloc();
    if (outcome.multi != CURLM_OK) {
      return TransportError::For(request, Kind::kOther,
                                 base::ToLowerAscii(curl.multi_strerror(outcome.multi)));
    }
    if (outcome.code != CURLE_OK) {
      long sent = 0;
      curl.easy_getinfo(h, CURLINFO_REQUEST_SIZE, &sent);
      // Once the request has gone out, a reply's fault (CauseOf).
      if (outcome.code == CURLE_OUT_OF_MEMORY && sent == 0) throw std::bad_alloc();
      auto [kind, cause] = CauseOf(curl, outcome.code, sent > 0, words);
      return TransportError::For(request, kind, cause);
    }
    if (!reply.saw_status) {
      return TransportError::For(request, Kind::kProtocol, "malformed reply");
    }
    if (!reply.headers_ended) {
      return TransportError::For(request, Kind::kProtocol, "reply ended early");
    }
    return std::move(reply.response);
  }

 private:
  // The exchange on `h` in the transport's multi handle, as curl_easy_perform
  // runs one in a multi handle of its own. After a failure of the multi
  // handle libcurl takes new transfers once the failed ones are removed, so
  // the next exchange goes on in the same one.
  Outcome Perform(const CurlLibrary& curl, CURL* h) {
    Outcome outcome;
    outcome.multi = curl.multi_add_handle(multi_, h);
    if (outcome.multi != CURLM_OK) return outcome;
    int running = 1;
    while (outcome.multi == CURLM_OK && running > 0) {
      outcome.multi = curl.multi_perform(multi_, &running);
      if (outcome.multi == CURLM_OK && running > 0) {
        outcome.multi = curl.multi_poll(multi_, nullptr, 0, 1000, nullptr);
      }
    }
    int left = 0;
    while (const CURLMsg* message = curl.multi_info_read(multi_, &left)) {
      // A transfer that ended has its own outcome.
      if (message->msg == CURLMSG_DONE && message->easy_handle == h) {
        outcome = {message->data.result, CURLM_OK};
      }
    }
    curl.multi_remove_handle(multi_, h);
    return outcome;
  }

  // The request's own lines, and empty entries that keep libcurl from adding
  // Accept, Content-Type or Expect lines the request does not hold.
  // A line that libcurl has no memory for is not left out: the list goes,
  // and std::bad_alloc is thrown, as it is when a line's text has none.
  static curl_slist* HeaderLines(const CurlLibrary& curl, const Request& request) {
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> list(nullptr, curl.slist_free_all);
    auto append = [&](const std::string& line) {
      curl_slist* head = curl.slist_append(list.get(), line.c_str());
      if (!head) throw std::bad_alloc();
      if (!list) list.reset(head);
    };
    for (const auto& [name, value] : WireHeaders(request)) {
      if (name == "Content-Length") continue;  // libcurl writes it from the body size
      // "Name;" is libcurl's way to send a line with an empty value.
      append(value.empty() ? name + ";" : name + ": " + value);
    }
    for (const char* own : {"Accept", "Content-Type", "Expect"}) {
      if (!request.header.Has(own)) append(std::string(own) + ":");
    }
    return list.release();
  }

  const Environment& environment_;
  TransportOptions options_;
  const CurlLibrary* library_;  // none: the loaded library
  std::mutex mu_;
  const CurlLibrary* curl_ = nullptr;  // loaded on the first request
  CURLM* multi_ = nullptr;
  CURLSH* share_ = nullptr;
};

}  // namespace

std::shared_ptr<RoundTripper> NewCurlTransport(const Environment& environment,
                                               TransportOptions options) {
  return std::make_shared<CurlTransport>(environment, options, nullptr);
}

std::shared_ptr<RoundTripper> NewCurlTransport(const Environment& environment,
                                               TransportOptions options,
                                               const CurlLibrary& library) {
  return std::make_shared<CurlTransport>(environment, options, &library);
}

}  // namespace platform::http
