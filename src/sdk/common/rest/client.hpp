#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "base/json_value.hpp"
#include "platform/http/round_trip.hpp"
#include "sdk/common/rest/request.hpp"

namespace sdk::common::rest {

// A reply outside 200 to 299 that the caller did not decode.
class ErrorResponse : public base::ErrorDetail {
 public:
  ErrorResponse(int status_code, std::string message)
      : StatusCode(status_code), Message(std::move(message)) {}
  // "Error response from server. Status code: 404; message: <body>".
  std::string Text() const override;
  int HttpStatus() const override { return StatusCode; }

  int StatusCode;
  std::string Message;  // the whole reply body
};

// A reply of 200 to 299 with an empty body where a result was wanted.
class EmptyResponseBodyError : public base::ErrorDetail {
 public:
  std::string Text() const override { return "empty response body"; }
};
base::Error ErrEmptyResponseBody();

// Where Do puts a reply body.
class Into {
 public:
  using Decoder = std::function<base::Error(const base::json::Value&)>;
  // The body, unchanged.
  static Into Bytes(std::string& out);
  // The body's JSON value, handed to `decode`; its error is Do's.
  static Into Json(Decoder decode);
  static Into Json(base::json::Value& out);

 private:
  friend struct Client;
  std::string* bytes_ = nullptr;
  Decoder decode_;
};

// What Do brings back: the reply whenever one arrived, also beside an error,
// so that the caller can read its status.
struct [[nodiscard]] Reply {
  std::optional<platform::http::Response> response = std::nullopt;
  base::Error error = {};

  bool ok() const { return !error; }
};

// A client for JSON REST services.
struct Client {
  // Sends the requests; absent, every request fails.
  std::optional<platform::http::Client> HTTPClient;
  // Added to every request that has no value (or an empty first value) of
  // the same name.
  platform::http::Header DefaultHeader;

  // Builds `request`, adds the default headers and "Accept" and
  // "Content-Type" "application/json" where it has none, and sends it. A
  // 2xx body goes to `result` (its first JSON value, or its bytes); a body of
  // any other status to `error_value` when that decodes it, else the error
  // is an ErrorResponse.
  Reply Do(Request& request, std::optional<Into> result = std::nullopt,
           std::optional<Into> error_value = std::nullopt) const;
};

// A client over `transport` (the host's, for clients that check
// certificates) with no time limit and no default headers.
Client NewClient(std::shared_ptr<platform::http::RoundTripper> transport);

}  // namespace sdk::common::rest
