// Replies of the service read into the listing and detail records, the way
// an operation reads them: by the reply's media type and status, through
// the runtime. A record read from a reply is written as JSON that reads
// into a record written the same; every result and failure has its text.
//
// Input: a first line "<operation> <status> [<content type>]" (the
// operation a number, taken modulo the table; a missing or unreadable
// status is 200; no content type, no header), then the reply's body.

#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "base/record/record.hpp"
#include "checks.hpp"
#include "client/groups.hpp"
#include "client/runtime.hpp"
#include "models/models.hpp"
#include "reply_operations.hpp"

namespace {

namespace http = platform::http;

// Every reply of the transport is the one the input describes.
class CannedReply : public http::RoundTripper {
 public:
  explicit CannedReply(http::Response reply) : reply_(std::move(reply)) {}
  base::Result<http::Response> RoundTrip(const http::Request&) override { return reply_; }

 private:
  http::Response reply_;
};

template <class P>
void CheckRecordForm(const P& payload) {
  const base::Result<std::string> written = base::record::ToJson(payload);
  fuzz::Require(written.ok(), "a record read from a reply is written", written.error().Text());
  P back{};
  const base::Error e = base::record::FromJsonText(written.value(), back);
  fuzz::Require(!e, "a written record reads", written.value(), e.Text());
  const base::Result<std::string> rewritten = base::record::ToJson(back);
  fuzz::Require(rewritten.ok() && rewritten.value() == written.value(),
                "a written record reads into a record written the same", written.value(),
                rewritten.value());
  (void)base::record::Validate(payload);
}

// One operation: its reader, and its success record.
template <class Reader, class OK>
void Read(http::Response reply) {
  client::Runtime runtime("service.example", "/", {"https"});
  const Reader reader(nullptr);
  client::ClientOperation op;
  op.ID = OK::kSpec.name;
  op.Method = "GET";
  op.PathPattern = "/";
  op.Reader = &reader;
  op.Client = std::make_shared<const http::Client>(
      http::Client{std::make_shared<CannedReply>(std::move(reply)), std::nullopt});

  const client::ReadResult result = runtime.Submit(op);
  if (!result.ok()) {
    (void)result.error().Text();
    return;
  }
  if (result.value() == nullptr) return;
  (void)result.value()->Text();
  const auto* ok = dynamic_cast<const OK*>(result.value().get());
  fuzz::Require(ok != nullptr, "a success is the operation's success record",
                result.value()->TypeName());
  CheckRecordForm(ok->Payload);
}

#define WEXOR_OPERATION(group, name) &Read<client::group::name##Reader, client::group::name##OK>,

using ReadFunc = void (*)(http::Response);
constexpr ReadFunc kOperations[] = {WEXOR_REPLY_OPERATIONS(WEXOR_OPERATION)};

#undef WEXOR_OPERATION

int Number(std::string_view text, int otherwise) {
  int n = 0;
  const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), n);
  return err == std::errc() && end == text.data() + text.size() ? n : otherwise;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body = fuzz::AsText(data, size);
  std::string_view content_type = fuzz::TakeUntil(body, "\n");
  const std::string_view operation = fuzz::TakeUntil(content_type, " ");
  const std::string_view status = fuzz::TakeUntil(content_type, " ");

  http::Response reply;
  reply.status_code = Number(status, 200);
  reply.reason = std::string(http::StatusText(reply.status_code));
  if (!content_type.empty()) reply.header.Set("Content-Type", std::string(content_type));
  reply.body = std::string(body);

  const size_t count = std::size(kOperations);
  kOperations[static_cast<size_t>(Number(operation, 0)) % count](std::move(reply));
  return 0;
}
