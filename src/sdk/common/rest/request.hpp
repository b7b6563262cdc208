#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.hpp"
#include "base/json_value.hpp"
#include "platform/http/message.hpp"

namespace sdk::common::rest {

// One file part of a multipart form.
struct File {
  std::string Name;     // the file name sent in the part
  std::string Content;  // the bytes sent
  std::string Type;     // the part's media type; empty means "application/octet-stream"
};

// Writes a value as compact JSON with "<", ">" and "&" escaped, or fails.
using JsonEncoder = std::function<base::Result<std::string>()>;

// A reusable description of one request. Every setter returns the request,
// so calls chain; header names are held in canonical form.
class Request {
 public:
  explicit Request(std::string raw_url) : raw_url_(std::move(raw_url)) {}

  Request& Method(std::string method);
  // Appends a value to the header `name`.
  Request& Add(std::string_view name, std::string value);
  // Replaces all values of the header `name` by `value`.
  Request& Set(std::string_view name, std::string value);
  Request& Query(std::string name, std::string value);
  Request& Field(std::string name, std::string value);
  Request& File(std::string field, rest::File file);
  // The custom body: bytes or text sent unchanged, a JSON value written as
  // compact JSON, or an encoder's JSON. It is sent only when the request has
  // neither files nor form fields.
  Request& Body(std::string bytes);
  Request& Body(base::json::Value value);
  Request& Body(JsonEncoder encode);

  // The HTTP request: the URL with the added query merged in and re-encoded
  // (names in byte order), and a multipart body when there are files, else
  // a form body when there are fields, else the custom body. A form or
  // multipart body sets this request's own "Content-Type".
  base::Result<platform::http::Request> Build();

  const platform::http::Header& header() const { return header_; }

 private:
  base::Result<std::string> BuildUrl() const;
  base::Result<std::string> BuildBody();

  std::string method_;
  std::string raw_url_;
  platform::http::Header header_;
  platform::http::Values query_params_;
  platform::http::Values form_params_;
  std::map<std::string, std::vector<rest::File>> files_;
  std::variant<std::monostate, std::string, base::json::Value, JsonEncoder> body_;
};

Request NewRequest(std::string raw_url);
Request GetRequest(std::string raw_url);
Request PostRequest(std::string raw_url);

}  // namespace sdk::common::rest
