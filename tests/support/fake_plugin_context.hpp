/*
 * Answers a plugin's questions about its surroundings from public fields, which the getters read
 * at each call, so a test may change them between calls. The flags are not derived from the data
 * beside them, apart from HasAPIEndpoint: filling in account does not make HasTargetedAccount
 * true. The host starts out wired to the in-memory fakes held in the same object. CF and
 * PluginConfig lend objects that the test owns, and RefreshIAMToken is the call that changes
 * state, as it may replace the token that later calls see.
 */
#pragma once

#include <cstdint>
#include <string>

#include "platform/host.hpp"
#include "sdk/plugin/plugin_context.hpp"
#include "support/fake_host.hpp"

namespace testing_support {

// A plugin context with settings held in its fields; everything is empty or
// false unless a test sets it. Its host is `host`: the fakes of `fakes`
// unless the test puts others in. CF and PluginConfig need objects of their
// own and fail the test when they were not given.
class FakePluginContext : public sdk::plugin::PluginContext {
 public:
  // Declared before host, whose initialiser reads fakes.host.
  FakeHost fakes;
  // A copy that points at the same fakes but has terminal flags of its own: a test changes them
  // here, as later changes to fakes.host do not reach the plugin.
  platform::Host host = fakes.host;

  std::string api_endpoint, cli_name, cloud_name, cloud_type, color_enabled, command_namespace,
      console_endpoint, iam_endpoint, iam_refresh_token, iam_token, zun_account_id, locale,
      plugin_directory, trace, user_email;
  sdk::skyrel::models::Account account;
  sdk::skyrel::models::Region region;
  sdk::skyrel::models::ResourceGroup resource_group;
  int64_t http_timeout = 0;
  // version_check_enabled is the one flag that starts out true.
  bool has_targeted_account = false, has_targeted_cf = false, has_targeted_kova = false,
       has_targeted_public_cf = false, has_targeted_region = false,
       has_targeted_resource_group = false, logged_in = false, ssl_disabled = false,
       version_check_enabled = true;
  // Borrowed, not owned: the test keeps the object alive while the context may use it.
  // has_targeted_cf is separate, so when it is true and this is null, CF still throws.
  sdk::plugin::CFContext* cf = nullptr;
  sdk::plugin::PluginConfig* plugin_config = nullptr;
  // What RefreshIAMToken gives; each call counts.
  base::Result<std::string> refreshed_token = base::Error::New("IAM endpoint is not set");
  int refreshes = 0;

  const platform::Host& Host() const override { return host; }
  std::string APIEndpoint() const override { return api_endpoint; }
  sdk::plugin::CFContext& CF() override;
  std::string CLIName() const override { return cli_name; }
  std::string CloudName() const override { return cloud_name; }
  std::string CloudType() const override { return cloud_type; }
  std::string ColorEnabled() const override { return color_enabled; }
  std::string CommandNamespace() const override { return command_namespace; }
  std::string ConsoleEndpoint() const override { return console_endpoint; }
  sdk::skyrel::models::Account CurrentAccount() const override { return account; }
  sdk::skyrel::models::Region CurrentRegion() const override { return region; }
  sdk::skyrel::models::ResourceGroup CurrentResourceGroup() const override {
    return resource_group;
  }
  int64_t HTTPTimeout() const override { return http_timeout; }
  // Follows from the text, so there is no flag to keep in step with api_endpoint.
  bool HasAPIEndpoint() const override { return !api_endpoint.empty(); }
  bool HasTargetedAccount() const override { return has_targeted_account; }
  bool HasTargetedCF() const override { return has_targeted_cf; }
  bool HasTargetedKOVA() const override { return has_targeted_kova; }
  bool HasTargetedPublicCF() const override { return has_targeted_public_cf; }
  bool HasTargetedRegion() const override { return has_targeted_region; }
  bool HasTargetedResourceGroup() const override { return has_targeted_resource_group; }
  std::string IAMEndpoint() const override { return iam_endpoint; }
  std::string IAMRefreshToken() const override { return iam_refresh_token; }
  std::string IAMToken() const override { return iam_token; }
  std::string ZUNAccountID() const override { return zun_account_id; }
  bool IsLoggedIn() const override { return logged_in; }
  bool IsSSLDisabled() const override { return ssl_disabled; }
  std::string Locale() const override { return locale; }
  sdk::plugin::PluginConfig& PluginConfig() override;
  std::string PluginDirectory() const override { return plugin_directory; }
  base::Result<std::string> RefreshIAMToken() override;
  std::string Trace() const override { return trace; }
  std::string UserEmail() const override { return user_email; }
  bool VersionCheckEnabled() const override { return version_check_enabled; }
};

}  // namespace testing_support
