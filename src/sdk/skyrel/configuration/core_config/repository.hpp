#pragma once

// One configuration object over the host tool's two files: its own
// "config.json" and the Cloud Foundry one. No operation returns an error:
// load and save failures of either file go to the handler given at
// construction.

#include <memory>
#include <string>

#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "sdk/skyrel/configuration/core_config/cf_config.hpp"
#include "sdk/skyrel/configuration/core_config/config_store.hpp"
#include "sdk/skyrel/configuration/core_config/kx_config.hpp"
#include "sdk/skyrel/configuration/persistor.hpp"

namespace sdk::skyrel::configuration::core_config {

// The repository. Every host-store operation is one of its own, except those
// it replaces below with operations that combine the two files. Copies share
// both stores; each store loads its file on its own first use.
class ReadWriter : public kxConfig {
 public:
  ReadWriter(kxConfig kx, std::shared_ptr<cfConfigWrapper> cf);

  // The Cloud Foundry view; its UnsetAPI also clears the host file's
  // dedicated-environment target.
  std::shared_ptr<core_config::CFConfig> CFConfig() const;

  // An IAM token in the host file, else a Cloud Foundry access token. The
  // Cloud Foundry file is read only in the second case.
  bool IsLoggedIn() const;
  // The IAM token's e-mail claim, else the Cloud Foundry token's.
  std::string UserEmail() const;
  // A Cloud Foundry API is targeted.
  bool HasTargetedCF() const;
  // A Cloud Foundry API is targeted and it is (is not) the dedicated one.
  bool HasTargetedKOVA() const;
  bool HasTargetedPublicCF() const;

  // Preferences that both files hold: the host file first, then the Cloud
  // Foundry file, even when the first save failed.
  void SetSSLDisabled(bool disabled);
  void SetColorEnabled(const std::string& enabled);
  void SetTrace(const std::string& trace);
  void SetLocale(const std::string& locale);
  // The host session, then the Cloud Foundry session.
  void ClearSession();
  // The host API and dedicated-environment target, then the Cloud Foundry
  // target through the view: five saves of the host file, one of the other.
  void UnsetAPI();

 private:
  std::shared_ptr<cfConfigWrapper> cf_;
};

using Repository = ReadWriter;

// A repository over the two files of the configuration folder that
// `environment` names now, in `files` (which outlive it). Nothing is read
// until first use.
ReadWriter NewCoreConfig(const platform::Environment& environment, platform::FileSystem& files,
                         ErrorHandler on_error);
ReadWriter NewCoreConfigFromPersistor(std::unique_ptr<const Persistor> cf_persistor,
                                      std::unique_ptr<const Persistor> kx_persistor,
                                      ErrorHandler on_error);

}  // namespace sdk::skyrel::configuration::core_config
