#include "sdk/skyrel/trace/transport.hpp"

#include <ctime>

#include "sdk/i18n/translate.hpp"
#include "sdk/skyrel/terminal/color.hpp"
#include "sdk/skyrel/trace/printer.hpp"
#include "sdk/skyrel/trace/sanitize.hpp"

namespace sdk::skyrel::trace {
namespace {

// RFC 3339 in local time to whole seconds: "2024-05-01T14:03:09+02:00", "Z" for UTC.
std::string TraceTime(std::chrono::system_clock::time_point t) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&secs, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  std::string out = text;
  long offset = local.tm_gmtoff;
  if (offset == 0) return out + "Z";
  out += offset < 0 ? '-' : '+';
  if (offset < 0) offset = -offset;
  std::snprintf(text, sizeof text, "%02ld:%02ld", offset / 3600, offset / 60 % 60);
  return out + text;
}

std::string Heading(std::string_view id) {
  return terminal::HeaderColor(sdk::i18n::SDKTranslate(id));
}

void TraceRequest(const platform::http::Request& request,
                  std::chrono::system_clock::time_point start) {
  Printer& out = ActiveTraceLogger();
  const bool multipart =
      request.header.Get("Content-Type").find("multipart/form-data") != std::string::npos;
  auto dump = platform::http::DumpRequest(request, !multipart);
  if (!dump.ok()) {
    out.Print({sdk::i18n::SDKTranslate("An error occurred while dumping request:\n{{.Error}}\n",
                                       {{"Error", dump.error().Text()}})});
    return;
  }
  out.Printf("\n%s [%s]\n%s\n", {Heading("REQUEST:"), TraceTime(start), Sanitize(dump.value())});
  if (multipart) out.Println({"[MULTIPART/FORM-DATA CONTENT HIDDEN]"});
}

void TraceResponse(const platform::http::Response& response,
                   std::chrono::system_clock::time_point arrival,
                   std::chrono::steady_clock::duration elapsed) {
  const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
  ActiveTraceLogger().Printf("\n%s [%s] %s %.0fms\n%s\n",
                             {Heading("RESPONSE:"), TraceTime(arrival), Heading("Elapsed:"), ms,
                              Sanitize(platform::http::DumpResponse(response))});
}

}  // namespace

base::Result<platform::http::Response> TraceLoggingTransport::RoundTrip(
    const platform::http::Request& request) {
  if (!rt_) {
    return platform::http::TransportError::For(
        request, platform::http::TransportError::Kind::kOther, "no HTTP transport");
  }
  platform::http::RoundTripper& rt = *rt_;
  // Nothing to compose while the trace is off.
  if (ActiveTraceLogger().Discards()) return rt.RoundTrip(request);

  const auto start = std::chrono::system_clock::now();
  const auto steady_start = std::chrono::steady_clock::now();
  TraceRequest(request, start);
  base::Result<platform::http::Response> reply = rt.RoundTrip(request);
  if (reply.ok()) {
    const auto elapsed = std::chrono::steady_clock::now() - steady_start;
    TraceResponse(reply.value(), std::chrono::system_clock::now(), elapsed);
  }
  return reply;
}

std::shared_ptr<TraceLoggingTransport> NewTraceLoggingTransport(
    std::shared_ptr<platform::http::RoundTripper> rt) {
  return std::make_shared<TraceLoggingTransport>(std::move(rt));
}

}  // namespace sdk::skyrel::trace
