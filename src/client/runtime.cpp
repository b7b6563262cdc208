/*
 * Sends an operation as an HTTP request and turns the reply into a typed result. Runtime::Submit
 * has the operation's parameters write into a ClientRequest, encodes the body, lets the authorizer
 * add to the request, and only then builds the path, query and headers, so that both contributions
 * are carried. The reply's Content-Type selects an entry of Consumers, and the operation's reader
 * decodes the body through it. An empty body becomes a marker error that readers can recognise
 * with IsEndOfInput and accept.
 */
#include "client/runtime.hpp"

#include "base/format.hpp"
#include "base/json_reader.hpp"
#include "base/strings.hpp"
#include "platform/http/url.hpp"
#include "platform/paths.hpp"

namespace client {
namespace {

namespace http = platform::http;

// A type of its own, so that IsEndOfInput can tell this case by type and not by comparing the
// text.
class EndOfInputError : public base::ErrorDetail {
 public:
  std::string Text() const override { return "EOF"; }
};

class JsonDecoder : public Consumer {
 public:
  // `owned`, when given, is the reply's own body: when the body is read
  // through a tree, it is released once parsed, before the records are
  // decoded, so a large reply is not held three times over.
  explicit JsonDecoder(std::string* owned = nullptr) : owned_(owned) {}

  // Decodes directly from the text first. If the cursor accepts the end of the value, that outcome
  // is final, whether success or error; otherwise the body is read a second time through a tree.
  base::Error Consume(std::string_view body, DecodeTarget& target) const override {
    // A body of nothing but white space counts as empty here, whereas TextDecoder takes only a
    // zero-length one as such.
    if (base::TrimSpace(body).empty()) return EndOfInput();
    {
      base::json::Cursor in(body);
      base::Error e = target.Decode(in);
      if (in.End(/*first_value_only=*/true)) return e;
    }
    // The abandoned first pass may have filled part of the target, which must not mix with the
    // second.
    target.Reset();
    // A text that the cursor stops at is one that Read refuses too: its
    // failure is found without building a tree of the whole reply.
    const base::json::ReadOptions options{.first_value_only = true};
    if (base::Error e = base::json::Check(body, options)) return e;
    base::Result<base::json::Value> v = base::json::Read(body, options);
    if (!v.ok()) return v.error();
    // The address test makes sure that the string released is the one `body` views. After the swap
    // `body` points at freed memory and must not be read; the same holds for the reply's body,
    // which is now empty.
    if (owned_ != nullptr && body.data() == owned_->data()) std::string().swap(*owned_);
    return target.FromJson(v.value());
  }

 private:
  // Borrowed, and null in the shared consumer; when set, the string must outlive the decoder.
  std::string* owned_;
};

class TextDecoder : public Consumer {
 public:
  explicit TextDecoder(std::string media_type) : media_type_(std::move(media_type)) {}
  base::Error Consume(std::string_view body, DecodeTarget& target) const override {
    if (body.empty()) return EndOfInput();
    // The target decides whether it can hold text. TypedTarget accepts it only for models::Object,
    // so a record type ends in the error below.
    if (target.FromText(body)) return {};
    return base::Error::New("cannot read a " + base::Quote(media_type_) + " reply into " +
                            target.TypeName());
  }

 private:
  std::string media_type_;
};

bool IsTokenChar(char c) {
  // Bytes from 0x80 up are refused on every platform: a signed char makes them negative and the
  // first test catches them, an unsigned one the second.
  if (c <= ' ' || c >= 0x7f) return false;
  return std::string_view("()<>@,;:\\\"/[]?=").find(c) == std::string_view::npos;
}

bool IsToken(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!IsTokenChar(c)) return false;
  }
  return true;
}

// A parameter value: a token or a quoted string.
bool IsParameterValue(std::string_view v) {
  if (IsToken(v)) return true;
  if (v.size() < 2 || v.front() != '"' || v.back() != '"') return false;
  // Runs between the outer quotes only. A bare quote inside is refused, and a backslash takes the
  // next character with it.
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    if (v[i] == '\\') {
      ++i;
      // The escaped character is the closing quote itself, as in "a\", so the string never ends.
      if (i + 1 >= v.size()) return false;
    } else if (v[i] == '"') {
      return false;
    }
  }
  return true;
}

