#pragma once

// The shape every typed operation shares: parameter records, response records
// chosen by status, readers, and the steps of an operation method. The group
// clients are rows of the operation table turned into small wrappers over
// these templates.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/record/fields.hpp"
#include "client/runtime.hpp"
#include "models/error.hpp"
#include "models/record.hpp"

namespace client {

// ---------------------------------------------------------------------------
// Parameter records.

// The fields every parameter record ends with, and their setters.
template <class Self>
class Params : public ClientRequestWriter {
 public:
  Duration timeout = kDefaultTimeout;
  std::optional<client::Context> Context;
  std::shared_ptr<const platform::http::Client> HTTPClient;

  Self& WithTimeout(Duration t) {
    SetTimeout(t);
    return self();
  }
  void SetTimeout(Duration t) { timeout = t; }
  Self& WithContext(std::optional<client::Context> c) {
    SetContext(std::move(c));
    return self();
  }
  void SetContext(std::optional<client::Context> c) { Context = std::move(c); }
  Self& WithHTTPClient(std::shared_ptr<const platform::http::Client> c) {
    SetHTTPClient(std::move(c));
    return self();
  }
  void SetHTTPClient(std::shared_ptr<const platform::http::Client> c) { HTTPClient = std::move(c); }

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

// Writing one field by its kind. Path parameters and required headers are
// always written, query texts only when not empty, optional values only when
// present.
base::Error WritePath(ClientRequest& r, std::string_view name, const std::string& value);
base::Error WriteQuery(ClientRequest& r, std::string_view name, const std::string& value);
base::Error WriteQuery(ClientRequest& r, std::string_view name,
                       const std::optional<std::string>& value);
base::Error WriteQuery(ClientRequest& r, std::string_view name, const std::optional<bool>& value);
base::Error WriteQuery(ClientRequest& r, std::string_view name,
                       const std::vector<std::string>& values);
base::Error WriteHeader(ClientRequest& r, std::string_view name, const std::string& value);
base::Error WriteHeader(ClientRequest& r, std::string_view name,
                        const std::optional<std::string>& value);

// A body held as an optional record: written only when present. The record
// is read when the request is sent, while the parameter record still lives.
template <class R>
base::Error WriteBody(ClientRequest& r, const std::optional<R>& body) {
  if (!body) return {};
  const R* record = &*body;
  return r.SetBodyParam([record](const base::json::WriteOptions& options) {
    return models::ToJson(*record, options);
  });
}

// A body held by value: always written.
template <class R>
base::Error WriteBody(ClientRequest& r, const R& body) {
  const R* record = &body;
  return r.SetBodyParam([record](const base::json::WriteOptions& options) {
    return models::ToJson(*record, options);
  });
}

// ---------------------------------------------------------------------------
// Response records.

// What a response record's type says of itself.
struct ResponseSpec {
  std::string_view package;  // "w_cloud_tasks"
  std::string_view name;     // "WcloudTasksGetOK"
  std::string_view method;
  std::string_view path;
  int code;
};

// How a payload is filled: a record is made empty first and the body decoded
// into it, so it is present even for an empty body; lists, maps and open
// values are decoded in place.
template <class P>
struct PayloadOps {
  static P& Prepare(P& p) { return p; }
};
template <class R>
struct PayloadOps<std::optional<R>> {
  static R& Prepare(std::optional<R>& p) { return p.emplace(); }
};

template <class T>
class TypedTarget : public DecodeTarget {
 public:
  explicit TypedTarget(T& target) : target_(target) {}
  // JSON null leaves the payload as it was prepared.
  base::Error FromJson(const base::json::Value& value) override {
    if (value.is_null()) return {};
    return models::FromJson(value, target_);
  }
  base::Error Decode(base::json::Cursor& in) override {
    if (in.Peek() == base::json::Value::Kind::kNull) {
      in.Null();
      return {};
    }
    models::ReadContext c;
    return models::DecodeValue(in, target_, c);
  }
  void Reset() override { target_ = T{}; }
  bool FromText(std::string_view text) override {
    if constexpr (std::is_same_v<T, models::Object>) {
      target_ = base::json::Value::String(std::string(text));
      return true;
    } else {
      return false;
    }
  }
  std::string TypeName() const override { return models::Codec<T>::TypeName(); }

 private:
  T& target_;
};

// The payload as error texts show it: an error record by its field names,
// other payloads as their JSON, an absent one as "<nil>".
std::string RenderPayload(const std::optional<models::Error>& payload);
std::string RenderPayload(const models::Object& payload);
template <class P>
std::string RenderPayload(const P& payload) {
  if constexpr (models::kIsOptional<P>) {
    if (!payload) return "<nil>";
  }
  base::Result<std::string> json = models::ToJson(payload);
  return json.ok() ? json.value() : "<nil>";
}

// "[GET /x/{id}][404] wcloudTasksGetNotFound  &{Code:0 Description: Error: Message:}".
std::string ResponseText(const ResponseSpec& spec, const std::string& payload);

// One response record: `Self` names it and gives its spec as `kSpec`, `P` is
// the payload's type. Written as JSON it is {"Payload": ...}.
template <class Self, class P>
class Response : public ResponseRecord {
 public:
  using PayloadType = P;
  P Payload{};

