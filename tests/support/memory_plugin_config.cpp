/*
 * Gives the plugin's configuration store a string in place of a file. The persistor and the outer
 * object share that string, so a save through the store shows at once in content().
 */
#include "support/memory_plugin_config.hpp"

#include "sdk/skyrel/configuration/persistor.hpp"

namespace testing_support {
namespace {

class MemoryPersistor : public sdk::skyrel::configuration::Persistor {
 public:
  explicit MemoryPersistor(std::shared_ptr<std::string> content) : content_(std::move(content)) {}
  bool Exists() const override { return true; }
  base::Error Load(sdk::skyrel::configuration::DataInterface& data) const override {
    return data.Unmarshal(*content_);
  }
  base::Error Save(const sdk::skyrel::configuration::DataInterface& data) const override {
    base::Result<std::string> text = data.Marshal();
    // Text that fails to marshal leaves the old content as it was.
    if (text.ok()) *content_ = text.value();
    return text.error();
  }
  base::Error SaveOver(const sdk::skyrel::configuration::Update& update) const override {
    // The update gets the current text and returns its replacement, stored only on success.
    base::Result<std::string> text = update(*content_);
    if (text.ok()) *content_ = text.value();
    return text.error();
  }

 private:
  // The const save methods can write through this, as their constness covers the pointer and not
  // the string.
  std::shared_ptr<std::string> content_;
};

}  // namespace

MemoryPluginConfig::MemoryPluginConfig(std::string json)
    : content_(std::make_shared<std::string>(std::move(json))),
      config_(std::make_unique<sdk::plugin::pluginConfig>(
          std::make_unique<MemoryPersistor>(content_))) {}

}  // namespace testing_support
