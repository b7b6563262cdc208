#pragma once

// The plugin context over the host configuration repository.

#include <memory>
#include <string>
#include <string_view>

#include "sdk/plugin/plugin_config.hpp"
#include "sdk/plugin/plugin_context.hpp"
#include "sdk/skyrel/configuration/core_config/repository.hpp"

namespace sdk::plugin {

namespace core_config = skyrel::configuration::core_config;

// -1, 0 or 1 as `left` is a lower, equal or higher dotted version than
// `right`. A missing or non-numeric part counts 0.
int compareVersion(std::string_view left, std::string_view right);

// The Cloud Foundry view of the context: the Cloud Foundry configuration and
// the refresh of its user-account token, sent through `transports`.
class cfConfigWrapper final : public CFContext {
 public:
  cfConfigWrapper(std::shared_ptr<core_config::CFConfig> config,
                  platform::TransportFactory transports)
      : CFConfig(std::move(config)), transports_(std::move(transports)) {}

  std::string APIEndpoint() const override { return CFConfig->APIEndpoint(); }
  std::string APIVersion() const override { return CFConfig->APIVersion(); }
  skyrel::models::OrganizationFields CurrentOrganization() const override {
    return CFConfig->CurrentOrganization();
  }
  skyrel::models::SpaceFields CurrentSpace() const override { return CFConfig->CurrentSpace(); }
  std::string DopplerEndpoint() const override { return CFConfig->DopplerEndpoint(); }
  bool HasAPIEndpoint() const override { return CFConfig->HasAPIEndpoint(); }
  bool HasTargetedOrganization() const override { return CFConfig->HasTargetedOrganization(); }
  bool HasTargetedSpace() const override { return CFConfig->HasTargetedSpace(); }
  bool IsLoggedIn() const override { return CFConfig->IsLoggedIn(); }
  base::Result<std::string> RefreshUAAToken() override;
  std::string UAAEndpoint() const override { return CFConfig->UAAEndpoint(); }
  std::string UAARefreshToken() const override { return CFConfig->UAARefreshToken(); }
  std::string UAAToken() const override { return CFConfig->UAAToken(); }
  std::string UserEmail() const override { return CFConfig->UserEmail(); }
  std::string UserGUID() const override { return CFConfig->UserGUID(); }
  std::string Username() const override { return CFConfig->Username(); }

  std::shared_ptr<core_config::CFConfig> CFConfig;

 private:
  platform::TransportFactory transports_;
};

class pluginContext final : public PluginContext {
 public:
  pluginContext(const platform::Host& host, core_config::ReadWriter repository,
                std::string plugin_path);

  const platform::Host& Host() const override { return host_; }
  // Chosen by the framework version that last wrote the host file: the host
  // file's endpoint from 0.1.1 on, else the Cloud Foundry file's.
  std::string APIEndpoint() const override;
  CFContext& CF() override { return cfConfig_; }
  std::string CLIName() const override;
  std::string CloudName() const override { return readWriter_.CloudName(); }
  std::string CloudType() const override { return readWriter_.CloudType(); }
  std::string ColorEnabled() const override;
  std::string CommandNamespace() const override;
  std::string ConsoleEndpoint() const override { return readWriter_.ConsoleEndpoint(); }
  skyrel::models::Account CurrentAccount() const override { return readWriter_.CurrentAccount(); }
  skyrel::models::Region CurrentRegion() const override { return readWriter_.CurrentRegion(); }
  skyrel::models::ResourceGroup CurrentResourceGroup() const override {
    return readWriter_.CurrentResourceGroup();
  }
  int64_t HTTPTimeout() const override { return readWriter_.HTTPTimeout(); }
  bool HasAPIEndpoint() const override { return !APIEndpoint().empty(); }
  bool HasTargetedAccount() const override { return readWriter_.HasTargetedAccount(); }
  bool HasTargetedCF() const override { return readWriter_.HasTargetedCF(); }
  bool HasTargetedKOVA() const override { return readWriter_.HasTargetedKOVA(); }
  bool HasTargetedPublicCF() const override { return readWriter_.HasTargetedPublicCF(); }
  bool HasTargetedRegion() const override { return readWriter_.HasTargetedRegion(); }
  bool HasTargetedResourceGroup() const override { return readWriter_.HasTargetedResourceGroup(); }
  std::string IAMEndpoint() const override { return readWriter_.IAMEndpoint(); }
  std::string IAMRefreshToken() const override { return readWriter_.IAMRefreshToken(); }
  std::string IAMToken() const override { return readWriter_.IAMToken(); }
  std::string ZUNAccountID() const override { return readWriter_.ZUNAccountID(); }
  bool IsLoggedIn() const override { return readWriter_.IsLoggedIn(); }
  bool IsSSLDisabled() const override { return readWriter_.IsSSLDisabled(); }
  std::string Locale() const override { return readWriter_.Locale(); }
  plugin::PluginConfig& PluginConfig() override { return pluginConfig_; }
  std::string PluginDirectory() const override { return pluginPath_; }
  // Asks the identity service at IAM_ENDPOINT, else the host's IAM
  // endpoint, and writes the new tokens into the host file.
  base::Result<std::string> RefreshIAMToken() override;
  std::string Trace() const override;
  std::string UserEmail() const override { return readWriter_.UserEmail(); }
  bool VersionCheckEnabled() const override { return !readWriter_.CheckCLIVersionDisabled(); }

  // Every operation of the repository the context stands on.
  core_config::ReadWriter& ReadWriter() { return readWriter_; }

 private:
  const platform::Host& host_;
  core_config::ReadWriter readWriter_;
  cfConfigWrapper cfConfig_;
  pluginConfig pluginConfig_;
  std::string pluginPath_;
};

// A context on `host` (which outlives it) for the plugin whose folder is
// `plugin_path`. Its store is "config.json" in that folder; no file is read
// yet.
std::unique_ptr<pluginContext> createPluginContext(const platform::Host& host,
                                                   std::string plugin_path,
                                                   core_config::ReadWriter repository);

}  // namespace sdk::plugin
