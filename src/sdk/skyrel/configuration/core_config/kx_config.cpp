/*
 * Keeps the host tool's configuration record in step with its JSON file. An accessor hands a field
 * pointer or a small function to the shared ConfigStore, which loads the file on first use and
 * runs the access under its lock. Ordinary setters take the full-write path: change the record,
 * stamp it with PrepareFullWrite, turn it into a document with FileForm and save. The three token
 * setters take the key-save path instead, which works on the file's own keys under kLoadRules.
 * Unmarshal serves both paths, filling the record and its raw document together.
 */
#include "sdk/skyrel/configuration/core_config/kx_config.hpp"

#include <utf8proc.h>

#include <algorithm>

#include "base/json_reader.hpp"
#include "base/record/fields.hpp"
#include "base/strings.hpp"
#include "sdk/skyrel/configuration/core_config/token_claims.hpp"
#include "sdk/skyrel/env.hpp"

namespace sdk::skyrel::configuration::core_config {

using base::json::Value;
using base::record::Always;

// The pointer argument is never read; its type alone selects this overload. The raw document is
// left out of the list because it is held beside the members and is not one of them.
const base::record::Descriptor& Describe(const KXConfigData*) {
  using R = KXConfigData;
  // Built once, on the first call, so the returned reference stays valid for later callers.
  static const base::record::Descriptor d{
      "KXConfigData",
      {
          Always<&R::APIEndpoint>("APIEndpoint"),
          Always<&R::ConsoleEndpoint>("ConsoleEndpoint"),
          Always<&R::CloudType>("CloudType"),
          Always<&R::CloudName>("CloudName"),
          Always<&R::Region>("Region"),
          Always<&R::RegionID>("RegionID"),
          Always<&R::IAMEndpoint>("IAMEndpoint"),
          Always<&R::IAMToken>("IAMToken"),
          Always<&R::IAMRefreshToken>("IAMRefreshToken"),
          Always<&R::Account>("Account"),
          Always<&R::ResourceGroup>("ResourceGroup"),
          Always<&R::KOVATargeted>("KOVATargeted"),
          Always<&R::KOVAEnvID>("KOVAEnvID"),
          Always<&R::PluginRepos>("PluginRepos"),
          Always<&R::SSLDisabled>("SSLDisabled"),
          Always<&R::Locale>("Locale"),
          Always<&R::Trace>("Trace"),
          Always<&R::ColorEnabled>("ColorEnabled"),
          Always<&R::HTTPTimeout>("HTTPTimeout"),
          Always<&R::CLIInfoEndpoint>("CLIInfoEndpoint"),
          Always<&R::CheckCLIVersionDisabled>("CheckCLIVersionDisabled"),
          Always<&R::UsageStatsDisabled>("UsageStatsDisabled"),
          Always<&R::SDKVersion>("SDKVersion"),
          Always<&R::UpdateCheckInterval>("UpdateCheckInterval"),
          Always<&R::UpdateRetryCheckInterval>("UpdateRetryCheckInterval"),
          Always<&R::UpdateNotificationInterval>("UpdateNotificationInterval"),
      },
  };
  return d;
}

// Holds just the members Describe lists, which is why a full write that assigns this to the raw
// document drops foreign keys.
Value KXConfigData::FileForm() const { return DocumentOf(*this); }

base::Result<std::string> KXConfigData::Marshal() const { return WriteIndented(*this); }

// The raw document is taken last, so a file that parses but does not fit the record leaves the
// earlier raw document in place.
base::Error KXConfigData::Unmarshal(std::string_view bytes) {
  base::Result<Value> document = base::json::Read(bytes);
  if (!document.ok()) return document.error();
  if (base::Error e = models::ReadRecord(document.value(), *this)) return e;
  return raw.Assign(document.value());
}

// ConfigStore::Write calls this after the change and before FileForm, so the version reaches both
// the raw document and the file. WriteRaw does not call it: saving a token leaves SDKVersion as it
// was.
void KXConfigData::PrepareFullWrite() { SDKVersion = FrameworkVersion.String(); }

// Reading through RawDocumentOf puts the bytes through the whole record's Unmarshal, so a key save
// fails on a file that the ordinary load would also reject.
const LoadRules KXConfigData::kLoadRules = {
    .read = &RawDocumentOf<KXConfigData>,
    .names_fold_case = true,
    .stamp = std::nullopt,
};

namespace {

char32_t Lower(char32_t c) {
  return static_cast<char32_t>(utf8proc_tolower(static_cast<int32_t>(c)));
}
char32_t Upper(char32_t c) {
  return static_cast<char32_t>(utf8proc_toupper(static_cast<int32_t>(c)));
}

// Equal under Unicode simple case folding.
bool EqualFold(std::string_view a, std::string_view b) {
  // Each string has its own index because equal letters can differ in byte length: the Kelvin sign
  // U+212A takes three bytes, the k it matches takes one.
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    base::Rune ra = base::DecodeRune(a, i);
    base::Rune rb = base::DecodeRune(b, j);
    // Both directions are needed. Final and ordinary small sigma differ when lowered but share one
    // capital, so only the Upper test makes them equal.
    if (ra.code != rb.code && Lower(ra.code) != Lower(rb.code) &&
        Upper(ra.code) != Upper(rb.code)) {
      return false;
    }
    i += ra.length;
    j += rb.length;
  }
  // Both strings must be used up: "ab" against "abc" leaves the loop with j at 2 of 3 and is
  // unequal. Two empty strings are equal.
  return i == a.size() && j == b.size();
}

// Works by code point, not by byte, so the result can be shorter or longer than the input.
std::string ToLower(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    base::Rune r = base::DecodeRune(s, i);
    base::AppendUtf8(out, Lower(r.code));
    i += r.length;
  }
  return out;
}

}  // namespace

