/*
 * Checks the host tool's settings store: one lazy load, two kinds of save, and the handling of
 * files that are damaged, unreadable or changed by another program. The first call on a store
 * loads the file, or creates it with defaults, and later getters answer from memory. Ordinary
 * setters write the whole record and stamp the version; token setters read the file again and
 * change just the tokens in it. After a failed load, saves are refused and reported while values
 * still change in memory. Most tests use a fake file system; two small persistors stand in for it
 * where a load must throw or must last.
 */
#include "sdk/skyrel/configuration/core_config/kx_config.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "base/json_reader.hpp"
#include "base/strings.hpp"
#include "support/fakes.hpp"
#include "support/tokens.hpp"

namespace sdk::skyrel::configuration::core_config {
namespace {

constexpr char kHostFile[] = "/home/u/.skyrel/config.json";

// The file that a first load creates.
constexpr char kDefaultFile[] = R"({
  "APIEndpoint": "",
  "ConsoleEndpoint": "",
  "CloudType": "",
  "CloudName": "",
  "Region": "",
  "RegionID": "",
  "IAMEndpoint": "",
  "IAMToken": "",
  "IAMRefreshToken": "",
  "Account": {
    "GUID": "",
    "Name": "",
    "Owner": ""
  },
  "ResourceGroup": {
    "GUID": "",
    "Name": "",
    "State": "",
    "Default": false,
    "QuotaID": ""
  },
  "KOVATargeted": false,
  "KOVAEnvID": "",
  "PluginRepos": null,
  "SSLDisabled": false,
  "Locale": "",
  "Trace": "",
  "ColorEnabled": "",
  "HTTPTimeout": 0,
  "CLIInfoEndpoint": "",
  "CheckCLIVersionDisabled": false,
  "UsageStatsDisabled": false,
  "SDKVersion": "",
  "UpdateCheckInterval": 0,
  "UpdateRetryCheckInterval": 0,
  "UpdateNotificationInterval": 0
})";

// A file of the host tool with keys that the record does not name.
constexpr char kForeignFile[] = R"({
  "SDKVersion": "0.1.0",
  "Locale": "en_US",
  "IAMToken": "old",
  "Zeta": 1e3,
  "Alpha": {"b": 1, "a": [true, null, 12345678901234567890]}
})";

// All stores of a test share the one fake file, so making another store plays the part of a later
// run.
class KXConfigTest : public ::testing::Test {
 protected:
  // The error handler captures the fixture and adds to errors_, which is not emptied between
  // stores. Tests that loop over several files therefore clear it themselves at each round.
  kxConfig Store() {
    return kxConfig(std::make_unique<DiskPersistor>(files_, kHostFile),
                    [this](const base::Error& e) { errors_.push_back(e.Text()); });
  }
  std::string File() const { return files_.Content(kHostFile).value_or("<missing>"); }
  // The names are returned in the order in which the reader yields them and are not sorted here,
  // so that a test can check the order in the file itself.
  std::vector<std::string> TopLevelKeys() const {
    std::vector<std::string> keys;
    const base::json::Value document = base::json::Read(File()).value();
    for (const auto& m : document.members()) keys.push_back(m.first);
    return keys;
  }

  testing_support::FakeFiles files_;
  std::vector<std::string> errors_;
};

