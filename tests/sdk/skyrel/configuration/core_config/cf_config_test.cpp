/*
 * Checks the Cloud Foundry settings store against a fake file system: which file a load accepts,
 * what each kind of save writes, and what happens when loading fails. Most tests put a file in
 * place, act through a store and then compare the file's text or read it with a second store. Two
 * kinds of save run through the tests: ordinary setters write the known record in field order,
 * while token setters change the document in the file and keep keys the record does not know. The
 * last test joins this store with the host's own one.
 */
#include "sdk/skyrel/configuration/core_config/cf_config.hpp"

#include <gtest/gtest.h>

#include "base/json_reader.hpp"
#include "support/fakes.hpp"
#include "support/tokens.hpp"

namespace sdk::skyrel::configuration::core_config {
namespace {

constexpr char kCfFile[] = "/home/u/.skyrel/.cf/config.json";
constexpr char kHostFileBesideCf[] = "/home/u/.skyrel/config.json";

// The file that a first load creates when there was none.
constexpr char kNewFile[] = R"({
  "ConfigVersion": 3,
  "Target": "",
  "APIVersion": "",
  "AuthorizationEndpoint": "",
  "LoggregatorEndpoint": "",
  "DopplerEndpoint": "",
  "UaaEndpoint": "",
  "RoutingAPIEndpoint": "",
  "AccessToken": "",
  "RefreshToken": "",
  "UAAOAuthClient": "cf",
  "UAAOAuthClientSecret": "",
  "SSHOAuthClient": "",
  "OrganizationFields": {
    "GUID": "",
    "Name": "",
    "QuotaDefinition": {
      "name": "",
      "memory_limit": 0,
      "instance_memory_limit": 0,
      "total_routes": 0,
      "total_services": 0,
      "non_basic_services_allowed": false,
      "app_instance_limit": 0
    }
  },
  "SpaceFields": {
    "GUID": "",
    "Name": "",
    "AllowSSH": false
  },
  "SSLDisabled": false,
  "AsyncTimeout": 0,
  "Trace": "",
  "ColorEnabled": "",
  "Locale": "",
  "PluginRepos": [
    {
      "Name": "CF-Community",
      "URL": "https://plugins.cloudfoundry.org"
    }
  ],
  "MinCLIVersion": "",
  "MinRecommendedCLIVersion": ""
})";

// A loadable file with three features that the tests rely on: a key that the record does not know
// (OtherTool), the largest unsigned 64-bit number in AsyncTimeout, and a quota that has an
// identifier and nothing else.
constexpr char kTargetedFile[] = R"({
  "ConfigVersion": 3,
  "Target": "https://api.cf.example.com",
  "APIVersion": "2.150.0",
  "AuthorizationEndpoint": "https://login.cf.example.com",
  "UaaEndpoint": "https://uaa.cf.example.com",
  "DopplerEndpoint": "wss://doppler",
  "AccessToken": "bearer old",
  "RefreshToken": "refresh-old",
  "OrganizationFields": {"GUID": "org-1", "Name": "org", "QuotaDefinition": {"guid": "q-1"}},
  "SpaceFields": {"GUID": "space-1", "Name": "dev", "AllowSSH": true},
  "AsyncTimeout": 18446744073709551615,
  "OtherTool": {"z": 1, "a": 2.50}
})";

class CFConfigTest : public ::testing::Test {
 protected:
  // Each call makes a new store over the same fake file, so a second call behaves like a later run
  // that sees just what the first one saved.
  cfConfig Store() {
    return createCFConfigFromPersistor(std::make_unique<DiskPersistor>(files_, kCfFile),
                                       Recorder());
  }
  // The handler captures the fixture, so a store must not outlive the test. Errors of all stores
  // in a test gather in the one list, in order.
  ErrorHandler Recorder() {
    return [this](const base::Error& e) { errors_.push_back(e.Text()); };
  }
  // The marker text lets a comparison fail readably when there is no file, instead of reading an
  // empty optional.
  std::string File() const { return files_.Content(kCfFile).value_or("<missing>"); }
  bool FileHas(const std::string& text) const { return File().find(text) != std::string::npos; }