// Only an empty record is set up here; the persistor is not asked for the file until the first
// operation. Sharing the store also shares its lock and load state between copies of this object.
kxConfig::kxConfig(std::unique_ptr<const Persistor> persistor, ErrorHandler on_error)
    : store_(std::make_shared<ConfigStore<KXConfigData>>(KXConfigData{}, std::move(persistor),
                                                         std::move(on_error))) {}

// The plain getters return a copy taken under the shared lock. Two getter calls are two separate
// reads, and a setter on another thread may run between them.
std::string kxConfig::APIEndpoint() const { return store_->Get(&KXConfigData::APIEndpoint); }
std::string kxConfig::ConsoleEndpoint() const {
  return store_->Get(&KXConfigData::ConsoleEndpoint);
}
std::string kxConfig::CloudName() const { return store_->Get(&KXConfigData::CloudName); }
std::string kxConfig::CloudType() const { return store_->Get(&KXConfigData::CloudType); }
std::string kxConfig::IAMEndpoint() const { return store_->Get(&KXConfigData::IAMEndpoint); }
std::string kxConfig::IAMToken() const { return store_->Get(&KXConfigData::IAMToken); }
std::string kxConfig::IAMRefreshToken() const {
  return store_->Get(&KXConfigData::IAMRefreshToken);
}
std::string kxConfig::Locale() const { return store_->Get(&KXConfigData::Locale); }
std::string kxConfig::Trace() const { return store_->Get(&KXConfigData::Trace); }
std::string kxConfig::ColorEnabled() const { return store_->Get(&KXConfigData::ColorEnabled); }
std::string kxConfig::CLIInfoEndpoint() const {
  return store_->Get(&KXConfigData::CLIInfoEndpoint);
}
std::string kxConfig::SDKVersion() const { return store_->Get(&KXConfigData::SDKVersion); }
std::string kxConfig::KOVAEnvID() const { return store_->Get(&KXConfigData::KOVAEnvID); }
bool kxConfig::IsSSLDisabled() const { return store_->Get(&KXConfigData::SSLDisabled); }
bool kxConfig::CheckCLIVersionDisabled() const {
  return store_->Get(&KXConfigData::CheckCLIVersionDisabled);
}
bool kxConfig::UsageStatsDisabled() const { return store_->Get(&KXConfigData::UsageStatsDisabled); }
bool kxConfig::HasTargetedKOVA() const { return store_->Get(&KXConfigData::KOVATargeted); }
int64_t kxConfig::HTTPTimeout() const { return store_->Get(&KXConfigData::HTTPTimeout); }
Duration kxConfig::UpdateCheckInterval() const {
  return store_->Get(&KXConfigData::UpdateCheckInterval);
}
Duration kxConfig::UpdateRetryCheckInterval() const {
  return store_->Get(&KXConfigData::UpdateRetryCheckInterval);
}
Duration kxConfig::UpdateNotificationInterval() const {
  return store_->Get(&KXConfigData::UpdateNotificationInterval);
}
models::Account kxConfig::CurrentAccount() const { return store_->Get(&KXConfigData::Account); }
models::ResourceGroup kxConfig::CurrentResourceGroup() const {
  return store_->Get(&KXConfigData::ResourceGroup);
}