TEST_F(KXConfigTest, FirstLoadCreatesTheFileWithDefaults) {
  EXPECT_EQ(Store().APIEndpoint(), "");
  EXPECT_EQ(File(), kDefaultFile);
  EXPECT_EQ(files_.Mode(kHostFile), 0600u);
  EXPECT_EQ(files_.DirectoryMode("/home/u/.skyrel"), 0700u);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(KXConfigTest, ExistingFileIsReadOnceAndNotWrittenByGetters) {
  files_.PutFile(kHostFile, R"({"Locale":"de_DE","HTTPTimeout":30,"SSLDisabled":true})");
  kxConfig store = Store();
  EXPECT_EQ(store.Locale(), "de_DE");
  // The file is changed behind the store's back. The value from the first load must still be
  // returned, and the getters must not write their older values over the new file.
  files_.PutFile(kHostFile, R"({"Locale":"fr_FR"})");
  EXPECT_EQ(store.Locale(), "de_DE");
  EXPECT_EQ(store.HTTPTimeout(), 30);
  EXPECT_TRUE(store.IsSSLDisabled());
  EXPECT_EQ(File(), R"({"Locale":"fr_FR"})");
}

TEST_F(KXConfigTest, FullWriteDropsUnknownKeysAndStampsTheFrameworkVersion) {
  files_.PutFile(kHostFile, kForeignFile);
  Store().SetLocale("de_DE");
  // The expected file is the default one with three changes: the locale just set, the new version
  // stamp in place of 0.1.0, and the token that was loaded. Zeta and Alpha do not appear, since a
  // full write has no place for unknown keys.
  std::string expected = base::ReplaceAll(kDefaultFile, R"("Locale": "")", R"("Locale": "de_DE")");
  expected = base::ReplaceAll(expected, R"("SDKVersion": "")", R"("SDKVersion": "0.2.0")");
  expected = base::ReplaceAll(expected, R"("IAMToken": "")", R"("IAMToken": "old")");
  EXPECT_EQ(File(), expected);
}

TEST_F(KXConfigTest, TokenWriteKeepsEveryKeySortedWithoutStamping) {
  files_.PutFile(kHostFile, kForeignFile);
  kxConfig store = Store();
  store.SetIAMToken("Bearer new");
  store.SetIAMRefreshToken("refresh");
  // Compared with a full write, the version stays at 0.1.0, the unknown keys survive and no
  // defaults are added. Keys are sorted at each level too, so a comes before b within Alpha.
  // Numbers are written anew: 1e3 becomes 1000, while the twenty-digit integer keeps all its
  // digits.
  EXPECT_EQ(File(), R"({
  "Alpha": {
    "a": [
      true,
      null,
      12345678901234567890
    ],
    "b": 1
  },
  "IAMRefreshToken": "refresh",
  "IAMToken": "Bearer new",
  "Locale": "en_US",
  "SDKVersion": "0.1.0",
  "Zeta": 1000
})");
  EXPECT_EQ(store.IAMToken(), "Bearer new");
  EXPECT_EQ(store.IAMRefreshToken(), "refresh");
}

TEST_F(KXConfigTest, TokenWriteAfterAFullWriteHasOnlyTheRecordsKeysSorted) {
  files_.PutFile(kHostFile, kForeignFile);
  kxConfig store = Store();
  // The order of the two setters matters: the full write first removes Zeta and Alpha from the
  // file, and the token write then sorts what is left.
  store.SetLocale("de_DE");
  store.SetIAMToken("Bearer new");
  std::vector<std::string> keys = TopLevelKeys();
  // The count is that of the top-level members in kDefaultFile. A field added to the record
  // changes it here and in the next test.
  EXPECT_EQ(keys.size(), 26u);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "Zeta"), 0);
  EXPECT_NE(File().find(R"(  "ResourceGroup": {
    "Default": false,
    "GUID": "",
    "Name": "",
    "QuotaID": "",
    "State": ""
  },)"),
            std::string::npos);
  // The stamp comes from the earlier full write; the token write left it in place.
  EXPECT_NE(File().find(R"("SDKVersion": "0.2.0")"), std::string::npos);
  EXPECT_NE(File().find(R"("IAMToken": "Bearer new")"), std::string::npos);
}

TEST_F(KXConfigTest, TokenWriteOnACreatedFileLeavesTheWholeRecord) {
  Store().SetIAMToken("Bearer t");
  // The first load created the complete file, and the token save started from that, so no member
  // may be missing. The second store then proves that the token reached the file.
  EXPECT_EQ(TopLevelKeys().size(), 26u);
  EXPECT_EQ(Store().IAMToken(), "Bearer t");
  EXPECT_TRUE(errors_.empty());
}

