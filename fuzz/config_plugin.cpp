// The plugin's own store ("plugins/wexor-iaas/config.json"), read with every
// typed getter and changed as service-target changes it.
//
// A store that could not be read, or whose load failed, is never written
// (its load stops the process with status 2). A load writes only a store
// that is missing: one that is there, empty too, it leaves as it was. A
// save keeps every key, and a store loaded from the saved file reads every
// key as the first store did. A second run of the same change over the
// file the first left changes nothing.
//
// Input: a first line with the file's state (see PlantedFile), then the
// file's content.

#include <cstdint>
#include <string>

#include "base/json_writer.hpp"
#include "checks.hpp"
#include "files.hpp"
#include "platform/host.hpp"
#include "sdk/plugin/plugin_config.hpp"
#include "sdk/skyrel/configuration/persistor.hpp"

namespace {

using base::json::Value;
using sdk::skyrel::configuration::DiskPersistor;

constexpr char kStorePath[] = "/cfg/plugins/wexor-iaas/config.json";
constexpr char kChangedKey[] = "ServiceCRN";

std::unique_ptr<sdk::plugin::pluginConfig> NewStore(platform::FileSystem& files) {
  return std::make_unique<sdk::plugin::pluginConfig>(
      std::make_unique<DiskPersistor>(files, kStorePath));
}

void ReadAllWays(sdk::plugin::pluginConfig& store, const std::string& key) {
  (void)store.GetString(key);
  (void)store.GetBool(key);
  (void)store.GetInt(key);
  (void)store.GetFloat(key);
  (void)store.GetStringSlice(key);
  (void)store.GetIntSlice(key);
  (void)store.GetFloatSlice(key);
  (void)store.GetSlice(key);
  (void)store.GetStringMap(key);
  (void)store.GetStringMapString(key);
}

// Loads the store and changes it; false when the load stopped the run.
bool RunOnce(const platform::Host& host, const testing_support::FakeFiles& files,
             const std::set<std::string>& keys) {
  std::unique_ptr<sdk::plugin::pluginConfig> store = NewStore(*host.files);
  const std::optional<std::string> at_start = files.Content(kStorePath);
  const int status = testing_support::ExitStatusOf(host, [&] { (void)store->Exists(kChangedKey); });
  fuzz::Require(!at_start || files.Content(kStorePath) == at_start,
                "a load writes nothing over a store that is there", at_start.value_or(""),
                files.Content(kStorePath).value_or(""));
  if (status != 0) {
    fuzz::Require(status == 2, "a store that does not load stops the run with status 2");
    (void)store->Set(kChangedKey, Value::String("crn:v1:refused"));
    return false;
  }
  for (const std::string& key : keys) ReadAllWays(*store, key);
  (void)store->Set(kChangedKey, Value::String("crn:v1:staging:public:wexor-iaas:us-south:a/1::"));
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input = fuzz::AsText(data, size);
  const std::string_view state = fuzz::TakeUntil(input, "\n");
  const fuzz::PlantedFile planted{kStorePath, state.empty() ? 'f' : state[0], std::string(input)};
  const std::string on_disk = planted.state == 'm' ? std::string() : planted.content;
  const std::set<std::string> keys = fuzz::ObjectKeys(on_disk).value_or(std::set<std::string>());

  testing_support::FakeFiles files;
  testing_support::FakeEnvironment env;
  testing_support::CapturedStream out, err;
  const platform::Host host{&env, &files, &out, &err, nullptr, false, false, {}};
  fuzz::Plant(files, planted);
  const bool loaded = RunOnce(host, files, keys);
  if (!loaded || !fuzz::Readable(planted)) {
    fuzz::Require(fuzz::Unchanged(files, planted), "a store whose load failed is never written",
                  planted.content, files.Content(kStorePath).value_or(""));
    return 0;
  }

  const std::optional<std::string> saved = files.Content(kStorePath);
  fuzz::Require(saved.has_value(), "a change is saved");
  fuzz::Require(fuzz::KeepsKeys(on_disk, *saved, kChangedKey),
                "a save keeps every key of the store", on_disk, *saved);

  std::unique_ptr<sdk::plugin::pluginConfig> first = NewStore(files);
  std::unique_ptr<sdk::plugin::pluginConfig> second = NewStore(files);
  files.PutFile(kStorePath, on_disk);
  for (const std::string& key : keys) (void)first->Get(key);
  files.PutFile(kStorePath, *saved);
  for (const std::string& key : keys) {
    if (key == kChangedKey) continue;
    // Saves write the members of objects in byte order of their keys.
    const base::json::WriteOptions sorted{.sort_keys = true};
    fuzz::Require(base::json::Write(second->Get(key), sorted).value() ==
                      base::json::Write(first->Get(key), sorted).value(),
                  "a saved store reads back the same", key, *saved);
  }

  RunOnce(host, files, keys);
  fuzz::Require(files.Content(kStorePath) == saved,
                "the same change again leaves the store as it was", *saved,
                files.Content(kStorePath).value_or(""));
  return 0;
}
