/*
 * Sends a JSON REST request and sorts the reply into a result, a decoded error value or an error.
 * Client::Do builds the request, fills in missing headers, sends it and lets the status code
 * decide where the body goes. An Into carries the caller's destination, either a byte buffer or a
 * decoder.
 */
#include "sdk/common/rest/client.hpp"

#include "base/format.hpp"
#include "base/json_reader.hpp"

namespace sdk::common::rest {
namespace {

void ApplyDefaultHeader(const platform::http::Header& defaults, platform::http::Header& header) {
  for (const auto& [name, values] : defaults) {
    if (!header.Get(name).empty()) continue;
    for (const std::string& v : values) header.Add(name, v);
  }
}

}  // namespace

std::string ErrorResponse::Text() const {
  return base::Format("Error response from server. Status code: %v; message: %v",
                      {StatusCode, Message});
}

base::Error ErrEmptyResponseBody() {
  static const base::Error kError = base::Error::Make<EmptyResponseBodyError>();
  return kError;
}

Into Into::Bytes(std::string& out) {
  Into into;
  // Only the address is kept, so `out` must live until Do has returned.
  into.bytes_ = &out;
  return into;
}

Into Into::Json(Decoder decode) {
  Into into;
  into.decode_ = std::move(decode);
  return into;
}

Into Into::Json(base::json::Value& out) {
  return Json([&out](const base::json::Value& v) {
    out = v;
    return base::Error();
  });
}

Reply Client::Do(Request& request, std::optional<Into> result,
                 std::optional<Into> error_value) const {
  auto built = request.Build();
  if (!built.ok()) return {.error = built.error()};
  platform::http::Request& http_request = built.value();
  ApplyDefaultHeader(DefaultHeader, http_request.header);
  // Runs after the default headers, so a default "Accept" wins over "application/json".
  for (const char* name : {"Accept", "Content-Type"}) {
    if (http_request.header.Get(name).empty()) http_request.header.Set(name, "application/json");
  }

  auto sent = HTTPClient ? HTTPClient->Do(std::move(http_request))
                         : platform::http::Client{}.Do(std::move(http_request));
  if (!sent.ok()) return {.error = sent.error()};
  Reply reply{.response = std::move(sent.value())};
  const std::string& body = reply.response->body;

  if (reply.response->status_code < 200 || reply.response->status_code > 299) {
    if (!body.empty() && error_value) {
      if (error_value->bytes_) {
        *error_value->bytes_ = body;
        return reply;
      }
      auto parsed = base::json::Read(body);
      // A decoded error value leaves reply.error unset, so ok() is true even for a 404. Callers
      // that pass `error_value` must look at it or at the status. A body that is not JSON, or that
      // the decoder rejects, falls through to ErrorResponse.
      if (parsed.ok() && !error_value->decode_(parsed.value())) return reply;
    }
    reply.error = base::Error::Make<ErrorResponse>(reply.response->status_code, body);
    return reply;
  }
  if (!result) return reply;
  if (result->bytes_) {
    *result->bytes_ = body;
    return reply;
  }
  // Tested after the bytes case, because an empty body is a valid byte result but holds no JSON
  // value.
  if (body.empty()) {
    reply.error = ErrEmptyResponseBody();
    return reply;
  }
  // Text after the first JSON value is ignored here, whereas an error body above is read without
  // that option.
  auto parsed = base::json::Read(body, {.first_value_only = true});
  reply.error = parsed.ok() ? result->decode_(parsed.value()) : parsed.error();
  return reply;
}

Client NewClient(std::shared_ptr<platform::http::RoundTripper> transport) {
  return Client{platform::http::Client{std::move(transport), std::nullopt}, {}};
}

}  // namespace sdk::common::rest
