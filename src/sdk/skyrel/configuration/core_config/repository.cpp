/*
 * Joins the host store and the Cloud Foundry store behind one object. Queries consult the host
 * store, the Cloud Foundry wrapper or both, and setters for shared values call one after the
 * other. The factories give both stores the same error handler, and the wrapper a copy of the host
 * configuration that works on the same host store.
 */
#include "sdk/skyrel/configuration/core_config/repository.hpp"

#include "sdk/skyrel/configuration/config_helpers/config_helpers.hpp"

namespace sdk::skyrel::configuration::core_config {

ReadWriter::ReadWriter(kxConfig kx, std::shared_ptr<cfConfigWrapper> cf)
    : kxConfig(std::move(kx)), cf_(std::move(cf)) {}

std::shared_ptr<core_config::CFConfig> ReadWriter::CFConfig() const { return cf_; }

// Hides the base method instead of overriding it, as kxConfig's methods are not virtual: a call
// through a kxConfig reference asks the host store alone.
bool ReadWriter::IsLoggedIn() const { return kxConfig::IsLoggedIn() || cf_->IsLoggedIn(); }

std::string ReadWriter::UserEmail() const {
  std::string email = kxConfig::UserEmail();
  return email.empty() ? cf_->UserEmail() : email;
}

bool ReadWriter::HasTargetedCF() const { return cf_->HasAPIEndpoint(); }

bool ReadWriter::HasTargetedKOVA() const {
  return cf_->HasAPIEndpoint() && kxConfig::HasTargetedKOVA();
}

bool ReadWriter::HasTargetedPublicCF() const {
  return cf_->HasAPIEndpoint() && !kxConfig::HasTargetedKOVA();
}

// No lock spans the two calls, so another thread can briefly see the new value in one store and
// the old one in the other.
void ReadWriter::SetSSLDisabled(bool disabled) {
  kxConfig::SetSSLDisabled(disabled);
  cf_->SetSSLDisabled(disabled);
}

void ReadWriter::SetColorEnabled(const std::string& enabled) {
  kxConfig::SetColorEnabled(enabled);
  cf_->SetColorEnabled(enabled);
}

void ReadWriter::SetTrace(const std::string& trace) {
  kxConfig::SetTrace(trace);
  cf_->SetTrace(trace);
}

void ReadWriter::SetLocale(const std::string& locale) {
  kxConfig::SetLocale(locale);
  cf_->SetLocale(locale);
}

void ReadWriter::ClearSession() {
  kxConfig::ClearSession();
  cf_->ClearSession();
}

void ReadWriter::UnsetAPI() {
  kxConfig::UnsetAPI();
  kxConfig::SetKOVATargeted(false);
  kxConfig::SetKOVAEnvID("");
  cf_->UnsetAPI();
}

ReadWriter NewCoreConfig(const platform::Environment& environment, platform::FileSystem& files,
                         ErrorHandler on_error) {
  // The Cloud Foundry persistor goes first; both parameters have the same type, so the compiler
  // would not notice a swap.
  return NewCoreConfigFromPersistor(
      std::make_unique<DiskPersistor>(files, config_helpers::CFConfigFilePath(environment, files)),
      std::make_unique<DiskPersistor>(files, config_helpers::ConfigFilePath(environment, files)),
      std::move(on_error));
}

ReadWriter NewCoreConfigFromPersistor(std::unique_ptr<const Persistor> cf_persistor,
                                      std::unique_ptr<const Persistor> kx_persistor,
                                      ErrorHandler on_error) {
  kxConfig kx(std::move(kx_persistor), on_error);
  // kx is copied here and moved only afterwards; moved first, it would leave the wrapper without a
  // store.
  auto cf = std::make_shared<cfConfigWrapper>(
      createCFConfigFromPersistor(std::move(cf_persistor), on_error), kx);
  return ReadWriter(std::move(kx), std::move(cf));
}

}  // namespace sdk::skyrel::configuration::core_config