// Both fields are read in one Read, so the ID and the name belong to the same region even while
// SetRegion runs on another thread.
models::Region kxConfig::CurrentRegion() const {
  return store_->Read([](const KXConfigData& d) { return models::Region{d.RegionID, d.Region}; });
}

// A null list and an empty list look the same to the caller.
std::vector<models::PluginRepo> kxConfig::PluginRepos() const {
  return store_->Get(&KXConfigData::PluginRepos).value_or(std::vector<models::PluginRepo>{});
}

bool kxConfig::HasAPIEndpoint() const { return !APIEndpoint().empty(); }
bool kxConfig::HasTargetedRegion() const { return !CurrentRegion().Name.empty(); }
bool kxConfig::HasTargetedAccount() const { return !CurrentAccount().GUID.empty(); }
// The group is fetched once so that both tests look at the same copy. A group with a GUID but no
// name does not count as targeted.
bool kxConfig::HasTargetedResourceGroup() const {
  models::ResourceGroup group = CurrentResourceGroup();
  return !group.GUID.empty() && !group.Name.empty();
}
// Tests only that a token is present; it is neither decoded nor checked for expiry.
bool kxConfig::IsLoggedIn() const { return !IAMToken().empty(); }

// Searches a copy of the list, so the store's lock is not held during the comparisons and the
// result stays valid after later changes.
std::optional<models::PluginRepo> kxConfig::PluginRepo(std::string_view name) const {
  for (const models::PluginRepo& repo : PluginRepos()) {
    if (EqualFold(repo.Name, name)) return repo;
  }
  return std::nullopt;
}

// The claims are not kept here: these three methods pass the current token on at each call, so a
// new token shows at once.
std::string kxConfig::UserEmail() const { return NewIAMTokenInfo(IAMToken()).UserEmail; }
std::string kxConfig::IAMID() const { return NewIAMTokenInfo(IAMToken()).IAMID; }
std::string kxConfig::ZUNAccountID() const {
  return NewIAMTokenInfo(IAMToken()).Accounts.ZUNAccountID;
}

// Each of these setters is one full write, made even when the value is unchanged. Changing several
// fields this way rewrites the file several times, so related fields are better grouped in one
// Write, as SetRegion does.
void kxConfig::SetAPIEndpoint(const std::string& v) { store_->Set(&KXConfigData::APIEndpoint, v); }
void kxConfig::SetConsoleEndpoint(const std::string& v) {
  store_->Set(&KXConfigData::ConsoleEndpoint, v);
}
void kxConfig::SetIAMEndpoint(const std::string& v) { store_->Set(&KXConfigData::IAMEndpoint, v); }
void kxConfig::SetCLIInfoEndpoint(const std::string& v) {
  store_->Set(&KXConfigData::CLIInfoEndpoint, v);
}
void kxConfig::SetColorEnabled(const std::string& v) {
  store_->Set(&KXConfigData::ColorEnabled, v);
}
void kxConfig::SetLocale(const std::string& v) { store_->Set(&KXConfigData::Locale, v); }
void kxConfig::SetTrace(const std::string& v) { store_->Set(&KXConfigData::Trace, v); }
void kxConfig::SetKOVAEnvID(const std::string& v) { store_->Set(&KXConfigData::KOVAEnvID, v); }
void kxConfig::SetCloudType(const std::string& v) { store_->Set(&KXConfigData::CloudType, v); }
void kxConfig::SetCloudName(const std::string& v) { store_->Set(&KXConfigData::CloudName, v); }
void kxConfig::SetSSLDisabled(bool v) { store_->Set(&KXConfigData::SSLDisabled, v); }
void kxConfig::SetCheckCLIVersionDisabled(bool v) {
  store_->Set(&KXConfigData::CheckCLIVersionDisabled, v);
}
void kxConfig::SetUsageStatsDisabled(bool v) { store_->Set(&KXConfigData::UsageStatsDisabled, v); }
void kxConfig::SetKOVATargeted(bool v) { store_->Set(&KXConfigData::KOVATargeted, v); }
void kxConfig::SetHTTPTimeout(int64_t v) { store_->Set(&KXConfigData::HTTPTimeout, v); }
void kxConfig::SetUpdateCheckInterval(Duration v) {
  store_->Set(&KXConfigData::UpdateCheckInterval, v);
}
void kxConfig::SetUpdateRetryCheckInterval(Duration v) {
  store_->Set(&KXConfigData::UpdateRetryCheckInterval, v);
}
void kxConfig::SetUpdateNotificationInterval(Duration v) {
  store_->Set(&KXConfigData::UpdateNotificationInterval, v);
}
void kxConfig::SetAccount(const models::Account& v) { store_->Set(&KXConfigData::Account, v); }
void kxConfig::SetResourceGroup(const models::ResourceGroup& v) {
  store_->Set(&KXConfigData::ResourceGroup, v);
}