// A token save starts from the file as it is at that moment: what the host
// saved since this run loaded it stays, and both tokens go out in one write.
TEST_F(KXConfigTest, TokenSavesKeepWhatTheHostSavedSinceTheLoad) {
  files_.PutFile(kHostFile,
                 R"({"Region": "us-south", "IAMToken": "Bearer old", "IAMRefreshToken": "r-old"})");
  kxConfig store = Store();
  // This read forces the load now. Without it the store would first load after the file is
  // replaced below, and the test would no longer show two different states.
  ASSERT_EQ(store.CurrentRegion().Name, "us-south");
  files_.PutFile(kHostFile, R"({"Region": "eu-de", "IAMToken": "Bearer old",
    "IAMRefreshToken": "r-old", "NewKey": [1]})");
  const int writes = files_.writes();
  // Setting both tokens in one call keeps the file from holding a new token beside an old refresh
  // token between two writes.
  store.SetIAMTokens("Bearer new", "r-new");
  EXPECT_EQ(files_.writes(), writes + 1);
  EXPECT_EQ(File(), R"({
  "IAMRefreshToken": "r-new",
  "IAMToken": "Bearer new",
  "NewKey": [
    1
  ],
  "Region": "eu-de"
})");
  EXPECT_EQ(store.IAMToken(), "Bearer new");
  EXPECT_EQ(store.IAMRefreshToken(), "r-new");
  EXPECT_EQ(store.CurrentRegion().Name, "us-south");  // the run goes on with what it loaded

  // A later save starts from that file again, not from this run's copy.
  files_.PutFile(kHostFile, R"({"Region": "us-east", "IAMToken": "Bearer new"})");
  // NewKey is not in the host's latest file, so it must not return, and neither may the region
  // us-south that this store still holds in memory.
  store.SetIAMRefreshToken("r-3");
  EXPECT_EQ(File(),
            "{\n  \"IAMRefreshToken\": \"r-3\",\n  \"IAMToken\": \"Bearer new\",\n"
            "  \"Region\": \"us-east\"\n}");
  EXPECT_TRUE(errors_.empty());
}

// A file that no longer loads when the tokens are saved is left as it is:
// the handler gets the load's error and the keys that were not saved.
TEST_F(KXConfigTest, ATokenSaveOverAFileThatNoLongerLoadsWritesNothing) {
  const struct {
    const char* shape;
    const char* now;  // null: reads fail for lack of permission
    const char* error;
  } cases[] = {
      {"not JSON", "{", "unexpected end of JSON input"},
      {"a field of the wrong type", R"({"Region": 5})",
       "json: cannot unmarshal number 5 into field KXConfigData.Region of type string"},
      {"no permission", nullptr, "open /home/u/.skyrel/config.json: permission denied"},
  };
  for (const auto& c : cases) {
    testing_support::FakeFiles files;
    // The assignment replaces the state of the fixture's own object, which the stores refer to, so
    // that files, failures and counts of the previous case are gone.
    files_ = files;
    errors_.clear();
    files_.PutFile(kHostFile, R"({"IAMToken": "Bearer old", "IAMRefreshToken": "r-old"})");
    kxConfig store = Store();
    // The load has to succeed before the file goes bad; otherwise this would test the refusal
    // after a failed load instead.
    ASSERT_EQ(store.IAMToken(), "Bearer old");
    if (c.now != nullptr) {
      files_.PutFile(kHostFile, c.now);
    } else {
      files_.FailReads(kHostFile, platform::FileErrorKind::kPermission);
    }
    // Taken after the file was replaced, so that the comparison covers the token save alone.
    const int writes = files_.writes();
    store.SetIAMTokens("Bearer new", "r-new");
    EXPECT_EQ(files_.writes(), writes) << c.shape;
    if (c.now != nullptr) {
      EXPECT_EQ(File(), c.now) << c.shape;
    }
    // One call gives one error although two tokens were lost: the load's message comes first, then
    // the names of both keys.
    EXPECT_EQ(errors_, std::vector<std::string>{std::string(c.error) +
                                                " (not saved: IAMToken, IAMRefreshToken)"})
        << c.shape;
    EXPECT_EQ(store.IAMToken(), "Bearer new") << c.shape;  // kept in memory, as after a failed save
  }
}

