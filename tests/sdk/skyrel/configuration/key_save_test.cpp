#include "sdk/skyrel/configuration/key_save.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "sdk/plugin/plugin_config.hpp"
#include "sdk/plugin/runtime.hpp"
#include "sdk/skyrel/configuration/core_config/cf_config.hpp"
#include "sdk/skyrel/configuration/core_config/kx_config.hpp"
#include "support/fake_host.hpp"
#include "support/fakes.hpp"
#include "support/real_files.hpp"

namespace sdk::skyrel::configuration {
namespace {

using base::json::Value;

// One store's save of some keys: it loads `loaded`, the file is then made
// what it is at the moment of the save, and the store saves its keys. The
// host stores stop the run on a failed save, as the program's handler does;
// the plugin store returns the failure, which makes `service-target` end
// with status 1.
struct Store {
  const char* name;
  const char* loaded;
  const char* keys;  // as a failure names them
  int (*load_then_save)(platform::FileSystem& files, const std::string& path,
                        const std::function<void()>& at_save);
};

// Loads through `read`, lets `at_save` make the file what it is then, and
// saves both tokens as a refresh does.
template <class Config>
int LoadThenSaveTokens(Config store, std::string (Config::*read)() const,
                       void (Config::*save)(const std::string&, const std::string&),
                       const char* token, const std::function<void()>& at_save) {
  (void)(store.*read)();
  at_save();
  (store.*save)(token, "r-new");
  return 0;
}

int SaveHostTokens(platform::FileSystem& files, const std::string& path,
                   const std::function<void()>& at_save) {
  using core_config::kxConfig;
  return LoadThenSaveTokens(
      kxConfig(std::make_unique<DiskPersistor>(files, path), plugin::ConfigurationErrorHandler),
      &kxConfig::IAMToken, &kxConfig::SetIAMTokens, "Bearer new", at_save);
}

int SaveCloudFoundryTokens(platform::FileSystem& files, const std::string& path,
                           const std::function<void()>& at_save) {
  using core_config::cfConfig;
  return LoadThenSaveTokens(
      core_config::createCFConfigFromPersistor(std::make_unique<DiskPersistor>(files, path),
                                               plugin::ConfigurationErrorHandler),
      &cfConfig::UAAToken, &cfConfig::SetUAATokens, "bearer new", at_save);
}

int SavePluginKey(platform::FileSystem& files, const std::string& path,
                  const std::function<void()>& at_save) {
  plugin::pluginConfig store(std::make_unique<DiskPersistor>(files, path));
  (void)store.Get("ServiceCRN");
  at_save();
  return store.Set("ServiceCRN", Value::String("crn:new")) ? 1 : 0;
}

const Store kHost{"host",
                  R"({"IAMToken": "Bearer old", "IAMRefreshToken": "r-old", "Region": "us-south"})",
                  "IAMToken, IAMRefreshToken", SaveHostTokens};
const Store kCloudFoundry{"Cloud Foundry",
                          R"({"ConfigVersion": 3, "AccessToken": "bearer old",
                              "RefreshToken": "r-old", "Target": "https://api.cf"})",
                          "AccessToken, RefreshToken", SaveCloudFoundryTokens};
const Store kPlugin{"plugin", R"({"ServiceCRN": "old", "Other": 1})", "ServiceCRN", SavePluginKey};

// What each store writes from the run's own view, and from a file that
// holds nothing of it.
constexpr char kHostRunDocument[] =
    "{\n  \"IAMRefreshToken\": \"r-new\",\n  \"IAMToken\": \"Bearer new\",\n"
    "  \"Region\": \"us-south\"\n}";
constexpr char kHostKeysAlone[] =
    "{\n  \"IAMRefreshToken\": \"r-new\",\n  \"IAMToken\": \"Bearer new\"\n}";
constexpr char kCloudFoundryRunDocument[] =
    "{\n  \"AccessToken\": \"bearer new\",\n  \"ConfigVersion\": 3,\n"
    "  \"RefreshToken\": \"r-new\",\n  \"Target\": \"https://api.cf\"\n}";
constexpr char kCloudFoundryKeysAlone[] =
    "{\n  \"AccessToken\": \"bearer new\",\n  \"ConfigVersion\": 3,\n"
    "  \"RefreshToken\": \"r-new\"\n}";
