#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "platform/host.hpp"
#include "sdk/skyrel/models/models.hpp"

namespace sdk::plugin {

// The plugin's own key-value store.
class PluginConfig;

// The Cloud Foundry side of the host's login state.
class CFContext {
 public:
  virtual ~CFContext() = default;

  virtual std::string APIEndpoint() const = 0;
  virtual std::string APIVersion() const = 0;
  virtual skyrel::models::OrganizationFields CurrentOrganization() const = 0;
  virtual skyrel::models::SpaceFields CurrentSpace() const = 0;
  virtual std::string DopplerEndpoint() const = 0;
  virtual bool HasAPIEndpoint() const = 0;
  virtual bool HasTargetedOrganization() const = 0;
  virtual bool HasTargetedSpace() const = 0;
  virtual bool IsLoggedIn() const = 0;
  // The refreshed user-account token, written back into the host's files.
  virtual base::Result<std::string> RefreshUAAToken() = 0;
  virtual std::string UAAEndpoint() const = 0;
  virtual std::string UAARefreshToken() const = 0;
  virtual std::string UAAToken() const = 0;
  virtual std::string UserEmail() const = 0;
  virtual std::string UserGUID() const = 0;
  virtual std::string Username() const = 0;
};

// A plugin's view of the run the host started: the machine it runs on, the
// host's login state and settings, a few environment settings, the plugin's
// folder and store.
class PluginContext {
 public:
  virtual ~PluginContext() = default;

  // The machine the run meets: environment, files, streams, transports.
  virtual const platform::Host& Host() const = 0;

  virtual std::string APIEndpoint() const = 0;
  virtual CFContext& CF() = 0;
  virtual std::string CLIName() const = 0;
  virtual std::string CloudName() const = 0;
  virtual std::string CloudType() const = 0;
  virtual std::string ColorEnabled() const = 0;
  virtual std::string CommandNamespace() const = 0;
  virtual std::string ConsoleEndpoint() const = 0;
  virtual skyrel::models::Account CurrentAccount() const = 0;
  virtual skyrel::models::Region CurrentRegion() const = 0;
  virtual skyrel::models::ResourceGroup CurrentResourceGroup() const = 0;
  virtual int64_t HTTPTimeout() const = 0;
  virtual bool HasAPIEndpoint() const = 0;
  virtual bool HasTargetedAccount() const = 0;
  virtual bool HasTargetedCF() const = 0;
  virtual bool HasTargetedKOVA() const = 0;
  virtual bool HasTargetedPublicCF() const = 0;
  virtual bool HasTargetedRegion() const = 0;
  virtual bool HasTargetedResourceGroup() const = 0;
  virtual std::string IAMEndpoint() const = 0;
  virtual std::string IAMRefreshToken() const = 0;
  virtual std::string IAMToken() const = 0;
  virtual std::string ZUNAccountID() const = 0;
  virtual bool IsLoggedIn() const = 0;
  virtual bool IsSSLDisabled() const = 0;
  virtual std::string Locale() const = 0;
  // The same store on every call.
  virtual plugin::PluginConfig& PluginConfig() = 0;
  virtual std::string PluginDirectory() const = 0;
  // The refreshed identity token ("Bearer ..."), written back into the host's
  // file.
  virtual base::Result<std::string> RefreshIAMToken() = 0;
  virtual std::string Trace() const = 0;
  virtual std::string UserEmail() const = 0;
  virtual bool VersionCheckEnabled() const = 0;
};

// The limit of a whole exchange with the service, the account services and
// the identity service: the host's HTTP timeout when it sets one, else 60
// seconds. Seconds past what milliseconds hold count as the most they hold,
// which the HTTP client takes for no limit sooner than the request's own.
std::chrono::milliseconds HTTPClientTimeout(const PluginContext& context);

// The context of a command run for the named plugin on `host`, over the
// host configuration. A failed load or save of the host files later in the
// run stops it ("configuration error: ...", exit status 2).
std::unique_ptr<PluginContext> InitPluginContext(const platform::Host& host,
                                                 std::string_view pluginName);

}  // namespace sdk::plugin