// A file removed since the load is written again from this run's document.
TEST_F(KXConfigTest, ATokenSaveAfterTheFileWasRemovedWritesTheRunsDocument) {
  files_.PutFile(kHostFile, R"({"IAMToken": "Bearer old", "OtherTool": true})");
  kxConfig store = Store();
  ASSERT_EQ(store.IAMToken(), "Bearer old");
  files_.RemoveFile(kHostFile);
  store.SetIAMTokens("Bearer new", "r-new");
  // OtherTool is not a field of the record, yet it returns. The store must therefore keep the
  // document it loaded, and not just its own fields, for the case that there is no file to start
  // from.
  EXPECT_EQ(File(), R"({
  "IAMRefreshToken": "r-new",
  "IAMToken": "Bearer new",
  "OtherTool": true
})");
  EXPECT_TRUE(errors_.empty());
}

// The strictness table: a value that does not fit its field makes the file
// unreadable; null leaves the field alone.
TEST_F(KXConfigTest, IntegerMembersAreReadStrictly) {
  struct Case {
    const char* value;
    const char* error;
  };
  // The notation counts as well as the value: 1e3 is a whole number but is refused for its
  // exponent. 9223372036854775808 is one more than the largest int64, so it is an error and is not
  // cut to fit.
  const Case cases[] = {
      {"1.5",
       "json: cannot unmarshal number 1.5 into field KXConfigData.HTTPTimeout of type int64"},
      {R"("30")",
       "json: cannot unmarshal string into field KXConfigData.HTTPTimeout of type int64"},
      {"1e3",
       "json: cannot unmarshal number 1e3 into field KXConfigData.HTTPTimeout of type int64"},
      {"9223372036854775808",
       "json: cannot unmarshal number 9223372036854775808 into field KXConfigData.HTTPTimeout of "
       "type int64"},
      {"null", nullptr},
  };
  for (const Case& c : cases) {
    errors_.clear();
    const std::string content = std::string(R"({"HTTPTimeout": )") + c.value + "}";
    files_.PutFile(kHostFile, content);
    kxConfig store = Store();
    // The field keeps its zero in each row, whether the value was refused or was null. The error
    // list is what tells the two apart.
    EXPECT_EQ(store.HTTPTimeout(), 0) << c.value;
    if (c.error == nullptr) {
      EXPECT_TRUE(errors_.empty()) << c.value;
    } else {
      EXPECT_EQ(errors_, std::vector<std::string>{c.error}) << c.value;
    }
    EXPECT_EQ(File(), content);
  }
  // The rest of the file is still read, for a caller that ignores the error.
  files_.PutFile(kHostFile, R"({"HTTPTimeout": "30", "Locale": "de_DE"})");
  EXPECT_EQ(Store().Locale(), "de_DE");
}

TEST_F(KXConfigTest, WrongKindsInNestedMembersAreErrorsToo) {
  // Each text has one misfit, at the top level, in a nested object, in a list element or as the
  // document itself, and must give exactly one error. The value 1.0 is refused for an integer
  // field, like 1e3 above.
  for (const char* content :
       {R"({"Account": "acc"})", R"({"Account": {"GUID": 1}})", R"({"PluginRepos": {}})",
        R"({"PluginRepos": [{"Name": true}]})", R"({"KOVATargeted": "true"})",
        R"({"UpdateCheckInterval": 1.0})", "[]"}) {
    errors_.clear();
    files_.PutFile(kHostFile, content);
    // The result is not needed; the call is there to start the load.
    Store().Locale();
    EXPECT_EQ(errors_.size(), 1u) << content;
  }
  // The list is cleared at the start of each round, so what remains belongs to the last text. The
  // entry [] must stay last for this check to hold.
  EXPECT_EQ(errors_[0], "json: cannot unmarshal array into a value of type KXConfigData");
}

TEST_F(KXConfigTest, MembersMatchByKeyThenWithoutRegardToCase) {
  // There is no exact key for Locale, so the lower-case spelling serves. The token has three
  // spellings, and the value v of the exact one is the one read.
  files_.PutFile(kHostFile,
                 R"({"locale": "fr_FR", "iamtoken": "t", "IAMTOKEN": "u", "IAMToken": "v"})");
  kxConfig store = Store();
  EXPECT_EQ(store.Locale(), "fr_FR");
  EXPECT_EQ(store.IAMToken(), "v");
}