constexpr char kPluginRunDocument[] = "{\n  \"Other\": 1,\n  \"ServiceCRN\": \"crn:new\"\n}";
constexpr char kPluginKeyAlone[] = "{\n  \"ServiceCRN\": \"crn:new\"\n}";

// What the file is at the moment of the save: a missing or zero-byte file
// is written from the run's own view; a file that loads is the file as it
// is, only the save's keys changed (a Cloud Foundry file also gets the
// version without which its load takes nothing); one that does not load is
// left alone and the failure names the keys not saved.
TEST(KeySaveTest, WhatTheFileIsWhenTheKeysAreSaved) {
  constexpr char kMissing[] = "<missing>";
  constexpr char kDirectory[] = "<a directory>";
  constexpr char kUnchanged[] = "<unchanged>";
  struct Want {
    const Store& store;
    const char* file;  // kUnchanged: the save failed and left it as it was
  };
  const struct {
    const char* now;
    Want want[3];
  } cases[] = {
      {kMissing,
       {{kHost, kHostRunDocument},
        {kCloudFoundry, kCloudFoundryRunDocument},
        {kPlugin, kPluginRunDocument}}},
      {"",
       {{kHost, kHostRunDocument},
        {kCloudFoundry, kCloudFoundryRunDocument},
        {kPlugin, kPluginRunDocument}}},
      {"{}",
       {{kHost, kHostKeysAlone},
        {kCloudFoundry, kCloudFoundryKeysAlone},
        {kPlugin, kPluginKeyAlone}}},
      {"null",
       {{kHost, kHostKeysAlone},
        {kCloudFoundry, kCloudFoundryKeysAlone},
        {kPlugin, kPluginKeyAlone}}},
      // Another layout of the Cloud Foundry file, whose members its load
      // never takes; to the other stores a member like any other.
      {R"({"ConfigVersion": 2, "Target": "https://api.old"})",
       {{kHost,
         "{\n  \"ConfigVersion\": 2,\n  \"IAMRefreshToken\": \"r-new\",\n"
         "  \"IAMToken\": \"Bearer new\",\n  \"Target\": \"https://api.old\"\n}"},
        {kCloudFoundry, kCloudFoundryKeysAlone},
        {kPlugin,
         "{\n  \"ConfigVersion\": 2,\n  \"ServiceCRN\": \"crn:new\",\n"
         "  \"Target\": \"https://api.old\"\n}"}}},
      {"[1]", {{kHost, kUnchanged}, {kCloudFoundry, kUnchanged}, {kPlugin, kUnchanged}}},
      {"{", {{kHost, kUnchanged}, {kCloudFoundry, kUnchanged}, {kPlugin, kUnchanged}}},
      {kDirectory, {{kHost, kUnchanged}, {kCloudFoundry, kUnchanged}, {kPlugin, kUnchanged}}},
  };
  for (const auto& c : cases) {
    for (const Want& want : c.want) {
      const std::string shape = std::string(want.store.name) + " store, file " + c.now;
      testing_support::TempDir dir;
      const std::string path = dir.File("config.json");
      ASSERT_TRUE(testing_support::WriteTextFile(path, want.store.loaded));
      const auto at_save = [&] {
        ::unlink(path.c_str());
        if (c.now == kDirectory) {
          ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        } else if (c.now != kMissing) {
          ASSERT_TRUE(testing_support::WriteTextFile(path, c.now));
        }
      };
      testing_support::FakeHost fake;
      platform::RealFileSystem files;
      const int status = testing_support::ExitStatusOf(
          fake.host, [&] { return want.store.load_then_save(files, path, at_save); });
      const bool saved = want.file != kUnchanged;
      const int failed_status = want.store.load_then_save == SavePluginKey ? 1 : 2;
      EXPECT_EQ(status, saved ? 0 : failed_status) << shape;
      if (c.now == kDirectory) {
        struct stat st {};
        EXPECT_TRUE(::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << shape;
      } else {
        EXPECT_EQ(testing_support::ReadTextFile(path), saved ? want.file : c.now) << shape;
      }
      const std::string named = std::string(" (not saved: ") + want.store.keys + ")\n";
      const std::string& err = fake.err.text();
      if (!saved && failed_status == 2) {
        EXPECT_TRUE(err.starts_with("configuration error: ") && err.ends_with(named))
            << shape << ": " << err;
      } else {
        EXPECT_EQ(err, "") << shape;
      }
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                              std::filesystem::directory_iterator()),
                1)
          << shape << ": a temporary file was left";
    }
  }
}