void kxConfig::SetRegion(const models::Region& region) {
  store_->Write([&](KXConfigData& d) {
    d.RegionID = region.TOLKID;
    d.Region = region.Name;
  });
}

void kxConfig::SetPluginRepo(const models::PluginRepo& repo) {
  store_->Write([&](KXConfigData& d) {
    // The list may be null, so it is created before the append: null plus one repository gives a
    // list of one.
    if (!d.PluginRepos) d.PluginRepos.emplace();
    d.PluginRepos->push_back(repo);
  });
}

void kxConfig::UnsetPluginRepo(std::string_view name) {
  // Lowered once, before the exclusive lock is taken.
  const std::string wanted = ToLower(name);
  store_->Write([&](KXConfigData& d) {
    // This leaves only the change function; Write still saves the record, as it also does when no
    // name matches.
    if (!d.PluginRepos) return;
    auto& repos = *d.PluginRepos;
    auto it = std::find_if(repos.begin(), repos.end(), [&](const models::PluginRepo& repo) {
      return ToLower(repo.Name) == wanted;
    });
    // With "A", "a" and "b" stored, unsetting "a" removes "A" and keeps the other two. Removing
    // the last entry leaves an empty list, not null.
    if (it != repos.end()) repos.erase(it);
  });
}

// One Write covers the tokens and what was chosen with them, so no reader finds an account without
// its token halfway through. Endpoints and region stay.
void kxConfig::ClearSession() {
  store_->Write([](KXConfigData& d) {
    d.IAMToken.clear();
    d.IAMRefreshToken.clear();
    d.Account = {};
    d.ResourceGroup = {};
  });
}

// The session and the KOVA fields are untouched; ReadWriter::UnsetAPI resets the latter with
// separate calls.
void kxConfig::UnsetAPI() {
  store_->Write([](KXConfigData& d) {
    d.APIEndpoint.clear();
    d.Region.clear();
    d.RegionID.clear();
    d.ConsoleEndpoint.clear();
    d.IAMEndpoint.clear();
    d.CloudName.clear();
    d.CloudType.clear();
  });
}

// The key text must name the member that Describe lists for this field, or the next load would not
// find the saved token there.
void kxConfig::SetIAMToken(const std::string& token) {
  store_->WriteRaw(&KXConfigData::IAMToken, "IAMToken", token);
}

void kxConfig::SetIAMRefreshToken(const std::string& token) {
  store_->WriteRaw(&KXConfigData::IAMRefreshToken, "IAMRefreshToken", token);
}

void kxConfig::SetIAMTokens(const std::string& token, const std::string& refresh_token) {
  // Both changes travel in one list, so they share one lock and one SaveKeys call.
  store_->WriteRaw({{&KXConfigData::IAMToken, "IAMToken", token},
                    {&KXConfigData::IAMRefreshToken, "IAMRefreshToken", refresh_token}});
}

}  // namespace sdk::skyrel::configuration::core_config