// The user's file stays as it was: reported once, never replaced.
TEST_F(KXConfigTest, AFileThatFailsToLoadIsNeverWritten) {
  const std::string unparsable = "{\"Locale\": \"de_DE\",";
  const std::string secret = R"({"IAMToken": "Bearer secret"})";
  for (bool permission : {false, true}) {
    errors_.clear();
    files_.PutFile(kHostFile, permission ? secret : unparsable);
    // This file is sound and only reading it fails. A save that went ahead anyway would replace a
    // working login with an almost empty record.
    if (permission) files_.FailReads(kHostFile, platform::FileErrorKind::kPermission);
    kxConfig store = Store();
    EXPECT_EQ(store.Locale(), "");
    EXPECT_EQ(store.IAMToken(), "");
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], permission ? "open " + std::string(kHostFile) + ": permission denied"
                                     : "unexpected end of JSON input");
    // One ordinary and one token save, so both ways of writing are shown to refuse. With the
    // report of the load that makes 1 + 2 = 3 errors.
    store.SetLocale("fr_FR");
    store.SetIAMToken("Bearer other");
    EXPECT_EQ(store.Locale(), "fr_FR");  // kept in memory only
    EXPECT_EQ(File(), permission ? secret : unparsable);
    EXPECT_EQ(errors_.size(), 3u);  // each refused save is reported again
  }
}

// A persistor whose load throws, counting its loads.
class ThrowingPersistor : public Persistor {
 public:
  explicit ThrowingPersistor(int* loads) : loads_(loads) {}
  bool Exists() const override { return true; }
  base::Error Load(DataInterface&) const override {
    // Counted before the throw, so that a load that fails still counts.
    ++*loads_;
    throw std::runtime_error("disk on fire");
  }
  base::Error Save(const DataInterface&) const override { return {}; }
  base::Error SaveOver(const Update&) const override { return {}; }

 private:
  // The store owns the persistor, so the count lives in the test, where it can still be read. It
  // must outlive the store. Being behind a pointer, it can be changed from the const Load.
  int* loads_;
};

TEST_F(KXConfigTest, TheLoadGuardIsSpentAfterAFailureOrAnException) {
  files_.PutFile(kHostFile, "{");
  kxConfig failing = Store();
  failing.Locale();
  // A second getter must neither try the load again nor report its error again. Only the refused
  // save below adds one, which makes two.
  failing.Trace();
  failing.SetTrace("true");
  EXPECT_EQ(errors_.front(), "unexpected end of JSON input");
  EXPECT_EQ(errors_.size(), 2u);  // the load once, the refused save once

  int loads = 0;
  kxConfig throwing(std::make_unique<ThrowingPersistor>(&loads), [](const base::Error&) {});
  EXPECT_THROW(throwing.Locale(), std::runtime_error);
  // The exception reaches the first caller alone; the next one gets the default value with no
  // second load. A bare std::call_once would not do here, because it runs its function again after
  // an exception.
  EXPECT_EQ(throwing.Locale(), "");
  EXPECT_EQ(loads, 1);
}

// A persistor whose load, counted, lasts until every caller has started,
// so that they all come while it runs (a minute at most).
class GatedPersistor : public Persistor {
 public:
  // The number of callers must equal the number of threads that call Started. With fewer threads
  // the load would wait out the full minute.
  GatedPersistor(std::atomic<int>* loads, int callers) : loads_(loads), callers_(callers) {}
  void Started() {
    std::lock_guard<std::mutex> lock(mu_);
    ++started_;
    all_started_.notify_all();
  }
  bool Exists() const override { return true; }
  base::Error Load(DataInterface& data) const override {
    // The counter is atomic and raised before the lock is taken, because loads would run side by
    // side if the store let more than one through.
    ++*loads_;
    std::unique_lock<std::mutex> lock(mu_);
    // The wait gives up the lock, so other threads can get into Started meanwhile. The condition
    // is checked first, so callers that started before this point are not missed.
    all_started_.wait_for(lock, std::chrono::minutes(1), [this] { return started_ == callers_; });
    // The text goes straight into the record without a file. A caller that did not wait for the
    // load to end would see an empty locale instead of de_DE.
    return data.Unmarshal(R"({"Locale": "de_DE"})");
  }
  base::Error Save(const DataInterface&) const override { return {}; }
  base::Error SaveOver(const Update&) const override { return {}; }

