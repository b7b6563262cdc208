// The host configuration loader: the host tool's "config.json" and the
// Cloud Foundry ".cf/config.json", read through the configuration
// repository and changed as a run changes them (token refreshes, a region,
// a locale, an organisation).
//
// A file that could not be read, or whose load failed, is never written.
// A load writes only a file that is missing: one that is there, empty too,
// it leaves as it was. A token refresh keeps every key of a file it loaded
// (the Cloud Foundry file's only when it has layout version 3). A second
// run of the same changes over the files the first left changes nothing.
//
// Input: a first line of two letters, the states of the host file and of
// the Cloud Foundry file (see PlantedFile); then the host file's content,
// a line "----", and the Cloud Foundry file's content.

#include <cstdint>
#include <string>

#include "base/json_reader.hpp"
#include "checks.hpp"
#include "files.hpp"
#include "sdk/skyrel/configuration/core_config/repository.hpp"
#include "sdk/skyrel/configuration/persistor.hpp"

namespace {

namespace core_config = sdk::skyrel::configuration::core_config;
using sdk::skyrel::configuration::DiskPersistor;

constexpr char kHostPath[] = "/cfg/config.json";
constexpr char kCFPath[] = "/cfg/.cf/config.json";

struct Loads {
  bool host = false;
  bool cf = false;
};

// Reads what a run may read, then makes the changes. The loads that
// failed are those that reported an error before anything was changed.
Loads RunOnce(testing_support::FakeFiles& files, const fuzz::PlantedFile& host,
              const fuzz::PlantedFile& cf) {
  int errors = 0;
  core_config::Repository config =
      core_config::NewCoreConfigFromPersistor(std::make_unique<DiskPersistor>(files, kCFPath),
                                              std::make_unique<DiskPersistor>(files, kHostPath),
                                              [&errors](const base::Error&) { ++errors; });

  const std::optional<std::string> host_at_start = files.Content(kHostPath);
  const std::optional<std::string> cf_at_start = files.Content(kCFPath);
  Loads loaded;
  (void)config.IAMToken();
  loaded.host = errors == 0;
  const std::shared_ptr<core_config::CFConfig> cf_view = config.CFConfig();
  const int host_errors = errors;
  (void)cf_view->APIEndpoint();
  loaded.cf = errors == host_errors;
  for (const auto& [path, start] :
       {std::pair{kHostPath, &host_at_start}, std::pair{kCFPath, &cf_at_start}}) {
    fuzz::Require(!*start || files.Content(path) == *start,
                  "a load writes nothing over a file that is there", path, start->value_or(""));
  }

  // The readers that work on what was loaded: the claims of the stored
  // tokens, repository names under case folding.
  (void)config.PluginRepo("CF-Community");
  (void)config.IsLoggedIn();
  (void)config.UserEmail();
  (void)config.IAMID();
  (void)config.ZUNAccountID();
  (void)config.HasTargetedPublicCF();
  (void)cf_view->UserEmail();
  (void)cf_view->UserGUID();
  (void)cf_view->Username();

  const std::optional<std::string> host_before = files.Content(kHostPath);
  config.SetIAMToken("Bearer refreshed");
  if (loaded.host && fuzz::Readable(host) && host_before) {
    const std::optional<std::string> after = files.Content(kHostPath);
    fuzz::Require(after && fuzz::KeepsKeys(*host_before, *after, "IAMToken", true),
                  "a token refresh keeps every key of the host file", *host_before,
                  after.value_or(""));
    const core_config::Repository next = core_config::NewCoreConfigFromPersistor(
        std::make_unique<DiskPersistor>(files, kCFPath),
        std::make_unique<DiskPersistor>(files, kHostPath), [](const base::Error&) {});
    fuzz::Require(next.IAMToken() == "Bearer refreshed", "the next load reads the saved token",
                  *host_before, after.value_or(""));
  }
  const std::optional<std::string> cf_before = files.Content(kCFPath);
  cf_view->SetUAAToken("bearer refreshed");
  if (loaded.cf && fuzz::Readable(cf) && cf_before) {
    const base::Result<base::json::Value> read = base::json::Read(*cf_before);
    const base::json::Value* version =
        read.ok() ? read.value().FindFolded("ConfigVersion") : nullptr;
    if (version && version->AsInt64() == core_config::kCFConfigVersion) {
      const std::optional<std::string> after = files.Content(kCFPath);
      fuzz::Require(after && fuzz::KeepsKeys(*cf_before, *after, "AccessToken", true),
                    "a token refresh keeps every key of the Cloud Foundry file", *cf_before,
                    after.value_or(""));
    }
  }

  config.SetIAMRefreshToken("refresh");
  config.SetRegion({.TOLKID = "us-south", .Name = "us-south"});
  config.SetLocale("de_DE");
  cf_view->SetOrganization({.GUID = "org-guid", .Name = "org", .QuotaDefinition = {}});
  return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input = fuzz::AsText(data, size);
  const std::string_view states = fuzz::TakeUntil(input, "\n");
  const std::string_view host_content = fuzz::TakeUntil(input, "\n----\n");
  const fuzz::PlantedFile host{kHostPath, states.size() > 0 ? states[0] : 'f',
                               std::string(host_content)};
  const fuzz::PlantedFile cf{kCFPath, states.size() > 1 ? states[1] : 'm', std::string(input)};

  testing_support::FakeFiles files;
  fuzz::Plant(files, host);
  fuzz::Plant(files, cf);
  const Loads loaded = RunOnce(files, host, cf);
  for (const auto& [file, ok] : {std::pair{&host, loaded.host}, std::pair{&cf, loaded.cf}}) {
    if (!ok || !fuzz::Readable(*file)) {
      fuzz::Require(fuzz::Unchanged(files, *file), "a file whose load failed is never written",
                    file->path, file->content);
    }
  }

  const std::optional<std::string> host_after = files.Content(kHostPath);
  const std::optional<std::string> cf_after = files.Content(kCFPath);
  RunOnce(files, host, cf);
  fuzz::Require(files.Content(kHostPath) == host_after,
                "the same changes again leave the host file as they left it",
                host_after.value_or(""), files.Content(kHostPath).value_or(""));
  fuzz::Require(files.Content(kCFPath) == cf_after,
                "the same changes again leave the Cloud Foundry file as they left it",
                cf_after.value_or(""), files.Content(kCFPath).value_or(""));
  return 0;
}