  testing_support::FakeFiles files_;
  std::vector<std::string> errors_;
};

TEST_F(CFConfigTest, FirstLoadCreatesTheFolderAndTheFileWithDefaults) {
  // No setter runs here: reading one value is enough to leave a complete file behind.
  EXPECT_EQ(Store().APIEndpoint(), "");
  EXPECT_EQ(File(), kNewFile);
  // The file holds tokens, so its mode gives access to its owner alone, and the folder's mode does
  // the same.
  EXPECT_EQ(files_.Mode(kCfFile), 0600u);
  EXPECT_EQ(files_.DirectoryMode("/home/u/.skyrel/.cf"), 0700u);
  EXPECT_TRUE(errors_.empty());
}

// The empty file itself is not written at the load (another program may be
// rewriting it), only by a save.
TEST_F(CFConfigTest, AnEmptyFileThatExistedGetsNoCommunityRepository) {
  files_.PutFile(kCfFile, "");
  cfConfig store = Store();
  store.UAAToken();
  EXPECT_EQ(File(), "");
  store.SetAPIVersion("3.0");
  // The list is null, not the CF-Community entry of kNewFile, because that default goes with a
  // file that had to be created. The client name cf is filled in all the same.
  EXPECT_TRUE(FileHas(R"("PluginRepos": null,)"));
  EXPECT_TRUE(FileHas(R"("UAAOAuthClient": "cf",)"));
}