  const P& GetPayload() const { return Payload; }
  std::string Error() const { return Text(); }
  std::string Text() const override { return ResponseText(Self::kSpec, RenderPayload(Payload)); }
  int Code() const override { return Self::kSpec.code; }
  std::string TypeName() const override {
    return "*" + std::string(Self::kSpec.package) + "." + std::string(Self::kSpec.name);
  }

  base::Error readResponse(const platform::http::Response& response, const Consumer& consumer,
                           const models::FormatRegistry* formats) {
    (void)formats;  // handed in, not consulted
    auto& target = PayloadOps<P>::Prepare(Payload);
    TypedTarget<std::remove_reference_t<decltype(target)>> decode(target);
    base::Error e = consumer.Consume(response.body, decode);
    if (e && !IsEndOfInput(e)) return e;
    return {};
  }

  friend const models::Descriptor& Describe(const Self*) {
    static const models::Descriptor d{Self::kSpec.name,
                                      {models::Always<&Response::Payload>("Payload")}};
    return d;
  }
};

inline bool IsSuccessStatus(int code) { return code >= 200 && code <= 299; }

// The reader of an operation: one record type per declared status.
template <class... Records>
class Reader : public ClientResponseReader {
 public:
  explicit Reader(const models::FormatRegistry* formats) : formats(formats) {}

  ReadResult ReadResponse(const platform::http::Response& response,
                          const Consumer& consumer) const override {
    std::optional<ReadResult> out;
    const bool declared = ((Records::kSpec.code == response.status_code &&
                            (out.emplace(Read<Records>(response, consumer)), true)) ||
                           ...);
    if (!declared) return NewUnexpectedStatus(response);
    return *std::move(out);
  }

  const models::FormatRegistry* formats;

 private:
  template <class R>
  ReadResult Read(const platform::http::Response& response, const Consumer& consumer) const {
    auto record = std::make_shared<R>();
    if (base::Error e = record->readResponse(response, consumer, formats)) return e;
    if (IsSuccessStatus(R::kSpec.code)) return ReadResult(std::shared_ptr<ResponseRecord>(record));
    return base::Error(std::shared_ptr<const base::ErrorDetail>(std::move(record)));
  }
};

// ---------------------------------------------------------------------------
// Group clients and operation methods.

struct OperationSpec {
  std::string_view id;
  std::string_view method;
  std::string_view path;
};

// "unexpected success response for <name>: API contract not enforced by
// server. Client expected to get an error, but got: <type>".
base::Error UnexpectedSuccess(std::string_view name, const ResponseRecord* got);

// What every group client holds: the transport its operations submit
// through and the format registry its readers get.
class GroupClient {
 public:
  GroupClient(std::shared_ptr<ClientTransport> transport, const models::FormatRegistry* formats)
      : transport_(std::move(transport)), formats_(formats) {}

  void SetTransport(std::shared_ptr<ClientTransport> transport) {
    transport_ = std::move(transport);
  }
  const std::shared_ptr<ClientTransport>& transport() const { return transport_; }
  const models::FormatRegistry* formats() const { return formats_; }

 protected:
  // Describes the operation and submits it; an absent parameter record is a
  // fresh one.
  template <class R, class P>
  ReadResult Submit(const OperationSpec& spec, const P* params, const Authorizer* auth) const {
    const P fresh;
    const P& p = params ? *params : fresh;
    const R reader(formats_);
    ClientOperation op;
    op.ID = spec.id;
    op.Method = spec.method;
    op.PathPattern = spec.path;
    op.ProducesMediaTypes = {"application/json"};
    op.ConsumesMediaTypes = {"application/json"};
    op.Schemes = {"http"};
    op.Params = &p;
    op.Reader = &reader;
    op.AuthInfo = auth;
    op.Context = p.Context;
    op.Client = p.HTTPClient;
    return transport_->Submit(op);
  }

  // The result of an operation with one success status.
  template <class R>
  static base::Result<std::optional<R>> One(ReadResult r, std::string_view name) {
    if (!r.ok()) return r.error();
    if (auto* v = dynamic_cast<R*>(r.value().get())) return std::optional<R>(std::move(*v));
    return UnexpectedSuccess(name, r.value().get());
  }

  // The results of an operation with several: each success record in its
  // own member of `Results`, which ends with `error`.
  template <class Results, auto... Members>
  static Results Many(ReadResult r, std::string_view name) {
    Results out;
    if (!r.ok()) {
      out.error = r.error();
      return out;
    }
    if (!(Place<Members>(out, r.value().get()) || ...)) {
      out.error = UnexpectedSuccess(name, r.value().get());
    }
    return out;
  }

 private:
  template <auto Member, class Results>
  static bool Place(Results& out, ResponseRecord* value) {
    using R = typename std::remove_reference_t<decltype(out.*Member)>::value_type;
    auto* v = dynamic_cast<R*>(value);
    if (v == nullptr) return false;
    out.*Member = std::move(*v);
    return true;
  }

  std::shared_ptr<ClientTransport> transport_;
  const models::FormatRegistry* formats_;
};

}  // namespace client