 private:
  std::atomic<int>* loads_;
  const int callers_;
  // The mutex and the condition are mutable because the const Load has to lock and wait.
  mutable std::mutex mu_;
  mutable std::condition_variable all_started_;
  int started_ = 0;
};

TEST_F(KXConfigTest, ConcurrentFirstCallersShareOneLoad) {
  std::atomic<int> loads{0};
  auto persistor = std::make_unique<GatedPersistor>(&loads, 8);
  // Taken before the pointer is moved into the store. Moving the pointer leaves the object where
  // it is, so the reference holds for as long as the store lives.
  GatedPersistor& gate = *persistor;
  kxConfig store(std::move(persistor), [](const base::Error&) {});
  std::vector<std::thread> threads;
  std::atomic<int> german{0};
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      // This must come before any use of the store. The thread that ends up loading waits for all
      // eight, itself included, and would otherwise hold up the load until the time limit.
      gate.Started();
      // Threads 0, 2, 4 and 6 begin with a setter and the others with a getter, so both kinds of
      // call have to wait for the shared load.
      if (i % 2 == 0) store.SetTrace("true");
      if (store.Locale() == "de_DE") ++german;
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(german, 8);
  EXPECT_EQ(store.Trace(), "true");
}

TEST_F(KXConfigTest, ASaveFailureIsReportedAndTheChangeKept) {
  kxConfig store = Store();
  // The load runs first and creates the file, so the failure set next strikes the save and not the
  // creation.
  store.Locale();
  files_.FailWrites(kHostFile, platform::FileErrorKind::kPermission);
  store.SetLocale("ja_JP");
  EXPECT_EQ(errors_,
            std::vector<std::string>{"open " + std::string(kHostFile) + ": permission denied"});
  EXPECT_EQ(store.Locale(), "ja_JP");
  // The failed save leaves the earlier file whole, while the new locale remains in memory.
  EXPECT_EQ(File(), kDefaultFile);
}

TEST_F(KXConfigTest, RegionIsKeptInTwoMembers) {
  kxConfig store = Store();
  // The identifier comes first and the name second. In the file the name goes to Region and the
  // identifier to RegionID.
  store.SetRegion({"r1", "us-east"});
  EXPECT_EQ(store.CurrentRegion(), (models::Region{"r1", "us-east"}));
  EXPECT_TRUE(store.HasTargetedRegion());
  EXPECT_NE(File().find(R"("Region": "us-east",
  "RegionID": "r1",)"),
            std::string::npos);
}

TEST_F(KXConfigTest, TargetTests) {
  kxConfig store = Store();
  EXPECT_FALSE(store.HasAPIEndpoint());
  EXPECT_FALSE(store.HasTargetedAccount());
  // A group needs both an identifier and a name. This one has every field but the name and does
  // not count as targeted.
  store.SetResourceGroup({"rg-1", "", "active", true, "q"});
  EXPECT_FALSE(store.HasTargetedResourceGroup());
  store.SetResourceGroup({"rg-1", "default", "active", true, "q"});
  EXPECT_TRUE(store.HasTargetedResourceGroup());
  store.SetAccount({"acc-1", "Ada's", "ada"});
  EXPECT_TRUE(store.HasTargetedAccount());
  EXPECT_EQ(store.CurrentAccount().Name, "Ada's");
  store.SetAPIEndpoint("https://api.example.com");
  EXPECT_TRUE(store.HasAPIEndpoint());
}