// Another process's save that lands while this save writes and flushes its
// file (between the read and the rename) stays: the save finds the file
// changed before its rename, reads it again and applies its keys to it.
TEST(KeySaveTest, AnotherSaveDuringTheWriteStays) {
  const struct {
    const Store& store;
    const char* meanwhile;  // what the other process saves
    const char* want;
  } cases[] = {
      {kHost, R"({"IAMToken": "Bearer old", "IAMRefreshToken": "r-old", "Region": "eu-de"})",
       "{\n  \"IAMRefreshToken\": \"r-new\",\n  \"IAMToken\": \"Bearer new\",\n"
       "  \"Region\": \"eu-de\"\n}"},
      {kCloudFoundry,
       R"({"ConfigVersion": 3, "AccessToken": "bearer old", "RefreshToken": "r-old",
           "Target": "https://api.cf", "SpaceFields": {"Name": "dev"}})",
       "{\n  \"AccessToken\": \"bearer new\",\n  \"ConfigVersion\": 3,\n"
       "  \"RefreshToken\": \"r-new\",\n  \"SpaceFields\": {\n    \"Name\": \"dev\"\n  },\n"
       "  \"Target\": \"https://api.cf\"\n}"},
      {kPlugin, R"({"ServiceCRN": "old", "Other": 2})",
       "{\n  \"Other\": 2,\n  \"ServiceCRN\": \"crn:new\"\n}"},
  };
  static const char* meanwhile;
  static std::string file;
  for (const auto& c : cases) {
    testing_support::TempDir dir;
    file = dir.File("config.json");
    meanwhile = c.meanwhile;
    ASSERT_TRUE(testing_support::WriteTextFile(file, c.store.loaded));
    platform::RealFileSystem files;
    files.at_file_step = [](platform::FileStep step, const std::string&) {
      if (step != platform::FileStep::kWritten || meanwhile == nullptr) return;
      const std::string next = file + ".other";  // the other process's own save
      ASSERT_TRUE(testing_support::WriteTextFile(next, std::exchange(meanwhile, nullptr)));
      ASSERT_EQ(::rename(next.c_str(), file.c_str()), 0);
    };
    testing_support::FakeHost fake;
    const int status = testing_support::ExitStatusOf(
        fake.host, [&] { return c.store.load_then_save(files, file, [] {}); });
    EXPECT_EQ(status, 0) << c.store.name << ": " << fake.err.text();
    EXPECT_EQ(testing_support::ReadTextFile(file), c.want) << c.store.name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1)
        << c.store.name << ": a temporary file was left";
  }
}

// The host stores' loads take a member whose name differs from a field's
// only in case as that field, the last in the file winning ("iamtoken"
// sorts after "IAMToken"): a save leaves no such member beside its key, so
// that the next load reads what was saved. The plugin store's load matches
// names exactly, and its file keeps them.
TEST(KeySaveTest, MembersThatTheLoadWouldTakeForASavedKeyGo) {
  const struct {
    const char* name;
    const char* loaded;
    std::string (*save_then_load)(platform::FileSystem& files, const std::string& path);
    const char* want_read;  // what a new store reads from the saved file
    const char* want_file;
  } cases[] = {
      {"host",
       R"({"IAMToken": "Bearer old", "iamtoken": "stale", "IAMTOKEN": "staler",
           "IAMRefreshToken": "r-old", "iamRefreshToken": "r-stale", "iamtokens": 1})",
       [](platform::FileSystem& files, const std::string& path) {
         auto store = [&] {
           return core_config::kxConfig(std::make_unique<DiskPersistor>(files, path),
                                        [](const base::Error&) {});
         };
         store().SetIAMTokens("Bearer new", "r-new");
         return store().IAMToken() + " " + store().IAMRefreshToken();
       },
       "Bearer new r-new",
       "{\n  \"IAMRefreshToken\": \"r-new\",\n  \"IAMToken\": \"Bearer new\",\n"
       "  \"iamtokens\": 1\n}"},
      {"Cloud Foundry",
       R"({"ConfigVersion": 3, "AccessToken": "bearer old", "accesstoken": "stale",
           "RefreshToken": "r-old", "REFRESHTOKEN": "r-stale", "configversion": 3})",
       [](platform::FileSystem& files, const std::string& path) {
         auto store = [&] {
           return core_config::createCFConfigFromPersistor(
               std::make_unique<DiskPersistor>(files, path), [](const base::Error&) {});
         };
         store().SetUAATokens("bearer new", "r-new");
         return store().UAAToken() + " " + store().UAARefreshToken();
       },
       "bearer new r-new",
       "{\n  \"AccessToken\": \"bearer new\",\n  \"ConfigVersion\": 3,\n"
       "  \"RefreshToken\": \"r-new\"\n}"},
      {"plugin", R"({"ServiceCRN": "old", "servicecrn": "another tool's"})",
       [](platform::FileSystem& files, const std::string& path) {
         auto store = [&] {
           return std::make_unique<plugin::pluginConfig>(
               std::make_unique<DiskPersistor>(files, path));
         };
         (void)store()->Set("ServiceCRN", Value::String("crn:new"));
         return store()->GetString("ServiceCRN").value();
       },
       "crn:new", "{\n  \"ServiceCRN\": \"crn:new\",\n  \"servicecrn\": \"another tool's\"\n}"},
  };
  for (const auto& c : cases) {
    testing_support::FakeFiles files;
    const std::string path = "/home/u/.skyrel/config.json";
    files.PutFile(path, c.loaded);
    EXPECT_EQ(c.save_then_load(files, path), c.want_read) << c.name;
    EXPECT_EQ(files.Content(path), c.want_file) << c.name;
  }
}

