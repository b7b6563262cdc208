#pragma once

// The host tool's own configuration file ("config.json" in the configuration
// folder): its login session and preferences.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/skyrel/configuration/core_config/config_store.hpp"
#include "sdk/skyrel/configuration/core_config/raw_document.hpp"
#include "sdk/skyrel/configuration/persistor.hpp"
#include "sdk/skyrel/models/models.hpp"

namespace sdk::skyrel::configuration::core_config {

using models::Duration;

// The host record: the file's members in this order, keyed by field name.
struct KXConfigData : DataInterface {
  std::string APIEndpoint;
  std::string ConsoleEndpoint;
  std::string CloudType;
  std::string CloudName;
  std::string Region;
  std::string RegionID;
  std::string IAMEndpoint;
  std::string IAMToken;
  std::string IAMRefreshToken;
  models::Account Account;
  models::ResourceGroup ResourceGroup;
  bool KOVATargeted = false;
  std::string KOVAEnvID;
  std::optional<std::vector<models::PluginRepo>> PluginRepos;  // absent: null
  bool SSLDisabled = false;
  std::string Locale;
  std::string Trace;
  std::string ColorEnabled;
  int64_t HTTPTimeout = 0;
  std::string CLIInfoEndpoint;
  bool CheckCLIVersionDisabled = false;
  bool UsageStatsDisabled = false;
  std::string SDKVersion;
  Duration UpdateCheckInterval{0};
  Duration UpdateRetryCheckInterval{0};
  Duration UpdateNotificationInterval{0};

  // The file's whole object as the run holds it: as loaded or fully
  // written, with the run's key saves; not a member.
  RawDocument raw;
  // Members match field keys without regard to case.
  static const LoadRules kLoadRules;

  base::Result<std::string> Marshal() const override;
  // Fills the record over its values and, on success, takes the whole
  // object as the raw document.
  base::Error Unmarshal(std::string_view bytes) override;

  base::json::Value FileForm() const;
  // Every full write records the framework version that wrote it.
  void PrepareFullWrite();
};
const base::record::Descriptor& Describe(const KXConfigData*);

// The host configuration store. Copies share one store: the file is loaded
// once, on the first operation of any kind, and every setter saves it before
// it returns. Load and save failures go to the error handler.
class kxConfig {
 public:
  kxConfig(std::unique_ptr<const Persistor> persistor, ErrorHandler on_error);

  std::string APIEndpoint() const;
  std::string ConsoleEndpoint() const;
  std::string CloudName() const;
  std::string CloudType() const;
  std::string IAMEndpoint() const;
  std::string IAMToken() const;
  std::string IAMRefreshToken() const;
  std::string Locale() const;
  std::string Trace() const;
  std::string ColorEnabled() const;
  std::string CLIInfoEndpoint() const;
  std::string SDKVersion() const;
  std::string KOVAEnvID() const;
  bool IsSSLDisabled() const;
  bool CheckCLIVersionDisabled() const;
  bool UsageStatsDisabled() const;
  bool HasTargetedKOVA() const;
  int64_t HTTPTimeout() const;
  Duration UpdateCheckInterval() const;
  Duration UpdateRetryCheckInterval() const;
  Duration UpdateNotificationInterval() const;
  models::Account CurrentAccount() const;
  models::ResourceGroup CurrentResourceGroup() const;
  models::Region CurrentRegion() const;
  std::vector<models::PluginRepo> PluginRepos() const;
  bool HasAPIEndpoint() const;
  bool HasTargetedRegion() const;
  bool HasTargetedAccount() const;
  bool HasTargetedResourceGroup() const;
  bool IsLoggedIn() const;
  // The first repository whose name equals `name` under Unicode case folding.
  std::optional<models::PluginRepo> PluginRepo(std::string_view name) const;
  // Claims of the stored IAM token; empty when it does not decode.
  std::string UserEmail() const;
  std::string IAMID() const;
  std::string ZUNAccountID() const;

  void SetAPIEndpoint(const std::string& endpoint);
  void SetConsoleEndpoint(const std::string& endpoint);
  void SetIAMEndpoint(const std::string& endpoint);
  void SetCLIInfoEndpoint(const std::string& endpoint);
  void SetColorEnabled(const std::string& enabled);
  void SetLocale(const std::string& locale);
  void SetTrace(const std::string& trace);
  void SetKOVAEnvID(const std::string& id);
  void SetCloudType(const std::string& type);
  void SetCloudName(const std::string& name);
  void SetSSLDisabled(bool disabled);
  void SetCheckCLIVersionDisabled(bool disabled);
  void SetUsageStatsDisabled(bool disabled);
  void SetKOVATargeted(bool targeted);
  void SetHTTPTimeout(int64_t seconds);
  void SetUpdateCheckInterval(Duration interval);
  void SetUpdateRetryCheckInterval(Duration interval);
  void SetUpdateNotificationInterval(Duration interval);
  void SetRegion(const models::Region& region);
  void SetAccount(const models::Account& account);
  void SetResourceGroup(const models::ResourceGroup& group);
  // Appended; a repository of the same name is not looked for.
  void SetPluginRepo(const models::PluginRepo& repo);
  // Removes the first repository whose lower-cased name equals `name`
  // lower-cased.
  void UnsetPluginRepo(std::string_view name);
  // Empties the tokens, the account and the resource group.
  void ClearSession();
  // Empties the endpoints, the region and the cloud's name and type.
  void UnsetAPI();
  // Token setters save the file as it is now with their keys changed,
  // keeping every other key, those of other tools too. SetIAMTokens saves
  // both tokens of a refresh in one write, so that no run ends with one
  // token new and the other old.
  void SetIAMToken(const std::string& token);
  void SetIAMRefreshToken(const std::string& token);
  void SetIAMTokens(const std::string& token, const std::string& refresh_token);

 private:
  std::shared_ptr<ConfigStore<KXConfigData>> store_;
};

}  // namespace sdk::skyrel::configuration::core_config
