/*
 * Collects the parts of an HTTP request and turns them into a platform request in Build. The
 * setters only store values; Build then works out the URL, the body and the headers, in that
 * order. The body has to come before the headers are copied, because BuildBody writes a form's
 * "Content-Type" into header_. The first failing step ends the build with its error.
 */
#include "sdk/common/rest/request.hpp"

#include <random>

#include "base/format.hpp"
#include "base/json_writer.hpp"
#include "base/strings.hpp"

namespace sdk::common::rest {
namespace {

std::string EscapeQuotes(std::string_view s) {
  // Backslashes are doubled first. In the other order the backslash put before a quote would
  // itself be doubled, and the quote would end the parameter early.
  return base::ReplaceAll(base::ReplaceAll(s, "\\", "\\\\"), "\"", "\\\"");
}

std::string RandomBoundary() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device random;
  std::string out;
  for (int i = 0; i < 30; ++i) {
    // Each random byte becomes two hex digits, 0x4f giving "4f", so 30 rounds make 60 characters,
    // within the 70 that multipart boundaries may have.
    const unsigned byte = random() & 0xFF;
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
  return out;
}

// A multipart form in memory: each part its header lines, then its content.
class MultipartWriter {
 public:
  MultipartWriter() : boundary_(RandomBoundary()) {}

  void Part(std::string_view disposition, std::string_view type, std::string_view content) {
    // The line break before a later boundary belongs to the boundary, not to the content of the
    // part before it. The first part has nothing to end and goes without.
    out_ += out_.empty() ? "--" : "\r\n--";
    out_ += boundary_ + "\r\nContent-Disposition: " + std::string(disposition) + "\r\n";
    if (!type.empty()) out_ += "Content-Type: " + std::string(type) + "\r\n";
    // The empty line ends the part's headers, so it is written even when there is no
    // "Content-Type".
    out_ += "\r\n";
    out_ += content;
  }
  std::string ContentType() const { return "multipart/form-data; boundary=" + boundary_; }
  // Returns a copy with the closing boundary and leaves out_ unchanged.
  std::string Close() { return out_ + "\r\n--" + boundary_ + "--\r\n"; }

 private:
  std::string boundary_;
  std::string out_;
};

}  // namespace

Request& Request::Method(std::string method) {
  method_ = std::move(method);
  return *this;
}

Request& Request::Add(std::string_view name, std::string value) {
  header_.Add(name, std::move(value));
  return *this;
}

Request& Request::Set(std::string_view name, std::string value) {
  header_.Set(name, std::move(value));
  return *this;
}

Request& Request::Query(std::string name, std::string value) {
  // A repeated name keeps all its values, in the order of the calls.
  query_params_[std::move(name)].push_back(std::move(value));
  return *this;
}

Request& Request::Field(std::string name, std::string value) {
  form_params_[std::move(name)].push_back(std::move(value));
  return *this;
}

Request& Request::File(std::string field, rest::File file) {
  files_[std::move(field)].push_back(std::move(file));
  return *this;
}

Request& Request::Body(std::string bytes) {
  // The Body overloads share one variant, so the last call replaces whatever body was set before.
  body_ = std::move(bytes);
  return *this;
}

Request& Request::Body(base::json::Value value) {
  body_ = std::move(value);
  return *this;
}

Request& Request::Body(JsonEncoder encode) {
  body_ = std::move(encode);
  return *this;
}

base::Result<std::string> Request::BuildUrl() const {
  // With no added query the URL is passed on untouched, keeping the order and escaping of its own
  // query. Only the merge below parses and re-encodes it.
  if (raw_url_.empty() || query_params_.empty()) return raw_url_;
  auto url = platform::http::ParseUrl(raw_url_);
  if (!url.ok()) return url.error();
  platform::http::Values query = platform::http::ParseQuery(url.value().raw_query);
  for (const auto& [name, values] : query_params_) {
    auto& merged = query[name];
    // Added values go behind those of the URL: "a=1" in the URL and Query("a", "2") give
    // "a=1&a=2".
    merged.insert(merged.end(), values.begin(), values.end());
  }
  url.value().raw_query = platform::http::EncodeQuery(query);
  return url.value().String();
}

base::Result<std::string> Request::BuildBody() {
  if (!files_.empty()) {
    MultipartWriter writer;
    for (const auto& [field, files] : files_) {
      for (const rest::File& f : files) {
        writer.Part(base::Format("form-data; name=\"%s\"; filename=\"%s\"",
                                 {EscapeQuotes(field), EscapeQuotes(f.Name)}),
                    f.Type.empty() ? "application/octet-stream" : f.Type, f.Content);
      }
    }
    for (const auto& [name, values] : form_params_) {
      for (const std::string& v : values) {
        writer.Part(base::Format("form-data; name=\"%s\"", {EscapeQuotes(name)}), "", v);
      }
    }
    // Replaces any "Content-Type" set by the caller, since the receiver can split the body only
    // with this writer's boundary. A second Build draws a new boundary and replaces the header
    // again.
    header_.Set("Content-Type", writer.ContentType());
    return writer.Close();
  }
  if (!form_params_.empty()) {
    header_.Set("Content-Type", "application/x-www-form-urlencoded");
    return platform::http::EncodeQuery(form_params_);
  }
  // Copied rather than moved, so that the request can be built again.
  if (const auto* bytes = std::get_if<std::string>(&body_)) return *bytes;
  const auto* value = std::get_if<base::json::Value>(&body_);
  const auto* encode = std::get_if<JsonEncoder>(&body_);
  // No body was set: the request goes out with an empty one.
  if (!value && !encode) return std::string();
  base::Result<std::string> json = value ? base::json::Write(*value) : (*encode)();
  if (!json.ok()) return base::Error::New(base::Format("Invalid JSON request: %v", {json.error()}));
  return json;
}

base::Result<platform::http::Request> Request::Build() {
  auto url = BuildUrl();
  if (!url.ok()) return url.error();
  auto body = BuildBody();
  if (!body.ok()) return body.error();
  auto request = platform::http::NewRequest(method_, url.value(), std::move(body.value()));
  if (!request.ok()) return request.error();
  for (const auto& [name, values] : header_) {
    for (const std::string& v : values) request.value().header.Add(name, v);
  }
  return request;
}

// Leaves the method empty until Method is called.
Request NewRequest(std::string raw_url) { return Request(std::move(raw_url)); }
Request GetRequest(std::string raw_url) { return Request(std::move(raw_url)).Method("GET"); }
Request PostRequest(std::string raw_url) { return Request(std::move(raw_url)).Method("POST"); }

}  // namespace sdk::common::rest
