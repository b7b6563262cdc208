/*
 * Answers a plugin's questions about the run from the process environment, the host configuration
 * and the Cloud Foundry configuration that the host one hands out. The getters defined here are
 * those that choose a source; the rest pass straight through in the header. The two refreshes
 * follow one course: find the endpoint, trade the stored refresh token for a new pair, check that
 * pair, and only then store it and return its text. An error before the store leaves the stored
 * tokens as they were.
 */
#include "sdk/plugin/plugin_context_impl.hpp"

#include <charconv>
#include <limits>

#include "base/strings.hpp"
#include "platform/paths.hpp"
#include "sdk/common/rest/client.hpp"
#include "sdk/skyrel/authentication/iam_auth_repository.hpp"
#include "sdk/skyrel/authentication/uaa_repository.hpp"
#include "sdk/skyrel/env.hpp"

namespace sdk::plugin {
namespace {

// The oldest framework version whose host file records the API endpoint.
constexpr char kHostEndpointVersion[] = "0.1.1";

// Reads one dotted part and has no way to fail: a part past the end, an empty one, or one with
// anything but digits after an optional sign gives 0. So "0.1" equals "0.1.0", and "1-beta" counts
// 0, not 1.
int64_t VersionPart(const std::vector<std::string>& parts, size_t i) {
  if (i >= parts.size()) return 0;
  std::string_view text = parts[i];
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // The negative side reaches one further than the positive: 9223372036854775808 fits with a minus
  // sign, but without one is held at 9223372036854775807.
  constexpr uint64_t kMax = std::numeric_limits<int64_t>::max();
  if (ec == std::errc::result_out_of_range || magnitude > kMax + (negative ? 1 : 0)) {
    return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  // Negating while still unsigned lets the lowest int64 through, whose magnitude has no positive
  // int64 to negate.
  return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

// The value from the environment when it is set, else the one from the file,
// which is read first all the same.
std::string EnvironmentFirst(const platform::Environment& environment, const skyrel::Env& env,
                             std::string from_file) {
  std::string value = env.Get(environment);
  return value.empty() ? from_file : value;
}

}  // namespace

// The first unequal part decides. Parts compare as numbers, not text: "0.10.0" against "0.1.1"
// gives 1 at the second part, since 10 is over 1.
int compareVersion(std::string_view left, std::string_view right) {
  const std::vector<std::string> l = base::Split(left, ".");
  const std::vector<std::string> r = base::Split(right, ".");
  for (size_t i = 0; i < std::max(l.size(), r.size()); ++i) {
    const int64_t a = VersionPart(l, i);
    const int64_t b = VersionPart(r, i);
    if (a != b) return a > b ? 1 : -1;
  }
  return 0;
}

// The member order in the class matters. The Cloud Foundry view is built from the repository, so
// that member must come first, and the path is moved into its member last, after the store's file
// name has been made from it.
pluginContext::pluginContext(const platform::Host& host, core_config::ReadWriter repository,
                             std::string plugin_path)
    : host_(host),
      readWriter_(std::move(repository)),
      cfConfig_(readWriter_.CFConfig(), host.transports),
      pluginConfig_(std::make_unique<skyrel::configuration::DiskPersistor>(
          *host.files, platform::JoinPath({plugin_path, "config.json"}))),
      pluginPath_(std::move(plugin_path)) {}

std::string pluginContext::APIEndpoint() const {
  // Version "0.1.0" compares -1 here and takes the Cloud Foundry file's endpoint, as does an empty
  // version, which counts as 0.0.0.
  if (compareVersion(readWriter_.SDKVersion(), kHostEndpointVersion) >= 0) {
    return readWriter_.APIEndpoint();
  }
  return cfConfig_.CFConfig->APIEndpoint();
}

std::string pluginContext::CLIName() const { return skyrel::CLIEnv().Get(*host_.environment); }

std::string pluginContext::CommandNamespace() const {
  return skyrel::PluginNamespaceEnv().Get(*host_.environment);
}

std::string pluginContext::ColorEnabled() const {
  return EnvironmentFirst(*host_.environment, skyrel::ColorEnv(), readWriter_.ColorEnabled());
}

std::string pluginContext::Trace() const {
  return EnvironmentFirst(*host_.environment, skyrel::TraceEnv(), readWriter_.Trace());
}

base::Result<std::string> pluginContext::RefreshIAMToken() {
  std::string endpoint = host_.environment->Get("IAM_ENDPOINT");
  if (endpoint.empty()) endpoint = readWriter_.IAMEndpoint();
  if (endpoint.empty()) return base::Error::New("IAM endpoint is not set");
  common::rest::Client rest = common::rest::NewClient(host_.transports({}));
  // Set before the client is moved into the repository below.
  rest.HTTPClient->timeout = HTTPClientTimeout(*this);
  const skyrel::authentication::IAMAuthRepository client =
      skyrel::authentication::NewIAMAuthRepository({endpoint + "/identity/token"}, std::move(rest));
  base::Result<skyrel::authentication::Token> token =
      client.RefreshToken(readWriter_.IAMRefreshToken());
  if (!token.ok()) return token.error();
  // A reply can succeed and still carry an empty or malformed token, so this check must stay ahead
  // of the store.
  if (base::Error e = skyrel::authentication::UnusableToken(token.value())) return e;
  std::string text = token.value().TokenText();
  readWriter_.SetIAMTokens(text, token.value().RefreshToken);
  return text;
}

// Follows the course of RefreshIAMToken, with the endpoint and refresh token both taken from the
// Cloud Foundry configuration. The text returned is the same one stored as the access token, with
// its type in front.
base::Result<std::string> cfConfigWrapper::RefreshUAAToken() {
  if (!CFConfig->HasAPIEndpoint()) {
    return base::Error::New("CloudFoundry API endpoint is not set");
  }
  const skyrel::authentication::UAARepository client = skyrel::authentication::NewUAARepository(
      {CFConfig->AuthenticationEndpoint()}, common::rest::NewClient(transports_({})));
  base::Result<skyrel::authentication::Token> token =
      client.RefreshToken(CFConfig->UAARefreshToken());
  if (!token.ok()) return token.error();
  if (base::Error e = skyrel::authentication::UnusableToken(token.value())) return e;
  std::string text = token.value().TokenText();
  CFConfig->SetUAATokens(text, token.value().RefreshToken);
  return text;
}

std::unique_ptr<pluginContext> createPluginContext(const platform::Host& host,
                                                   std::string plugin_path,
                                                   core_config::ReadWriter repository) {
  return std::make_unique<pluginContext>(host, std::move(repository), std::move(plugin_path));
}

}  // namespace sdk::plugin