TEST_F(KXConfigTest, PluginRepositories) {
  kxConfig store = Store();
  store.SetPluginRepo({"Repo-A", "https://a"});
  // Adding does not look for duplicates: the same repository is listed twice, which gives three
  // entries with the next one.
  store.SetPluginRepo({"Repo-A", "https://a"});
  store.SetPluginRepo({"Äpfel", "https://b"});
  EXPECT_EQ(store.PluginRepos().size(), 3u);
  EXPECT_EQ(store.PluginRepo("repo-a")->URL, "https://a");
  // Case is ignored beyond ASCII as well, so ä finds Ä. The whole name has to match, though: repo
  // alone finds nothing below.
  EXPECT_EQ(store.PluginRepo("äPFEL")->URL, "https://b");
  EXPECT_FALSE(store.PluginRepo("repo"));
  // One call removes one entry, the first match. Of the three, two remain, and the second Repo-A
  // moves to the front.
  store.UnsetPluginRepo("REPO-A");
  ASSERT_EQ(store.PluginRepos().size(), 2u);
  EXPECT_EQ(store.PluginRepos()[0].Name, "Repo-A");
  const int writes = files_.writes();
  store.UnsetPluginRepo("none");
  // The record is saved even when no repository had the name.
  EXPECT_EQ(files_.writes(), writes + 1);
  EXPECT_NE(File().find(R"("PluginRepos": [
    {
      "Name": "Repo-A",
      "URL": "https://a"
    },)"),
            std::string::npos);
}

TEST_F(KXConfigTest, ClearSessionAndUnsetAPIClearTheirOwnFields) {
  kxConfig store = Store();
  store.SetAPIEndpoint("https://api");
  store.SetRegion({"r1", "us-east"});
  store.SetIAMToken("Bearer t");
  store.SetAccount({"acc", "n", "o"});
  // The token and the account belong to the session and go; the endpoint and the region belong to
  // the target and stay.
  store.ClearSession();
  EXPECT_EQ(store.APIEndpoint(), "https://api");
  EXPECT_EQ(store.CurrentRegion().Name, "us-east");
  EXPECT_EQ(store.IAMToken(), "");
  EXPECT_EQ(store.CurrentAccount(), models::Account());
  // Session values are set again so that UnsetAPI has something to spare. It clears the other
  // half: the endpoint and the region.
  store.SetIAMToken("Bearer t");
  store.SetAccount({"acc", "n", "o"});
  store.UnsetAPI();
  EXPECT_EQ(store.APIEndpoint(), "");
  EXPECT_EQ(store.CurrentRegion(), models::Region());
  EXPECT_EQ(store.IAMToken(), "Bearer t");
  EXPECT_EQ(store.CurrentAccount().GUID, "acc");
}

TEST_F(KXConfigTest, ClaimsOfTheStoredToken) {
  kxConfig store = Store();
  store.SetIAMToken("Bearer not-a-token");
  // Having a token is enough to be logged in; one that cannot be decoded just yields empty claims.
  EXPECT_TRUE(store.IsLoggedIn());
  EXPECT_EQ(store.UserEmail(), "");
  store.SetIAMToken(testing_support::MakeToken(
      R"({"email":"ada@example.com","iam_id":"IBMid-1","account":{"zun":"z-9"}})"));
  EXPECT_EQ(store.UserEmail(), "ada@example.com");
  EXPECT_EQ(store.IAMID(), "IBMid-1");
  // This claim sits one level down, in the account object of the token.
  EXPECT_EQ(store.ZUNAccountID(), "z-9");
}

TEST_F(KXConfigTest, TextsEscapeMarkupCharacters) {
  Store().SetCloudName("a<b>&c");
  EXPECT_NE(File().find(R"("CloudName": "a\u003cb\u003e\u0026c")"), std::string::npos);
}

TEST_F(KXConfigTest, DurationsAndFlagsRoundTrip) {
  kxConfig store = Store();
  store.SetUpdateCheckInterval(std::chrono::hours(24));
  store.SetCheckCLIVersionDisabled(true);
  store.SetKOVATargeted(true);
  store.SetKOVAEnvID("env");
  // Durations are stored as whole nanoseconds: 24 hours are 86400 seconds, times 1000000000.
  EXPECT_NE(File().find(R"("UpdateCheckInterval": 86400000000000)"), std::string::npos);
  // A new store has to take the values from the file, so this checks the saved form and not the
  // memory of the first store.
  kxConfig reread = Store();
  EXPECT_EQ(reread.UpdateCheckInterval(), std::chrono::hours(24));
  EXPECT_TRUE(reread.CheckCLIVersionDisabled());
  EXPECT_TRUE(reread.HasTargetedKOVA());
  EXPECT_EQ(reread.KOVAEnvID(), "env");
}

}  // namespace
}  // namespace sdk::skyrel::configuration::core_config
