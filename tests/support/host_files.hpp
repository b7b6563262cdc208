#pragma once

// The host tool's files in a configuration folder: its "config.json" and the
// plugin's store "plugins/wexor-iaas/config.json", as the host leaves them
// after a login and a target, or with a text of the test's own.

#include <string>
#include <string_view>

#include "support/fake_service_samples.hpp"

namespace testing_support {

struct HostSession {
  std::string api_endpoint = "https://cloud.velto.example";
  std::string cloud_type = "public";
  std::string region = "us-south";
  std::string account_guid = "5a1e0c2d9b";
  std::string account_name = "Sample Account";
  std::string user_email = "user@example.com";
  std::string locale{};
  // The token that travels after "Bearer ": the one stored, without its prefix.
  std::string token{};  // empty: one made from the e-mail address
  // Written into the plugin's store as "ServiceCRN"; empty: no store.
  std::string service_crn = kSampleServiceCRN;
};

// The access token stored for `session`, with its "Bearer " prefix.
std::string StoredToken(const HostSession& session);

// The text of the host's "config.json" for the login `session` describes.
std::string HostConfigText(const HostSession& session);

// Writes the host's "config.json" and, unless `session` names no service
// instance, the plugin's store into `config_dir`, creating the folders
// (0700); the files are 0600, as the host keeps them. False when a file
// cannot be written.
bool WriteHostConfiguration(const std::string& config_dir, const HostSession& session);

// Write `json` as it is as the host's "config.json" or as the plugin's store
// in `config_dir`, creating the folders. False when it cannot be written.
bool WriteHostConfig(const std::string& config_dir, std::string_view json);
bool WritePluginStore(const std::string& config_dir, std::string_view json);

}  // namespace testing_support