// Whatever fails the write, the failure names the keys not saved; the file
// stays as it was.
TEST(KeySaveTest, AFailedWriteNamesTheKeysNotSaved) {
  const std::string path = "/home/u/.skyrel/config.json";
  const base::Error failures[] = {
      platform::ErrnoError("open", path, EROFS),     // a folder on a read-only file system
      platform::ErrnoError("write", path, ENOSPC),   // a full disk
      platform::ErrnoError("chown", path, EPERM),    // an owner the save may not keep
      platform::ErrnoError("rename", path, EISDIR),  // a folder put in the file's place
  };
  for (const base::Error& failure : failures) {
    testing_support::FakeFiles files;
    files.PutFile(path, R"({"IAMToken": "Bearer old", "ServiceCRN": "old"})");
    std::vector<std::string> errors;
    core_config::kxConfig host(std::make_unique<DiskPersistor>(files, path),
                               [&](const base::Error& e) { errors.push_back(e.Text()); });
    plugin::pluginConfig store(std::make_unique<DiskPersistor>(files, path));
    (void)host.IAMToken();
    (void)store.Get("ServiceCRN");
    files.FailWrites(path, failure);
    host.SetIAMTokens("Bearer new", "r-new");
    EXPECT_EQ(errors,
              std::vector<std::string>{failure.Text() + " (not saved: IAMToken, IAMRefreshToken)"});
    EXPECT_EQ(store.Set("ServiceCRN", Value::String("crn:new")).Text(),
              "Unable to save plugin config: " + failure.Text() + " (not saved: ServiceCRN)");
    EXPECT_EQ(files.Content(path), R"({"IAMToken": "Bearer old", "ServiceCRN": "old"})");
  }

  // On the disk: a folder put where the file was after the check that comes
  // just before the file is put in place, which puts the folder back and
  // reads again.
  testing_support::TempDir dir;
  static std::string file;
  file = dir.File("config.json");
  ASSERT_TRUE(testing_support::WriteTextFile(file, R"({"IAMToken": "Bearer old"})"));
  platform::RealFileSystem disk;
  disk.at_file_step = [](platform::FileStep step, const std::string&) {
    if (step != platform::FileStep::kRenaming) return;
    ::unlink(file.c_str());
    ::mkdir(file.c_str(), 0700);
  };
  std::vector<std::string> errors;
  core_config::kxConfig host(std::make_unique<DiskPersistor>(disk, file),
                             [&](const base::Error& e) { errors.push_back(e.Text()); });
  (void)host.IAMToken();
  host.SetIAMTokens("Bearer new", "r-new");
  EXPECT_EQ(errors, std::vector<std::string>{file +
                                             ": not a regular file (not saved: IAMToken, "
                                             "IAMRefreshToken)"});
  EXPECT_TRUE(std::filesystem::is_directory(file));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace sdk::skyrel::configuration
