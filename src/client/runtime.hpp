#pragma once

// The runtime under every operation of the service API: a described operation
// is turned into one HTTP request, sent, and its reply handed to the
// operation's reader, which decides by the status what the caller gets.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "base/json_cursor.hpp"
#include "base/json_value.hpp"
#include "base/json_writer.hpp"
#include "client/context.hpp"
#include "platform/http/message.hpp"
#include "platform/http/round_trip.hpp"

namespace base::record {
class FormatRegistry;
}
namespace models {
using base::record::FormatRegistry;
}

namespace client {

using Duration = std::chrono::milliseconds;
// The time limit of every request whose parameter record sets no other.
inline constexpr Duration kDefaultTimeout = std::chrono::seconds(30);

// Gives the JSON text of a request body, without a line end.
using BodyEncoder = std::function<base::Result<std::string>(const base::json::WriteOptions&)>;

// The request under construction, as parameter writers and authorisers see it.
class ClientRequest {
 public:
  ClientRequest(std::string method, std::string path_pattern);

  base::Error SetTimeout(Duration timeout);
  // A value the runtime writes as JSON.
  base::Error SetBodyParam(BodyEncoder encode);
  // Bytes the runtime sends unchanged.
  base::Error SetBodyStream(std::string bytes);
  base::Error SetPathParam(std::string_view name, std::string value);
  base::Error SetQueryParam(std::string_view name, std::vector<std::string> values);
  // Names are kept in canonical form ("CRN" travels as "Crn").
  base::Error SetHeaderParam(std::string_view name, std::vector<std::string> values);

  const std::string& method() const { return method_; }
  const std::string& path_pattern() const { return path_pattern_; }
  Duration timeout() const { return timeout_; }
  bool has_body() const { return body_encoder_ != nullptr || body_stream_.has_value(); }
  const platform::http::Header& header() const { return header_; }
  const std::map<std::string, std::vector<std::string>, std::less<>>& query() const {
    return query_;
  }
  const std::map<std::string, std::string, std::less<>>& path_params() const {
    return path_params_;
  }

 private:
  friend class Runtime;
  std::string method_;
  std::string path_pattern_;
  Duration timeout_ = kDefaultTimeout;
  BodyEncoder body_encoder_;
  std::optional<std::string> body_stream_;
  std::map<std::string, std::string, std::less<>> path_params_;
  std::map<std::string, std::vector<std::string>, std::less<>> query_;
  platform::http::Header header_;
};

// Writes a parameter record into the request.
class ClientRequestWriter {
 public:
  virtual ~ClientRequestWriter() = default;
  virtual base::Error WriteToRequest(ClientRequest& request,
                                     const models::FormatRegistry* formats) const = 0;
};

// Adds credentials to a request while it is built, before anything is sent;
// its failure fails the call.
class Authorizer {
 public:
  virtual ~Authorizer() = default;
  virtual base::Error Authorize(ClientRequest& request,
                                const models::FormatRegistry* formats) const = 0;
};

// An authoriser made of a function.
class AuthorizerFunc : public Authorizer {
 public:
  using Func = std::function<base::Error(ClientRequest&, const models::FormatRegistry*)>;
  explicit AuthorizerFunc(Func f) : f_(std::move(f)) {}
  base::Error Authorize(ClientRequest& request,
                        const models::FormatRegistry* formats) const override {
    return f_(request, formats);
  }

