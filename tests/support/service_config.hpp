#pragma once

// A host configuration folder in which the plugin finds a logged-in session
// and a targeted service instance, for runs against the fake service.

#include <string>

#include "support/fake_service_samples.hpp"

namespace testing_support {

struct HostSession {
  std::string api_endpoint = "https://cloud.velto.example";
  std::string cloud_type = "public";
  std::string region = "us-south";
  std::string account_guid = "5a1e0c2d9b";
  std::string account_name = "Sample Account";
  std::string user_email = "user@example.com";
  std::string locale;
  // The token that travels after "Bearer ": the one stored, without its prefix.
  std::string token;  // empty: one made from the e-mail address
  // Written into the plugin's store as "ServiceCRN"; empty: no store.
  std::string service_crn = kSampleServiceCRN;
};

// The access token stored for `session`, with its "Bearer " prefix.
std::string StoredToken(const HostSession& session);

// Writes the host's "config.json" and the plugin's store
// ("plugins/wexor-iaas/config.json") into `config_dir`, creating the folders.
// False when a file cannot be written.
bool WriteHostConfiguration(const std::string& config_dir, const HostSession& session);

}  // namespace testing_support
