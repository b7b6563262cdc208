#pragma once

// The Cloud Foundry command line's configuration file (".cf/config.json" in
// the configuration folder), layout version 3.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/skyrel/configuration/core_config/config_store.hpp"
#include "sdk/skyrel/configuration/core_config/kx_config.hpp"
#include "sdk/skyrel/configuration/core_config/raw_document.hpp"
#include "sdk/skyrel/configuration/persistor.hpp"
#include "sdk/skyrel/models/models.hpp"

namespace sdk::skyrel::configuration::core_config {

// The only layout the store reads; every save writes it.
inline constexpr int64_t kCFConfigVersion = 3;

struct CFConfigData : DataInterface {
  int64_t ConfigVersion = 0;
  std::string Target;
  std::string APIVersion;
  std::string AuthorizationEndpoint;
  std::string LoggregatorEndpoint;
  std::string DopplerEndpoint;
  std::string UaaEndpoint;
  std::string RoutingAPIEndpoint;
  std::string AccessToken;
  std::string RefreshToken;
  std::string UAAOAuthClient;
  std::string UAAOAuthClientSecret;
  std::string SSHOAuthClient;
  models::OrganizationFields OrganizationFields;
  models::SpaceFields SpaceFields;
  bool SSLDisabled = false;
  uint64_t AsyncTimeout = 0;
  std::string Trace;
  std::string ColorEnabled;
  std::string Locale;
  std::optional<std::vector<models::PluginRepo>> PluginRepos;  // absent: null
  std::string MinCLIVersion;
  std::string MinRecommendedCLIVersion;

  // The file's whole object when it was a version-3 file, else empty, with
  // the run's key saves.
  RawDocument raw;
  // Members match field keys without regard to case; a file without the
  // version reads as empty, so every save sets it.
  static const LoadRules kLoadRules;

  base::Result<std::string> Marshal() const override;
  // A file of another layout version reads as an empty record.
  base::Error Unmarshal(std::string_view bytes) override;

  base::json::Value FileForm() const;
  void PrepareFullWrite();
};
const base::record::Descriptor& Describe(const CFConfigData*);

// The view of the Cloud Foundry configuration that the repository hands out.
class CFConfig {
 public:
  virtual ~CFConfig() = default;

  virtual std::string APIEndpoint() const = 0;
  virtual std::string APIVersion() const = 0;
  virtual std::string AuthenticationEndpoint() const = 0;
  virtual std::string DopplerEndpoint() const = 0;
  virtual std::string LoggregatorEndpoint() const = 0;
  virtual std::string UAAEndpoint() const = 0;
  virtual std::string RoutingAPIEndpoint() const = 0;
  virtual std::string SSHOAuthClient() const = 0;
  virtual std::string MinCFCLIVersion() const = 0;
  virtual std::string MinRecommendedCFCLIVersion() const = 0;
  virtual std::string UAAToken() const = 0;
  virtual std::string UAARefreshToken() const = 0;
  virtual models::OrganizationFields CurrentOrganization() const = 0;
  virtual models::SpaceFields CurrentSpace() const = 0;
  virtual bool HasAPIEndpoint() const = 0;
  virtual bool HasTargetedOrganization() const = 0;
  virtual bool HasTargetedSpace() const = 0;
  virtual bool IsLoggedIn() const = 0;
  virtual std::string UserEmail() const = 0;
  virtual std::string UserGUID() const = 0;
  virtual std::string Username() const = 0;