// Splits at the semicolons outside quoted strings.
std::vector<std::string> SplitParameters(std::string_view value) {
  // Starts with one element, so parts.back() is valid at once and ParseMediaType can read parts[0]
  // even for an empty value. The text a/b; x="1;2" gives two parts, the second keeping its inner
  // semicolon.
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // Copies the escape and its character together, so that an escaped quote does not end the
    // quoted part.
    if (quoted && c == '\\' && i + 1 < value.size()) {
      parts.back() += c;
      parts.back() += value[++i];
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (c == ';' && !quoted) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

bool IsUnsafeSegment(const std::string& value) {
  return value.empty() || value == "." || value == "..";
}

// These methods announce a Content-Type even when the request has no body.
bool MethodCarriesContentType(std::string_view method) {
  return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

// Joins the base path and the pattern as paths, keeping the pattern's
// trailing slash, and puts each path parameter into its placeholder.
base::Result<std::string> BuildPath(const std::string& base_path, const ClientRequest& request) {
  const std::string& pattern = request.path_pattern();
  std::string path = platform::JoinPath({base_path, pattern});
  // Restores the slash when joining has dropped it.
  if (pattern.ends_with('/') && !path.ends_with('/')) path += '/';
  std::string out;
  size_t pos = 0;
  while (pos < path.size()) {
    const size_t open = path.find('{', pos);
    // Without a "{" the search for "}" is skipped and close is npos too, so a single test covers
    // both "no placeholder left" and "brace never closed"; the rest is then copied literally.
    const size_t close = open == std::string::npos ? open : path.find('}', open);
    if (close == std::string::npos) {
      out.append(path, pos, std::string::npos);
      break;
    }
    out.append(path, pos, open - pos);
    const std::string name = path.substr(open + 1, close - open - 1);
    const auto it = request.path_params().find(name);
    // A parameter that was never set becomes an empty value and so fails with the same error as an
    // empty one.
    const std::string value = it == request.path_params().end() ? std::string() : it->second;
    // An empty, "." or ".." segment would name the parent resource, or the
    // collection itself: a delete would reach something else.
    if (IsUnsafeSegment(value)) {
      return base::Error::New("path parameter " + name + " must not be empty, \".\" or \"..\"");
    }
    // Escaping happens per value, after the split into segments: "/v1/tasks/{id}" with id "a/b"
    // gives "/v1/tasks/a%2Fb", still three segments.
    out += EscapePathSegment(value);
    pos = close + 1;
  }
  return out;
}

}  // namespace

ClientRequest::ClientRequest(std::string method, std::string path_pattern)
    : method_(std::move(method)), path_pattern_(std::move(path_pattern)) {}

base::Error ClientRequest::SetTimeout(Duration timeout) {
  timeout_ = timeout;
  return {};
}

// Encoder and stream exclude each other: setting either clears the other, so the last call wins.
// The encoder runs later, in Submit, and whatever it points to must still be alive then.
base::Error ClientRequest::SetBodyParam(BodyEncoder encode) {
  body_encoder_ = std::move(encode);
  body_stream_.reset();
  return {};
}

base::Error ClientRequest::SetBodyStream(std::string bytes) {
  body_stream_ = std::move(bytes);
  body_encoder_ = nullptr;
  return {};
}

base::Error ClientRequest::SetPathParam(std::string_view name, std::string value) {
  path_params_.insert_or_assign(std::string(name), std::move(value));
  return {};
}

base::Error ClientRequest::SetQueryParam(std::string_view name, std::vector<std::string> values) {
  query_.insert_or_assign(std::string(name), std::move(values));
  return {};
}

base::Error ClientRequest::SetHeaderParam(std::string_view name, std::vector<std::string> values) {
  // Deleting first makes this a replacement, not an addition; an empty list just removes the
  // header.
  header_.Del(name);
  for (std::string& v : values) header_.Add(name, std::move(v));
  return {};
}

base::Error EndOfInput() { return base::Error::Make<EndOfInputError>(); }

bool IsEndOfInput(const base::Error& error) { return error.As<EndOfInputError>() != nullptr; }

std::shared_ptr<const Consumer> JSONConsumer() {
  // Each call returns the same object. Submit relies on this, comparing pointers to recognise the
  // built-in JSON consumer.
  static const auto consumer = std::make_shared<const JsonDecoder>();
  return consumer;
}

std::shared_ptr<const Consumer> TextConsumer(std::string media_type) {
  return std::make_shared<const TextDecoder>(std::move(media_type));
}

// The keys are in lower case to match what ParseMediaType returns; a key with capitals would never
// be found.
std::map<std::string, std::shared_ptr<const Consumer>, std::less<>> DefaultConsumers() {
  std::map<std::string, std::shared_ptr<const Consumer>, std::less<>> consumers;
  consumers["application/json"] = JSONConsumer();
  for (const char* media :
       {"application/xml", "text/plain", "text/html", "text/csv", "application/octet-stream"}) {
    consumers[media] = TextConsumer(media);
  }
  return consumers;
}

UnexpectedStatusError::UnexpectedStatusError(std::string operation, http::Response response)
    : operation_(std::move(operation)), response_(std::move(response)) {}

std::string UnexpectedStatusError::Text() const {
  // The reply is shown by its status line alone: its body and headers may
  // hold what the service did not mean for the user's screen.
  const std::string reply = "{StatusCode:" + std::to_string(response_.status_code) +
                            " Status:" + response_.Status() + "}";
  return base::Format("%s (status %d): %+v ", {operation_, response_.status_code, reply});
}

base::Error NewUnexpectedStatus(const http::Response& response) {
  // Copies protocol, status code and reason only, so the error carries neither the body nor the
  // headers with it.
  http::Response kept;
  kept.proto = response.proto;
  kept.status_code = response.status_code;
  kept.reason = response.reason;
  return base::Error::Make<UnexpectedStatusError>("unknown error", std::move(kept));
}

Runtime::Runtime(std::string host, std::string base_path, std::vector<std::string> schemes,
                 std::shared_ptr<const http::Client> http_client)
    : host_(std::move(host)),
      base_path_(std::move(base_path)),
      schemes_(std::move(schemes)),
      http_client_(std::move(http_client)) {
  // Keeps the base path rooted: "v1" becomes "/v1" and an empty one "/".
  if (!base_path_.starts_with('/')) base_path_.insert(0, "/");
}

std::shared_ptr<Runtime> NewRuntime(std::string host, std::string base_path,
                                    std::vector<std::string> schemes,
                                    std::shared_ptr<const http::Client> http_client) {
  return std::make_shared<Runtime>(std::move(host), std::move(base_path), std::move(schemes),
                                   std::move(http_client));
}

const http::Client& Runtime::OwnClient() const {
  // A client without a transport fails each request it is given.
  static const http::Client none;
  return http_client_ ? *http_client_ : none;
}

// Any failure returns at once, and nothing goes out before client.Do. Accept is set before the
// parameters write, so they may replace it; Content-Type is set after them and overrides theirs.
// The authorizer comes last and can still change both.
ReadResult Runtime::Submit(const ClientOperation& operation) {
  ClientRequest request(operation.Method, operation.PathPattern);
  if (base::Error e = request.SetHeaderParam("Accept", operation.ProducesMediaTypes)) return e;
  std::string media_type = "application/json";
  // The first non-empty entry wins; with none, the JSON default stays.
  for (const std::string& m : operation.ConsumesMediaTypes) {
    if (!m.empty()) {
      media_type = m;
      break;
    }
  }
  if (operation.Params) {
    if (base::Error e = operation.Params->WriteToRequest(request, Formats)) return e;
  }

  http::Request wire;
  wire.method = operation.Method;
  // Stream bytes are sent exactly as given, while encoded JSON gets a line end added.
  if (request.body_stream_) {
    if (base::Error e = request.SetHeaderParam("Content-Type", {media_type})) return e;
    wire.body = *request.body_stream_;
  } else if (request.body_encoder_) {
    if (base::Error e = request.SetHeaderParam("Content-Type", {media_type})) return e;
    base::Result<std::string> json =
        request.body_encoder_(base::json::WriteOptions{.escape_html = false});
    if (!json.ok()) return json.error();
    wire.body = std::move(json.value()) + "\n";
  } else if (MethodCarriesContentType(operation.Method)) {
    if (base::Error e = request.SetHeaderParam("Content-Type", {media_type})) return e;
  }

  // The body is already fixed at this point, so an authorizer takes effect through headers, query
  // and path parameters.
  if (operation.AuthInfo) {
    if (base::Error e = operation.AuthInfo->Authorize(request, Formats)) return e;
  }

  base::Result<std::string> path = BuildPath(base_path_, request);
  if (!path.ok()) return path.error();
  wire.url.scheme = ChooseScheme(schemes_, operation.Schemes);
  wire.url.host = host_;
  wire.url.has_authority = true;
  wire.url.path = std::move(path.value());
  wire.url.raw_query = http::EncodeQuery(request.query());
  wire.header = request.header();

  // A context replaces the timeout altogether. One that has already ended stops the call before
  // anything is sent, and one without a deadline passes none on, leaving cancellation as its only
  // limit.
  if (operation.Context) {
    if (base::Error e = operation.Context->Err()) return e;
    wire.deadline = operation.Context->Deadline();
    // The captured copy shares its state with the caller's context, so a Cancel made while the
    // request is running is seen.
    wire.cancelled = [context = *operation.Context] { return context.Cancelled(); };
  } else {
    wire.deadline = http::Clock::now() + request.timeout();
  }

  // A client given with the operation takes precedence over the runtime's own.
  const http::Client& client = operation.Client ? *operation.Client : OwnClient();
  base::Result<http::Response> reply = client.Do(std::move(wire));
  if (!reply.ok()) return reply.error();

  const std::string content_type = reply.value().header.Get("Content-Type");
  // A reply without a Content-Type is read as JSON.
  std::string reply_media = "application/json";
  if (!content_type.empty()) {
    base::Result<std::string> parsed = ParseMediaType(content_type);
    if (!parsed.ok()) return base::Error::New("parse content type: " + parsed.error().Text());
    reply_media = std::move(parsed.value());
  }
  const auto consumer = Consumers.find(reply_media);
  // An entry holding a null pointer counts as no consumer.
  if (consumer == Consumers.end() || !consumer->second) {
    return base::Error::New("no consumer: " + base::Quote(content_type));
  }
  if (!operation.Reader) return ReadResult(nullptr);
  const int status = reply.value().status_code;
  ReadResult read =
      consumer->second == JSONConsumer()
          ? operation.Reader->ReadResponse(reply.value(), JsonDecoder(&reply.value().body))
          : operation.Reader->ReadResponse(reply.value(), *consumer->second);
  // An error reply whose body could not be read, such as a gateway's page,
  // keeps its status: the user tells it from a malformed record by that.
  if (read.error() && !read.error().As<ResponseRecord>() &&
      !read.error().As<UnexpectedStatusError>() && !(status >= 200 && status <= 299)) {
    return base::Error::New(read.error().Text() + " (status " + std::to_string(status) + ")",
                            status);
  }
  return read;
}

// Works byte by byte, so "é" (C3 A9) becomes "%C3%A9". "/" is escaped, which keeps a value inside
// one segment, and so is "%", which means an already escaped value is escaped again.
std::string EscapePathSegment(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that c >> 4 stays within 0 to 15 as an index into kHex.
  for (unsigned char c : value) {
    const bool keep =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        std::string_view("-_.~:@&=+$").find(static_cast<char>(c)) != std::string_view::npos;
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The first non-empty list decides alone, with "https" preferred inside it: a transport with only
// "http" stays on "http" even if the operation offers "https".
std::string ChooseScheme(const std::vector<std::string>& transport_schemes,
                         const std::vector<std::string>& operation_schemes) {
  for (const auto* list : {&transport_schemes, &operation_schemes}) {
    if (list->empty()) continue;
    for (const std::string& s : *list) {
      if (s == "https") return s;
    }
    return list->front();
  }
  return "http";
}

// Returns the type in lower case without its parameters, which are checked and then dropped:
// "Application/JSON; charset=utf-8" gives "application/json".
base::Result<std::string> ParseMediaType(std::string_view value) {
  const std::vector<std::string> parts = SplitParameters(value);
  const std::string media = base::ToLowerAscii(base::TrimSpace(parts[0]));
  if (media.empty()) return base::Error::New("mime: no media type");
  const size_t slash = media.find('/');
  if (slash == std::string::npos || !IsToken(media.substr(0, slash))) {
    return base::Error::New("mime: expected slash after first token");
  }
  const std::string subtype = media.substr(slash + 1);
  if (subtype.empty() || !IsTokenChar(subtype.front())) {
    return base::Error::New("mime: expected token after slash");
  }
  // Catches a subtype that starts well but goes on with something else, such as "text/html x".
  if (!IsToken(subtype)) return base::Error::New("mime: unexpected content after media subtype");
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string_view p = base::TrimSpace(parts[i]);
    if (p.empty() && i + 1 == parts.size()) break;  // a trailing ";"
    const size_t eq = p.find('=');
    // An empty part is allowed only at the very end; in "a/b;;c=d" the middle one has no "=" and
    // is refused.
    if (eq == std::string_view::npos || !IsToken(base::TrimSpace(p.substr(0, eq))) ||
        !IsParameterValue(base::TrimSpace(p.substr(eq + 1)))) {
      return base::Error::New("mime: invalid media parameter");
    }
  }
  return media;
}

}  // namespace client