TEST_F(CFConfigTest, AFileOfAnotherLayoutReadsAsEmpty) {
  // A version other than 3 and a missing version are treated alike: the content is ignored without
  // an error, and the file stays as it is until a save.
  for (const char* content : {R"({"ConfigVersion": 2, "Target": "https://api", "APIVersion": "2"})",
                              R"({"Target": "https://api", "APIVersion": "2"})"}) {
    files_.PutFile(kCfFile, content);
    cfConfig store = Store();
    EXPECT_EQ(store.APIEndpoint(), "") << content;
    EXPECT_FALSE(store.HasAPIEndpoint());
    EXPECT_EQ(File(), content);
    store.SetAPIVersion("3.0");
    EXPECT_TRUE(FileHas(R"("ConfigVersion": 3,)"));
    EXPECT_TRUE(FileHas(R"("Target": "",)"));
    EXPECT_TRUE(FileHas(R"("APIVersion": "3.0",)"));
    // Here the client name stays empty, whereas an empty file gets cf.
    EXPECT_TRUE(FileHas(R"("UAAOAuthClient": "",)"));
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(CFConfigTest, ATokenWriteAfterAnotherLayoutStillLeavesAVersionThreeFile) {
  files_.PutFile(kCfFile, R"({"ConfigVersion": 2, "Foreign": true})");
  Store().SetUAAToken("bearer new");
  // The second store shows why the version must go out with the token: a file without
  // ConfigVersion 3 would read as another layout, and the token just saved would be lost at the
  // next load.
  cfConfig reread = Store();
  EXPECT_EQ(reread.UAAToken(), "bearer new");
  // The other layout's members, which no load takes, go.
  EXPECT_EQ(File(), "{\n  \"AccessToken\": \"bearer new\",\n  \"ConfigVersion\": 3\n}");
}

TEST_F(CFConfigTest, AnUnparsableFileIsReportedAndLeftAlone) {
  files_.PutFile(kCfFile, "{\"Target\":");
  cfConfig store = Store();
  EXPECT_EQ(store.APIEndpoint(), "");
  EXPECT_EQ(errors_, std::vector<std::string>{"unexpected end of JSON input"});
  // One token save and one ordinary save, since they write by different ways. Both must refuse
  // after a failed load, or the user's damaged file would be replaced by a nearly empty record.
  store.SetUAAToken("bearer x");
  store.SetLocale("de_DE");
  EXPECT_EQ(File(), "{\"Target\":");
}

TEST_F(CFConfigTest, TargetTestsNeedBothFields) {
  // Each target has one half of its pair: a Target without APIVersion, an organization with a GUID
  // but no name, a space with a name but no GUID. None of them counts as targeted until the
  // setters below supply both halves.
  files_.PutFile(kCfFile, R"({"ConfigVersion": 3, "Target": "https://api",
                            "OrganizationFields": {"GUID": "org-1"}, "SpaceFields": {"Name": "dev"}})");
  cfConfig store = Store();
  EXPECT_FALSE(store.HasAPIEndpoint());
  EXPECT_FALSE(store.HasTargetedOrganization());
  EXPECT_FALSE(store.HasTargetedSpace());
  store.SetAPIVersion("2.0");
  store.SetOrganization({"org-1", "org", {}});
  store.SetSpace({"space-1", "dev", false});
  EXPECT_TRUE(store.HasAPIEndpoint());
  EXPECT_TRUE(store.HasTargetedOrganization());
  EXPECT_TRUE(store.HasTargetedSpace());
}

TEST_F(CFConfigTest, ClaimsOfTheAccessToken) {
  cfConfig store = Store();
  store.SetUAAToken("bearer undecodable");
  // Being logged in does not depend on a token that can be decoded. The claims of such a token
  // read as empty text, and no error is raised to the caller.
  EXPECT_TRUE(store.IsLoggedIn());
  EXPECT_EQ(store.UserEmail(), "");
  EXPECT_EQ(store.UserGUID(), "");
  EXPECT_EQ(store.Username(), "");
  store.SetUAAToken(testing_support::MakeToken(
      R"({"user_name":"ada","email":"ada@cf","user_id":"u-1"})", "bearer"));
  EXPECT_EQ(store.UserEmail(), "ada@cf");
  EXPECT_EQ(store.UserGUID(), "u-1");
  EXPECT_EQ(store.Username(), "ada");
}

TEST_F(CFConfigTest, TokenWritesKeepForeignKeysUntilAnOrdinaryWrite) {
  files_.PutFile(kCfFile, kTargetedFile);
  cfConfig store = Store();
  store.SetUAAToken("bearer new");
  store.SetUAARefreshToken("refresh-new");
  // Token saves sort the keys at each level, keep OtherTool and add no fields that the file
  // lacked, such as Locale. The number 2.50 comes out as 2.5, but AsyncTimeout keeps every digit;
  // passing it through a double would give 18446744073709551616.
  EXPECT_EQ(File(), R"({
  "APIVersion": "2.150.0",
  "AccessToken": "bearer new",
  "AsyncTimeout": 18446744073709551615,
  "AuthorizationEndpoint": "https://login.cf.example.com",
  "ConfigVersion": 3,
  "DopplerEndpoint": "wss://doppler",
  "OrganizationFields": {
    "GUID": "org-1",
    "Name": "org",
    "QuotaDefinition": {
      "guid": "q-1"
    }
  },
  "OtherTool": {
    "a": 2.5,
    "z": 1
  },
  "RefreshToken": "refresh-new",
  "SpaceFields": {
    "AllowSSH": true,
    "GUID": "space-1",
    "Name": "dev"
  },
  "Target": "https://api.cf.example.com",
  "UaaEndpoint": "https://uaa.cf.example.com"
})");
  // An ordinary setter writes the record alone, in field order with ConfigVersion first, so the
  // foreign key is lost from here on.
  store.SetAPIEndpoint("https://api2");
  EXPECT_FALSE(FileHas("OtherTool"));
  EXPECT_TRUE(FileHas("{\n  \"ConfigVersion\": 3,\n  \"Target\": \"https://api2\",\n"));
  EXPECT_TRUE(FileHas(R"("AsyncTimeout": 18446744073709551615,)"));
  // The key must not come back from the document of the first load: this token save builds on what
  // the ordinary save left.
  store.SetUAAToken("bearer newer");
  EXPECT_FALSE(FileHas("OtherTool"));
  EXPECT_TRUE(FileHas(R"("AccessToken": "bearer newer",)"));
}

TEST_F(CFConfigTest, AQuotaWithoutIdentifierIsWrittenWithoutTheKey) {
  cfConfig store = Store();
  // The quota's first value is its identifier. When that is empty the guid key is left out
  // altogether, while other fields are written even when they are zero, as the second call shows.
  store.SetOrganization({"org-1", "org", {"", "free", 1024, 512, 10, 5, true, 3}});
  EXPECT_TRUE(FileHas(R"("QuotaDefinition": {
      "name": "free",
      "memory_limit": 1024,
      "instance_memory_limit": 512,
      "total_routes": 10,
      "total_services": 5,
      "non_basic_services_allowed": true,
      "app_instance_limit": 3
    })"));
  store.SetOrganization({"org-1", "org", {"q-1", "free", 0, 0, 0, 0, false, 0}});
  EXPECT_TRUE(FileHas(R"("QuotaDefinition": {
      "guid": "q-1",
      "name": "free",)"));
  EXPECT_EQ(Store().CurrentOrganization().QuotaDefinition.GUID, "q-1");
}

TEST_F(CFConfigTest, AnEmptyRepositoryListStaysPresent) {
  // An empty list and a missing one are different values: this one must be saved as [] and not
  // turn into null.
  files_.PutFile(kCfFile, R"({"ConfigVersion": 3, "PluginRepos": []})");
  Store().SetTrace("true");
  EXPECT_TRUE(FileHas(R"("PluginRepos": [],)"));
  EXPECT_TRUE(FileHas(R"("Trace": "true",)"));
}

TEST_F(CFConfigTest, ClearSessionAndUnsetAPIClearTheirOwnFields) {
  files_.PutFile(kCfFile, kTargetedFile);
  cfConfig store = Store();
  store.ClearSession();
  EXPECT_EQ(store.APIEndpoint(), "https://api.cf.example.com");
  EXPECT_EQ(store.DopplerEndpoint(), "wss://doppler");
  EXPECT_EQ(store.UAAToken(), "");
  EXPECT_EQ(store.UAARefreshToken(), "");
  // The space goes with the tokens, while the endpoints stay, so the user can log in again to the
  // same target.
  EXPECT_EQ(store.CurrentSpace(), models::SpaceFields());
  store.SetUAAToken("bearer t");
  store.SetOrganization({"org-1", "org", {}});
  // The qualified name calls cfConfig's own version directly, without virtual dispatch. It clears
  // the endpoints and the API version and leaves the token and organization just set.
  store.cfConfig::UnsetAPI();
  EXPECT_EQ(store.APIEndpoint(), "");
  EXPECT_EQ(store.APIVersion(), "");
  EXPECT_EQ(store.AuthenticationEndpoint(), "");
  EXPECT_EQ(store.UAAEndpoint(), "");
  EXPECT_EQ(store.DopplerEndpoint(), "");
  EXPECT_EQ(store.UAAToken(), "bearer t");
  EXPECT_EQ(store.CurrentOrganization().Name, "org");
}

TEST_F(CFConfigTest, TheWrapperAlsoClearsTheHostsDedicatedTarget) {
  files_.PutFile(kCfFile, kTargetedFile);
  files_.PutFile(kHostFileBesideCf,
                 R"({"KOVATargeted": true, "KOVAEnvID": "env-1", "Locale": "de_DE"})");
  kxConfig kx(std::make_unique<DiskPersistor>(files_, kHostFileBesideCf), Recorder());
  cfConfigWrapper wrapper(Store(), kx);
  // Calls go through the interface, so that UnsetAPI reaches the wrapper's version, which works on
  // both stores.
  CFConfig& view = wrapper;
  EXPECT_TRUE(kx.HasTargetedKOVA());
  EXPECT_TRUE(view.HasAPIEndpoint());
  // Both stores have loaded by now, from files that existed, so the count that follows covers the
  // saves of UnsetAPI alone: three over the two files together.
  const int writes = files_.writes();
  view.UnsetAPI();
  EXPECT_EQ(files_.writes(), writes + 3);
  EXPECT_FALSE(view.HasAPIEndpoint());
  EXPECT_EQ(view.UAAToken(), "bearer old");
  // The store made above sees the change without reading its file again, so the wrapper must work
  // on that same object and not on a copy. Settings unrelated to the target, such as Locale, stay.
  EXPECT_FALSE(kx.HasTargetedKOVA());
  EXPECT_EQ(kx.KOVAEnvID(), "");
  EXPECT_EQ(kx.Locale(), "de_DE");
}

}  // namespace
}  // namespace sdk::skyrel::configuration::core_config