 private:
  Func f_;
};

// What a body decoder fills.
class DecodeTarget {
 public:
  virtual ~DecodeTarget() = default;
  virtual base::Error FromJson(const base::json::Value& value) = 0;
  // As FromJson, from the cursor's next value. When the cursor refuses, the
  // decoder resets the target and reads the body through FromJson.
  virtual base::Error Decode(base::json::Cursor& in) = 0;
  // Back to the state the target was given in.
  virtual void Reset() = 0;
  // A body that is not JSON; false when the target cannot hold text.
  virtual bool FromText(std::string_view text) = 0;
  virtual std::string TypeName() const = 0;
};

// Decodes one reply body. A body that ends at once reports end of input.
class Consumer {
 public:
  virtual ~Consumer() = default;
  virtual base::Error Consume(std::string_view body, DecodeTarget& target) const = 0;
};

// The end-of-input condition of a decoder ("EOF").
base::Error EndOfInput();
bool IsEndOfInput(const base::Error& error);

std::shared_ptr<const Consumer> JSONConsumer();
// For text, markup and byte replies: a body becomes a text value.
std::shared_ptr<const Consumer> TextConsumer(std::string media_type);
// The decoders of the runtime by media type.
std::map<std::string, std::shared_ptr<const Consumer>, std::less<>> DefaultConsumers();

// A record that a reader makes for a declared status. Records of error
// statuses are returned as the error value itself.
class ResponseRecord : public base::ErrorDetail {
 public:
  virtual int Code() const = 0;
  // The record's type as failures name it ("*w_cloud_tasks.WcloudTasksGetOK").
  virtual std::string TypeName() const = 0;
  int HttpStatus() const override { return Code(); }
};

using ReadResult = base::Result<std::shared_ptr<ResponseRecord>>;

// Turns a reply into a result or an error by its status.
class ClientResponseReader {
 public:
  virtual ~ClientResponseReader() = default;
  virtual ReadResult ReadResponse(const platform::http::Response& response,
                                  const Consumer& consumer) const = 0;
};

// A status that the operation does not declare. Its text carries the status
// and never the reply's body or headers.
class UnexpectedStatusError : public base::ErrorDetail {
 public:
  UnexpectedStatusError(std::string operation, platform::http::Response response);
  std::string Text() const override;
  int HttpStatus() const override { return code(); }
  const std::string& operation() const { return operation_; }
  int code() const { return response_.status_code; }
  const platform::http::Response& response() const { return response_; }

 private:
  std::string operation_;
  platform::http::Response response_;
};

// The error every reader gives for an undeclared status.
base::Error NewUnexpectedStatus(const platform::http::Response& response);

// One operation as an operation method describes it to the runtime.
struct ClientOperation {
  std::string ID;
  std::string Method;
  std::string PathPattern;
  std::vector<std::string> ProducesMediaTypes;
  std::vector<std::string> ConsumesMediaTypes;
  std::vector<std::string> Schemes;
  const ClientRequestWriter* Params = nullptr;
  const ClientResponseReader* Reader = nullptr;
  const Authorizer* AuthInfo = nullptr;
  std::optional<client::Context> Context;
  std::shared_ptr<const platform::http::Client> Client;
};

// Submits described operations.
class ClientTransport {
 public:
  virtual ~ClientTransport() = default;
  virtual ReadResult Submit(const ClientOperation& operation) = 0;
};

// The transport of the service: a host, a base path and a scheme list.
class Runtime : public ClientTransport {
 public:
  // A base path without a leading "/" gets one. Without an HTTP client, the
  // operations that name none fail: nothing is sent.
  Runtime(std::string host, std::string base_path, std::vector<std::string> schemes,
          std::shared_ptr<const platform::http::Client> http_client = nullptr);

  ReadResult Submit(const ClientOperation& operation) override;

  const std::string& host() const { return host_; }
  const std::string& base_path() const { return base_path_; }
  const std::vector<std::string>& schemes() const { return schemes_; }

  // The transport's own registry, handed to writers and authorisers; the
  // transports of the program carry none.
  const models::FormatRegistry* Formats = nullptr;
  std::map<std::string, std::shared_ptr<const Consumer>, std::less<>> Consumers =
      DefaultConsumers();

 private:
  const platform::http::Client& OwnClient() const;

  std::string host_;
  std::string base_path_;
  std::vector<std::string> schemes_;
  std::shared_ptr<const platform::http::Client> http_client_;
};

std::shared_ptr<Runtime> NewRuntime(
    std::string host, std::string base_path, std::vector<std::string> schemes,
    std::shared_ptr<const platform::http::Client> http_client = nullptr);

// RFC 3986 escaping of one path segment: letters, digits, "-", "_", ".",
// "~", ":", "@", "&", "=", "+" and "$" stay, every other byte is "%XX".
std::string EscapePathSegment(std::string_view value);

// "https" when the list holds it, else its first entry; an empty list
// leaves the choice to the operation's list by the same rule, then "http".
std::string ChooseScheme(const std::vector<std::string>& transport_schemes,
                         const std::vector<std::string>& operation_schemes);

// The media type of a Content-Type value, in lower case, parameters dropped.
base::Result<std::string> ParseMediaType(std::string_view value);

}  // namespace client
