#pragma once

#include <memory>
#include <string>

#include "sdk/plugin/plugin_config.hpp"

namespace testing_support {

// The plugin's real store over a file held in memory: `content` is the
// file's JSON text, read on first use and replaced by every save.
class MemoryPluginConfig {
 public:
  explicit MemoryPluginConfig(std::string json = "{}");

  sdk::plugin::PluginConfig& config() { return *config_; }
  const std::string& content() const { return *content_; }

 private:
  std::shared_ptr<std::string> content_;
  std::unique_ptr<sdk::plugin::PluginConfig> config_;
};

}  // namespace testing_support
