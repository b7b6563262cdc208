/*
 * Keeps the Cloud Foundry configuration in a shared ConfigStore and offers it field by field.
 * Describe ties the record's fields to the file's keys, Unmarshal takes in only a file of the
 * supported layout, and the write forms carry that layout's version. The cfConfig accessors pass a
 * member pointer or a function to the store, which does the reading and saving; the user's details
 * are instead derived from the access token on each call. cfConfigWrapper extends the clearing of
 * the API target to the host store.
 */
#include "sdk/skyrel/configuration/core_config/cf_config.hpp"

#include "base/json_reader.hpp"
#include "base/record/fields.hpp"
#include "build_settings.hpp"
#include "sdk/skyrel/configuration/core_config/token_claims.hpp"

namespace sdk::skyrel::configuration::core_config {

using base::json::Value;
using base::record::Always;

// The strings are the keys in the file, so changing one makes existing files lose that setting.
// Some accessors of cfConfig go by other names than the key: APIEndpoint reads "Target", and
// UAAToken reads "AccessToken".
const base::record::Descriptor& Describe(const CFConfigData*) {
  using R = CFConfigData;
  static const base::record::Descriptor d{
      "CFConfigData",
      {
          Always<&R::ConfigVersion>("ConfigVersion"),
          Always<&R::Target>("Target"),
          Always<&R::APIVersion>("APIVersion"),
          Always<&R::AuthorizationEndpoint>("AuthorizationEndpoint"),
          Always<&R::LoggregatorEndpoint>("LoggregatorEndpoint"),
          Always<&R::DopplerEndpoint>("DopplerEndpoint"),
          Always<&R::UaaEndpoint>("UaaEndpoint"),
          Always<&R::RoutingAPIEndpoint>("RoutingAPIEndpoint"),
          Always<&R::AccessToken>("AccessToken"),
          Always<&R::RefreshToken>("RefreshToken"),
          Always<&R::UAAOAuthClient>("UAAOAuthClient"),
          Always<&R::UAAOAuthClientSecret>("UAAOAuthClientSecret"),
          Always<&R::SSHOAuthClient>("SSHOAuthClient"),
          Always<&R::OrganizationFields>("OrganizationFields"),
          Always<&R::SpaceFields>("SpaceFields"),
          Always<&R::SSLDisabled>("SSLDisabled"),
          Always<&R::AsyncTimeout>("AsyncTimeout"),
          Always<&R::Trace>("Trace"),
          Always<&R::ColorEnabled>("ColorEnabled"),
          Always<&R::Locale>("Locale"),
          Always<&R::PluginRepos>("PluginRepos"),
          Always<&R::MinCLIVersion>("MinCLIVersion"),
          Always<&R::MinRecommendedCLIVersion>("MinRecommendedCLIVersion"),
      },
  };
  return d;
}

namespace {

// Works on a copy because FileForm and Marshal are const. A fresh record has version 0, and
// written like that it would be discarded by the next Unmarshal.
CFConfigData Stamped(const CFConfigData& data) {
  CFConfigData stamped = data;
  stamped.ConfigVersion = kCFConfigVersion;
  return stamped;
}

}  // namespace

Value CFConfigData::FileForm() const { return DocumentOf(Stamped(*this)); }

base::Result<std::string> CFConfigData::Marshal() const { return WriteIndented(Stamped(*this)); }

// Text that is not JSON, or a document that does not fit the record, is an error; a readable
// document of another layout is not, and gives an empty record.
base::Error CFConfigData::Unmarshal(std::string_view bytes) {
  base::Result<Value> document = base::json::Read(bytes);
  if (!document.ok()) return document.error();
  if (base::Error e = models::ReadRecord(document.value(), *this)) return e;
  // The version can be judged only after the fields are read, so by now the record may hold values
  // from a foreign layout. Only an accepted document goes into raw.
  if (ConfigVersion == kCFConfigVersion) return raw.Assign(document.value());
  // Another layout: nothing of it is taken, not even the creation defaults.
  *this = CFConfigData{};
  return {};
}

// Sets the version in the record itself, where FileForm and Marshal stamp a copy.
void CFConfigData::PrepareFullWrite() { ConfigVersion = kCFConfigVersion; }

// The stamp uses the same constant that Unmarshal compares with, so a file saved by single keys is
// accepted on the next load.
const LoadRules CFConfigData::kLoadRules = {
    .read = &RawDocumentOf<CFConfigData>,
    .names_fold_case = true,
    .stamp = KeyChange{"ConfigVersion", Value::Integer(kCFConfigVersion)},
};

namespace {

// The client name is set in either case, but the community repository only for a file that does
// not exist yet; otherwise PluginRepos stays absent, so an existing file that lists none is not
// given one.
CFConfigData NewRecord(bool file_exists) {
  CFConfigData data;
  data.UAAOAuthClient = "cf";
  if (!file_exists) {
    data.PluginRepos =
        std::vector<models::PluginRepo>{{"CF-Community", WEXOR_CF_COMMUNITY_PLUGIN_REPO_URL}};
  }
  return data;
}

}  // namespace

cfConfig::cfConfig(std::unique_ptr<const Persistor> persistor, ErrorHandler on_error) {
  // Exists has to be asked before the next statement moves the persistor into the store;
  // afterwards the pointer is null.
  CFConfigData data = NewRecord(persistor->Exists());
  store_ = std::make_shared<ConfigStore<CFConfigData>>(std::move(data), std::move(persistor),
                                                       std::move(on_error));
}

cfConfig createCFConfigFromPersistor(std::unique_ptr<const Persistor> persistor,
                                     ErrorHandler on_error) {
  return cfConfig(std::move(persistor), std::move(on_error));
}

// Each getter is a separate store operation that returns a copy, so values from two calls may come
// from different states. Code that needs fields that belong together should take them in one Read,
// as HasAPIEndpoint does.
std::string cfConfig::APIEndpoint() const { return store_->Get(&CFConfigData::Target); }
std::string cfConfig::APIVersion() const { return store_->Get(&CFConfigData::APIVersion); }
std::string cfConfig::AuthenticationEndpoint() const {
  return store_->Get(&CFConfigData::AuthorizationEndpoint);
}
std::string cfConfig::DopplerEndpoint() const {
  return store_->Get(&CFConfigData::DopplerEndpoint);
}
std::string cfConfig::LoggregatorEndpoint() const {
  return store_->Get(&CFConfigData::LoggregatorEndpoint);
}
std::string cfConfig::UAAEndpoint() const { return store_->Get(&CFConfigData::UaaEndpoint); }
std::string cfConfig::RoutingAPIEndpoint() const {
  return store_->Get(&CFConfigData::RoutingAPIEndpoint);
}
std::string cfConfig::SSHOAuthClient() const { return store_->Get(&CFConfigData::SSHOAuthClient); }
std::string cfConfig::MinCFCLIVersion() const { return store_->Get(&CFConfigData::MinCLIVersion); }
std::string cfConfig::MinRecommendedCFCLIVersion() const {
  return store_->Get(&CFConfigData::MinRecommendedCLIVersion);
}
std::string cfConfig::UAAToken() const { return store_->Get(&CFConfigData::AccessToken); }
std::string cfConfig::UAARefreshToken() const { return store_->Get(&CFConfigData::RefreshToken); }
models::OrganizationFields cfConfig::CurrentOrganization() const {
  return store_->Get(&CFConfigData::OrganizationFields);
}
models::SpaceFields cfConfig::CurrentSpace() const {
  return store_->Get(&CFConfigData::SpaceFields);
}
bool cfConfig::IsSSLDisabled() const { return store_->Get(&CFConfigData::SSLDisabled); }
std::string cfConfig::Trace() const { return store_->Get(&CFConfigData::Trace); }
std::string cfConfig::ColorEnabled() const { return store_->Get(&CFConfigData::ColorEnabled); }
std::string cfConfig::Locale() const { return store_->Get(&CFConfigData::Locale); }

bool cfConfig::HasAPIEndpoint() const {
  // Both fields are tested inside one Read, so they come from the same state. An address without a
  // version does not count as an endpoint.
  return store_->Read(
      [](const CFConfigData& d) { return !d.APIVersion.empty() && !d.Target.empty(); });
}

bool cfConfig::HasTargetedOrganization() const {
  // One copy of the organisation supplies both fields, so the GUID and the name belong together;
  // either one empty means no target.
  models::OrganizationFields org = CurrentOrganization();
  return !org.GUID.empty() && !org.Name.empty();
}

bool cfConfig::HasTargetedSpace() const {
  models::SpaceFields space = CurrentSpace();
  return !space.GUID.empty() && !space.Name.empty();
}

// Tests only that a token is stored; an expired one still counts as logged in.
bool cfConfig::IsLoggedIn() const { return !UAAToken().empty(); }
// The email, GUID and username are not fields of the file. They are read from the claims of the
// current access token, so they change with SetUAAToken and need no saving of their own.
std::string cfConfig::UserEmail() const { return NewUAATokenInfo(UAAToken()).Email; }
std::string cfConfig::UserGUID() const { return NewUAATokenInfo(UAAToken()).UserGUID; }
std::string cfConfig::Username() const { return NewUAATokenInfo(UAAToken()).Username; }

// Each of these setters is a store operation of its own; changes that must appear together belong
// in one Write, as in ClearSession.
void cfConfig::SetAPIEndpoint(const std::string& v) { store_->Set(&CFConfigData::Target, v); }
void cfConfig::SetAPIVersion(const std::string& v) { store_->Set(&CFConfigData::APIVersion, v); }
void cfConfig::SetAuthenticationEndpoint(const std::string& v) {
  store_->Set(&CFConfigData::AuthorizationEndpoint, v);
}
void cfConfig::SetDopplerEndpoint(const std::string& v) {
  store_->Set(&CFConfigData::DopplerEndpoint, v);
}
void cfConfig::SetLoggregatorEndpoint(const std::string& v) {
  store_->Set(&CFConfigData::LoggregatorEndpoint, v);
}
void cfConfig::SetUAAEndpoint(const std::string& v) { store_->Set(&CFConfigData::UaaEndpoint, v); }
void cfConfig::SetRoutingAPIEndpoint(const std::string& v) {
  store_->Set(&CFConfigData::RoutingAPIEndpoint, v);
}
void cfConfig::SetSSHOAuthClient(const std::string& v) {
  store_->Set(&CFConfigData::SSHOAuthClient, v);
}
void cfConfig::SetMinCFCLIVersion(const std::string& v) {
  store_->Set(&CFConfigData::MinCLIVersion, v);
}
void cfConfig::SetMinRecommendedCFCLIVersion(const std::string& v) {
  store_->Set(&CFConfigData::MinRecommendedCLIVersion, v);
}
void cfConfig::SetOrganization(const models::OrganizationFields& v) {
  store_->Set(&CFConfigData::OrganizationFields, v);
}
void cfConfig::SetSpace(const models::SpaceFields& v) {
  store_->Set(&CFConfigData::SpaceFields, v);
}
void cfConfig::SetSSLDisabled(bool v) { store_->Set(&CFConfigData::SSLDisabled, v); }
void cfConfig::SetTrace(const std::string& v) { store_->Set(&CFConfigData::Trace, v); }
void cfConfig::SetColorEnabled(const std::string& v) {
  store_->Set(&CFConfigData::ColorEnabled, v);
}
void cfConfig::SetLocale(const std::string& v) { store_->Set(&CFConfigData::Locale, v); }

void cfConfig::SetUAAToken(const std::string& token) {
  // The field is named twice, as a member and as a file key. The two must agree with the pair in
  // Describe, or the record and the file would change different settings.
  store_->WriteRaw(&CFConfigData::AccessToken, "AccessToken", token);
}

void cfConfig::SetUAARefreshToken(const std::string& token) {
  store_->WriteRaw(&CFConfigData::RefreshToken, "RefreshToken", token);
}

// With two separate calls, a failure in between could leave a new access token beside an old
// refresh token.
void cfConfig::SetUAATokens(const std::string& token, const std::string& refresh_token) {
  store_->WriteRaw({{&CFConfigData::AccessToken, "AccessToken", token},
                    {&CFConfigData::RefreshToken, "RefreshToken", refresh_token}});
}

// Clears the fields in one Write, so no reader of the store's state has to deal with a
// half-cleared target. HasAPIEndpoint is false afterwards while IsLoggedIn keeps its answer; the
// SSH client and the minimum versions also stay.
void cfConfig::UnsetAPI() {
  store_->Write([](CFConfigData& d) {
    d.APIVersion.clear();
    d.Target.clear();
    d.AuthorizationEndpoint.clear();
    d.UaaEndpoint.clear();
    d.RoutingAPIEndpoint.clear();
    d.LoggregatorEndpoint.clear();
    d.DopplerEndpoint.clear();
  });
}

// Afterwards IsLoggedIn, HasTargetedOrganization and HasTargetedSpace are all false, but the
// endpoints remain, so a new login can go to the same API.
void cfConfig::ClearSession() {
  store_->Write([](CFConfigData& d) {
    d.AccessToken.clear();
    d.RefreshToken.clear();
    // Assigning an empty value resets the whole structure, not just the GUID and name that the
    // target checks look at.
    d.OrganizationFields = {};
    d.SpaceFields = {};
  });
}

void cfConfigWrapper::UnsetAPI() {
  // The qualified name is required: a plain UnsetAPI() would call this override again without end.
  cfConfig::UnsetAPI();
  // These calls go to another store than the one above, so the steps are not one unit: if a later
  // save fails, the Cloud Foundry target may already be cleared.
  kx_.SetKOVAEnvID("");
  kx_.SetKOVATargeted(false);
}

}  // namespace sdk::skyrel::configuration::core_config
