/*
 * Hands out the objects a test lent the context and plays the token refresh.
 */
#include "support/fake_plugin_context.hpp"

#include <stdexcept>

namespace testing_support {

sdk::plugin::CFContext& FakePluginContext::CF() {
  if (!cf) throw std::logic_error("FakePluginContext: the test gave no CFContext");
  return *cf;
}

sdk::plugin::PluginConfig& FakePluginContext::PluginConfig() {
  if (!plugin_config) throw std::logic_error("FakePluginContext: the test gave no PluginConfig");
  return *plugin_config;
}

base::Result<std::string> FakePluginContext::RefreshIAMToken() {
  ++refreshes;
  // A failed refresh leaves iam_token as it was, yet still counts in refreshes.
  if (refreshed_token.ok()) iam_token = refreshed_token.value();
  return refreshed_token;
}

}  // namespace testing_support
