#pragma once

// Every operation of the aggregate client as data, with a way to call it
// from texts: what tests walk to reach all operations alike.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/groups.hpp"
#include "client/wexor_iaas.hpp"

namespace client {

struct CallOptions {
  // Operation fields by wire name; "body" holds the body's JSON. A field
  // left out stays as its parameter constructor made it.
  std::map<std::string, std::string, std::less<>> values;
  std::optional<Duration> timeout;
  std::optional<client::Context> context;
  std::shared_ptr<const platform::http::Client> http_client;
  const Authorizer* auth = nullptr;
};

// The result that was set, or the error.
struct CallOutcome {
  std::shared_ptr<const ResponseRecord> result;
  base::Error error;
};

struct OperationInfo {
  struct Param {
    std::string_view kind;  // as in the table: "path", "query?", "body"...
    std::string_view field;
    std::string_view wire;  // the record type for a body
  };
  struct Status {
    int code;
    std::string_view record;
  };
  std::string_view group;
  std::string_view name;
  std::string_view id;
  std::string_view method;
  std::string_view path;
  bool takes_authorizer;
  std::vector<Param> params;
  std::vector<Status> statuses;
  CallOutcome (*call)(const WexorIaas& client, const CallOptions& options);
};

const std::vector<OperationInfo>& OperationTable();

// ---------------------------------------------------------------------------
// What the table's calls are made of.

inline const std::string* Find(const CallOptions& o, std::string_view wire) {
  const auto it = o.values.find(wire);
  return it == o.values.end() ? nullptr : &it->second;
}
inline void Fill(std::string& f, const CallOptions& o, std::string_view wire) {
  if (const std::string* v = Find(o, wire)) f = *v;
}
inline void Fill(std::optional<std::string>& f, const CallOptions& o, std::string_view wire) {
  if (const std::string* v = Find(o, wire)) f = *v;
}
inline void Fill(std::optional<bool>& f, const CallOptions& o, std::string_view wire) {
  if (const std::string* v = Find(o, wire)) f = *v == "true";
}
void Fill(std::vector<std::string>& f, const CallOptions& o, std::string_view wire);
template <class R>
void Fill(std::optional<R>& f, const CallOptions& o, std::string_view wire) {
  if (const std::string* v = Find(o, wire)) {
    f.emplace();
    (void)models::FromJsonText(*v, *f);
  }
}
// A body held by value becomes the record given, or stays as it was made.
template <class R>
void Fill(R& f, const CallOptions& o, std::string_view wire) {
  if (const std::string* v = Find(o, wire)) {
    f = R{};
    (void)models::FromJsonText(*v, f);
  }
}

template <class P>
void FillCommon(P& p, const CallOptions& o) {
  if (o.timeout) p.SetTimeout(*o.timeout);
  p.SetContext(o.context);
  p.SetHTTPClient(o.http_client);
}

template <class R>
CallOutcome OutcomeOf(base::Result<std::optional<R>> r) {
  if (!r.ok()) return {nullptr, r.error()};
  if (!r.value()) return {};
  return {std::make_shared<R>(std::move(*r.value())), {}};
}

template <class... R>
CallOutcome OutcomeOf(const base::Error& error, std::optional<R>&... results) {
  if (error) return {nullptr, error};
  CallOutcome out;
  ((results ? (void)(out.result = std::make_shared<R>(std::move(*results))) : (void)0), ...);
  return out;
}

}  // namespace client