  virtual void SetAPIEndpoint(const std::string& endpoint) = 0;
  virtual void SetAPIVersion(const std::string& version) = 0;
  virtual void SetAuthenticationEndpoint(const std::string& endpoint) = 0;
  virtual void SetDopplerEndpoint(const std::string& endpoint) = 0;
  virtual void SetLoggregatorEndpoint(const std::string& endpoint) = 0;
  virtual void SetUAAEndpoint(const std::string& endpoint) = 0;
  virtual void SetRoutingAPIEndpoint(const std::string& endpoint) = 0;
  virtual void SetSSHOAuthClient(const std::string& client) = 0;
  virtual void SetMinCFCLIVersion(const std::string& version) = 0;
  virtual void SetMinRecommendedCFCLIVersion(const std::string& version) = 0;
  virtual void SetOrganization(const models::OrganizationFields& org) = 0;
  virtual void SetSpace(const models::SpaceFields& space) = 0;
  // Token setters save the file as it is now with their keys changed;
  // SetUAATokens saves both tokens of a refresh in one write.
  virtual void SetUAAToken(const std::string& token) = 0;
  virtual void SetUAARefreshToken(const std::string& token) = 0;
  virtual void SetUAATokens(const std::string& token, const std::string& refresh_token) = 0;
  virtual void UnsetAPI() = 0;
  // Empties the tokens, the organisation and the space.
  virtual void ClearSession() = 0;
};

// The Cloud Foundry configuration store. Copies share one store.
class cfConfig : public CFConfig {
 public:
  cfConfig(std::unique_ptr<const Persistor> persistor, ErrorHandler on_error);

  std::string APIEndpoint() const override;
  std::string APIVersion() const override;
  std::string AuthenticationEndpoint() const override;
  std::string DopplerEndpoint() const override;
  std::string LoggregatorEndpoint() const override;
  std::string UAAEndpoint() const override;
  std::string RoutingAPIEndpoint() const override;
  std::string SSHOAuthClient() const override;
  std::string MinCFCLIVersion() const override;
  std::string MinRecommendedCFCLIVersion() const override;
  std::string UAAToken() const override;
  std::string UAARefreshToken() const override;
  models::OrganizationFields CurrentOrganization() const override;
  models::SpaceFields CurrentSpace() const override;
  bool HasAPIEndpoint() const override;
  bool HasTargetedOrganization() const override;
  bool HasTargetedSpace() const override;
  bool IsLoggedIn() const override;
  std::string UserEmail() const override;
  std::string UserGUID() const override;
  std::string Username() const override;
  bool IsSSLDisabled() const;
  std::string Trace() const;
  std::string ColorEnabled() const;
  std::string Locale() const;

  void SetAPIEndpoint(const std::string& endpoint) override;
  void SetAPIVersion(const std::string& version) override;
  void SetAuthenticationEndpoint(const std::string& endpoint) override;
  void SetDopplerEndpoint(const std::string& endpoint) override;
  void SetLoggregatorEndpoint(const std::string& endpoint) override;
  void SetUAAEndpoint(const std::string& endpoint) override;
  void SetRoutingAPIEndpoint(const std::string& endpoint) override;
  void SetSSHOAuthClient(const std::string& client) override;
  void SetMinCFCLIVersion(const std::string& version) override;
  void SetMinRecommendedCFCLIVersion(const std::string& version) override;
  void SetOrganization(const models::OrganizationFields& org) override;
  void SetSpace(const models::SpaceFields& space) override;
  void SetUAAToken(const std::string& token) override;
  void SetUAARefreshToken(const std::string& token) override;
  void SetUAATokens(const std::string& token, const std::string& refresh_token) override;
  // Empties the API's seven endpoints and version; tokens, organisation,
  // space and settings stay.
  void UnsetAPI() override;
  void ClearSession() override;
  void SetSSLDisabled(bool disabled);
  void SetTrace(const std::string& trace);
  void SetColorEnabled(const std::string& enabled);
  void SetLocale(const std::string& locale);

 private:
  std::shared_ptr<ConfigStore<CFConfigData>> store_;
};

// A new store. A file that does not exist yet gets the community plugin
// repository among its defaults. Nothing is read until the first operation.
cfConfig createCFConfigFromPersistor(std::unique_ptr<const Persistor> persistor,
                                     ErrorHandler on_error);

// The store together with the host store, so that clearing the Cloud Foundry
// target also clears the host file's dedicated-environment target.
class cfConfigWrapper : public cfConfig {
 public:
  cfConfigWrapper(cfConfig cf, kxConfig kx) : cfConfig(std::move(cf)), kx_(std::move(kx)) {}

  // The store's UnsetAPI, then the host's KOVA identifier emptied and its
  // KOVA flag cleared: three saves.
  void UnsetAPI() override;

 private:
  kxConfig kx_;
};

}  // namespace sdk::skyrel::configuration::core_config
