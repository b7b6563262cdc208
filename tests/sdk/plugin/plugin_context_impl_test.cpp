/*
 * Checks what a plugin gets from its host: version comparison, settings from the environment and
 * two configuration files, its own store, and the refresh of login tokens. The fixture's fake host
 * keeps environment, files and transport in memory; some tests put a real disk, child processes or
 * a loopback server in their place. Such a swap has to be made before the context is created, and
 * a file has to be there before its first read. A refresh posts the stored refresh token, checks
 * the reply and saves both tokens at once; a failed refresh is returned, whereas a failed save
 * goes to errors_ or ends the run.
 */
#include "sdk/plugin/plugin_context_impl.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>

#include "base/json_reader.hpp"
#include "platform/files.hpp"
#include "platform/http/round_trip.hpp"
#include "sdk/skyrel/authentication/token.hpp"
#include "support/child.hpp"
#include "support/fake_host.hpp"
#include "support/fake_round_trip.hpp"
#include "support/fakes.hpp"
#include "support/http_servers.hpp"
#include "support/real_files.hpp"

namespace sdk::plugin {
namespace {

// The two configuration paths after this one lie below this folder, which the fixture names in
// VELTOCLOUD_CONFIG_HOME. They have to change together, or the tests would fill files that the
// context does not read.
constexpr char kConfigDir[] = "/home/u/.skyrel";
constexpr char kHostConfigPath[] = "/home/u/.skyrel/config.json";
constexpr char kCFPath[] = "/home/u/.skyrel/.cf/config.json";
constexpr char kPluginDir[] = "/home/u/.skyrel/plugins/wexor-iaas";

TEST(CompareVersionTest, DottedNumbers) {
  struct Case {
    const char* left;
    const char* right;
    int want;
  };
  const Case cases[] = {
      {"", "0.1.1", -1},
      {"0.1.1.0", "0.1.1", 0},
      {"0.2", "0.1.1", 1},
      {"0.1.x", "0.1.1", -1},
      {"0.2.0", "0.1.1", 1},
      {"0.1.1", "0.1.1", 0},
      {"0.1.10", "0.1.9", 1},
      {"1", "0.99.99", 1},
      {"-1.0", "0", -1},
      {"+1", "1", 0},
      {"99999999999999999999", "9223372036854775807", 0},
      {"-99999999999999999999", "-9223372036854775808", 0},
      {"1..2", "1.0.2", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compareVersion(c.left, c.right), c.want) << c.left << " vs " << c.right;
  }
}

class PluginContextTest : public ::testing::Test {
 protected:
  // Runs before the test body, so that a context made there finds its files under kConfigDir.
  // Tests on a real disk set the variable again before they call Context().
  PluginContextTest() { (void)env_.Set("VELTOCLOUD_CONFIG_HOME", kConfigDir); }

  // Makes a context that has loaded nothing yet. The error handler keeps this, so the context has
  // to be gone before the fixture is; the tests hold it in a local or a temporary. What reaches
  // the handler is not returned to the caller, so a test looks for it in errors_.
  std::unique_ptr<pluginContext> Context() {
    return createPluginContext(
        fake_.host, kPluginDir,
        core_config::NewCoreConfig(*fake_.host.environment, *fake_.host.files,
                                   [this](const base::Error& e) { errors_.push_back(e.Text()); }));
  }

  testing_support::FakeHost fake_;
  testing_support::FakeEnvironment& env_ = fake_.env;
  testing_support::FakeFiles& files_ = fake_.files;
  // Not cleared between the contexts of one test, so a check for emptiness inside a loop also
  // covers the rounds before it.
  std::vector<std::string> errors_;
};

TEST_F(PluginContextTest, MakingAContextReadsNoFile) {
  auto context = Context();
  // A missing configuration file is created at its first read, as RefreshesNeedAnEndpoint shows,
  // so zero writes means that neither of them has been read yet.
  EXPECT_EQ(files_.writes(), 0);
  EXPECT_EQ(context->PluginDirectory(), kPluginDir);
}

TEST_F(PluginContextTest, TheAPIEndpointFollowsTheRecordedFrameworkVersion) {
  files_.PutFile(kCFPath,
                 R"({"ConfigVersion": 3, "Target": "https://api.cf", "APIVersion": "2.0"})");
  struct Case {
    const char* host;
    const char* want;
  };
  // The version recorded in the host file decides whose endpoint counts. Without one, or with
  // 0.1.0, it is the Cloud Foundry target; from 0.1.1 on it is the host's own, even when that is
  // empty: the last row gives "" and does not fall back to the other file.
  const Case cases[] = {
      {R"({"APIEndpoint": "https://api.host"})", "https://api.cf"},
      {R"({"APIEndpoint": "https://api.host", "SDKVersion": "0.1.0"})", "https://api.cf"},
      {R"({"APIEndpoint": "https://api.host", "SDKVersion": "0.1.1"})", "https://api.host"},
      {R"({"APIEndpoint": "https://api.host", "SDKVersion": "0.2.0"})", "https://api.host"},
      {R"({"APIEndpoint": "", "SDKVersion": "0.2.0"})", ""},
  };
  for (const Case& c : cases) {
    files_.PutFile(kHostConfigPath, c.host);
    auto context = Context();
    EXPECT_EQ(context->APIEndpoint(), c.want) << c.host;
    EXPECT_EQ(context->HasAPIEndpoint(), *c.want != '\0') << c.host;
  }
}

TEST_F(PluginContextTest, EnvironmentSettingsWinWhenSet) {
  files_.PutFile(kHostConfigPath, R"({"Trace": "/tmp/host-trace", "ColorEnabled": "false"})");
  auto context = Context();
  EXPECT_EQ(context->Trace(), "/tmp/host-trace");
  EXPECT_EQ(context->ColorEnabled(), "false");
  (void)env_.Set("VELTOCLOUD_TRACE", "");
  (void)env_.Set("SKYREL_TRACE", "true");
  (void)env_.Set("SKYREL_COLOR", "true");
  // The context was made and read before the variables were set, so they are looked up at the call
  // and not remembered. VELTOCLOUD_TRACE is set but empty, and is passed over for SKYREL_TRACE.
  EXPECT_EQ(context->Trace(), "true");
  EXPECT_EQ(context->ColorEnabled(), "true");
  EXPECT_EQ(context->CLIName(), "");
  EXPECT_EQ(context->CommandNamespace(), "");
  (void)env_.Set("SKYREL_CLI", "velto");
  (void)env_.Set("VELTOCLOUD_PLUGIN_NAMESPACE", "wx");
  EXPECT_EQ(context->CLIName(), "velto");
  EXPECT_EQ(context->CommandNamespace(), "wx");
}

TEST_F(PluginContextTest, TheHostFileIsReadEvenWhenTheEnvironmentDecides) {
  (void)env_.Set("VELTOCLOUD_TRACE", "true");
  EXPECT_EQ(Context()->Trace(), "true");
  // Nothing in the test puts the host file there, so its existence shows that the read took place
  // although the variable had already settled the answer.
  EXPECT_TRUE(files_.Content(kHostConfigPath));
}

TEST_F(PluginContextTest, SessionAndSettingsComeFromTheRepository) {
  files_.PutFile(kHostConfigPath, R"({"IAMToken": "Bearer t", "IAMRefreshToken": "r",
    "IAMEndpoint": "https://iam", "Region": "us-east", "RegionID": "r1", "CloudType": "public",
    "CloudName": "velto", "Account": {"GUID": "acc", "Name": "Ada's"},
    "ResourceGroup": {"GUID": "rg", "Name": "default"}, "HTTPTimeout": 30, "SSLDisabled": true,
    "Locale": "de_DE", "CheckCLIVersionDisabled": true, "ConsoleEndpoint": "https://console"})");
  auto context = Context();
  EXPECT_TRUE(context->IsLoggedIn());
  EXPECT_EQ(context->IAMToken(), "Bearer t");
  EXPECT_EQ(context->IAMRefreshToken(), "r");
  EXPECT_EQ(context->IAMEndpoint(), "https://iam");
  // The extra parentheses keep the macro from taking the comma inside the braces as the start of
  // another argument. The pair is built from RegionID and Region, in that order.
  EXPECT_EQ(context->CurrentRegion(), (skyrel::models::Region{"r1", "us-east"}));
  EXPECT_TRUE(context->HasTargetedRegion());
  EXPECT_EQ(context->CloudType(), "public");
  EXPECT_EQ(context->CloudName(), "velto");
  EXPECT_EQ(context->CurrentAccount().Name, "Ada's");
  EXPECT_TRUE(context->HasTargetedAccount());
  EXPECT_TRUE(context->HasTargetedResourceGroup());
  EXPECT_EQ(context->CurrentResourceGroup().GUID, "rg");
  EXPECT_EQ(context->HTTPTimeout(), 30);
  EXPECT_TRUE(context->IsSSLDisabled());
  EXPECT_EQ(context->Locale(), "de_DE");
  EXPECT_FALSE(context->VersionCheckEnabled());
  EXPECT_EQ(context->ConsoleEndpoint(), "https://console");
  // No Cloud Foundry file was put in place, so nothing is targeted there even though the host's
  // session is complete.
  EXPECT_FALSE(context->HasTargetedCF());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(PluginContextTest, TheStoreIsTheSameObjectInThePluginsFolder) {
  auto context = Context();
  ASSERT_FALSE(context->PluginConfig().Set("ServiceCRN", base::json::Value::String("crn:v1")));
  EXPECT_EQ(context->PluginConfig().GetString("ServiceCRN").value(), "crn:v1");
  // Both calls have to give the same object: a second store would have its own copy of the file
  // and would not see a change that the first one failed to save.
  EXPECT_EQ(&context->PluginConfig(), &context->PluginConfig());
  EXPECT_EQ(files_.Content(std::string(kPluginDir) + "/config.json"),
            "{\n  \"ServiceCRN\": \"crn:v1\"\n}");
}

TEST_F(PluginContextTest, TheCloudFoundryView) {
  files_.PutFile(kCFPath, R"({"ConfigVersion": 3, "Target": "https://api.cf", "APIVersion": "2.0",
    "DopplerEndpoint": "wss://doppler", "UaaEndpoint": "https://uaa",
    "AccessToken": "bearer a", "RefreshToken": "r",
    "OrganizationFields": {"GUID": "o", "Name": "org"}, "SpaceFields": {"GUID": "s", "Name": "dev"}})");
  auto context = Context();
  CFContext& cf = context->CF();
  EXPECT_EQ(cf.APIEndpoint(), "https://api.cf");
  EXPECT_EQ(cf.APIVersion(), "2.0");
  EXPECT_EQ(cf.DopplerEndpoint(), "wss://doppler");
  EXPECT_EQ(cf.UAAEndpoint(), "https://uaa");
  EXPECT_EQ(cf.UAAToken(), "bearer a");
  EXPECT_EQ(cf.UAARefreshToken(), "r");
  EXPECT_TRUE(cf.HasAPIEndpoint());
  EXPECT_TRUE(cf.HasTargetedOrganization());
  EXPECT_TRUE(cf.HasTargetedSpace());
  EXPECT_EQ(cf.CurrentSpace().Name, "dev");
  EXPECT_TRUE(cf.IsLoggedIn());
  EXPECT_TRUE(context->HasTargetedPublicCF());
  EXPECT_FALSE(context->HasTargetedKOVA());
}

TEST_F(PluginContextTest, RefreshesNeedAnEndpoint) {
  auto context = Context();
  base::Result<std::string> iam = context->RefreshIAMToken();
  EXPECT_EQ(iam.error().Text(), "IAM endpoint is not set");
  base::Result<std::string> uaa = context->CF().RefreshUAAToken();
  EXPECT_EQ(uaa.error().Text(), "CloudFoundry API endpoint is not set");
  EXPECT_EQ(files_.writes(), 2);  // only the two files created by the first reads
}

// The identity and user-account services answer through the host's
// in-memory transport.
class TokenRefreshTest : public PluginContextTest {
 protected:
  static platform::http::Response TokenReply(const std::string& body) {
    platform::http::Header header;
    header.Set("Content-Type", "application/json");
    return testing_support::FakeRoundTrip::Reply(200, body, header);
  }

  std::shared_ptr<testing_support::FakeRoundTrip>& transport_ = fake_.round_trip;
};

// The text has to begin with '{' directly followed by a member, since the timeout test drops that
// first character and puts its own beginning in front. OtherTool stands for a member of another
// program, which a save has to keep.
constexpr char kLoggedInHost[] = R"({"IAMEndpoint": "https://iam.example.com",
  "IAMToken": "Bearer old", "IAMRefreshToken": "refresh-old", "OtherTool": [1]})";

TEST_F(TokenRefreshTest, TheRefreshedIAMTokensAreWrittenIntoTheHostFile) {
  files_.PutFile(kHostConfigPath, kLoggedInHost);
  transport_->On("POST", "https://iam.example.com/identity/token",
                 TokenReply(R"({"access_token":"new","refresh_token":"refresh-new",)"
                            R"("token_type":"Bearer","expires_in":3600})"));
  auto context = Context();
  base::Result<std::string> token = context->RefreshIAMToken();
  ASSERT_TRUE(token.ok()) << token.error().Text();
  // The token returned and stored is the reply's token_type, a space and the access_token; the
  // refresh token is stored bare.
  EXPECT_EQ(token.value(), "Bearer new");
  EXPECT_EQ(context->IAMToken(), "Bearer new");
  EXPECT_EQ(context->IAMRefreshToken(), "refresh-new");
  // The two token members are the only values that change. The file is laid out anew with its keys
  // in order, and OtherTool comes through.
  EXPECT_EQ(files_.Content(kHostConfigPath), R"({
  "IAMEndpoint": "https://iam.example.com",
  "IAMRefreshToken": "refresh-new",
  "IAMToken": "Bearer new",
  "OtherTool": [
    1
  ]
})");
  ASSERT_EQ(transport_->requests().size(), 1u);
  const platform::http::Request& sent = transport_->requests()[0];
  // The body carries the stored refresh token, not the access token. In the check after it, rfind
  // from position 0 is a test for a prefix: a result of 0 means that the header starts with "Basic
  // ".
  EXPECT_EQ(sent.body,
            "grant_type=refresh_token&refresh_token=refresh-old&response_type=cloud_iam");
  EXPECT_EQ(sent.header.Get("Authorization").rfind("Basic ", 0), 0u);
}

TEST_F(TokenRefreshTest, TheEnvironmentNamesTheIdentityServiceFirst) {
  files_.PutFile(kHostConfigPath, kLoggedInHost);
  (void)env_.Set("IAM_ENDPOINT", "https://iam.test/");
  transport_->On("POST", "https://iam.test//identity/token",
                 TokenReply(R"({"access_token":"a","refresh_token":"b","token_type":"Bearer"})"));
  auto context = Context();
  EXPECT_TRUE(context->RefreshIAMToken().ok());
  // The variable steers where the refresh is sent but not this getter, which still gives the host
  // file's value.
  EXPECT_EQ(context->IAMEndpoint(), "https://iam.example.com");
}

TEST_F(TokenRefreshTest, ARejectedRefreshKeepsTheOldTokens) {
  files_.PutFile(kHostConfigPath, kLoggedInHost);
  transport_->On("POST", "https://iam.example.com/identity/token",
                 testing_support::FakeRoundTrip::Reply(
                     400, R"({"errorCode":"KXNIM0407E","errorMessage":"expired"})"));
  auto context = Context();
  const int writes = files_.writes();
  base::Result<std::string> token = context->RefreshIAMToken();
  // The errorMessage of the 400 reply ends up in the error text, and the tokens are neither
  // changed in memory nor saved.
  EXPECT_EQ(token.error().Text(), "Invalid token: expired");
  EXPECT_EQ(context->IAMToken(), "Bearer old");
  EXPECT_EQ(files_.writes(), writes);
}

// Both tokens of a refresh go out in one save, over the file as it is when
// the reply comes: what the host saved while the refresh waited stays.
TEST_F(TokenRefreshTest, ARefreshIsOneSaveOverTheFileAsItIsThen) {
  const struct {
    const char* name;
    const char* path;
    const char* url;
    std::string loaded;
    std::string meanwhile;  // what the host saves while the request is out
    std::string want;
    // A plain function pointer, so the lambdas in the table can capture nothing; they get the
    // context as their argument.
    base::Result<std::string> (*refresh)(pluginContext&);
  } cases[] = {
      {"identity", kHostConfigPath, "https://iam.example.com/identity/token", kLoggedInHost,
       R"({"IAMEndpoint": "https://iam.example.com", "IAMToken": "Bearer old",
           "IAMRefreshToken": "refresh-old", "Region": "eu-de", "NewKey": 1})",
       R"({
  "IAMEndpoint": "https://iam.example.com",
  "IAMRefreshToken": "refresh-new",
  "IAMToken": "bearer new",
  "NewKey": 1,
  "Region": "eu-de"
})",
       [](pluginContext& c) { return c.RefreshIAMToken(); }},
      {"user account", kCFPath, "https://login.cf/oauth/token",
       R"({"ConfigVersion": 3, "Target": "https://api.cf", "APIVersion": "2.0",
           "AuthorizationEndpoint": "https://login.cf", "AccessToken": "bearer old",
           "RefreshToken": "refresh-old"})",
       R"({"ConfigVersion": 3, "Target": "https://api.cf", "APIVersion": "2.0",
           "AuthorizationEndpoint": "https://login.cf", "AccessToken": "bearer old",
           "RefreshToken": "refresh-old", "SpaceFields": {"Name": "dev"}})",
       R"({
  "APIVersion": "2.0",
  "AccessToken": "bearer new",
  "AuthorizationEndpoint": "https://login.cf",
  "ConfigVersion": 3,
  "RefreshToken": "refresh-new",
  "SpaceFields": {
    "Name": "dev"
  },
  "Target": "https://api.cf"
})",
       [](pluginContext& c) { return c.CF().RefreshUAAToken(); }},
  };
  for (const auto& c : cases) {
    files_.PutFile(c.path, c.loaded);
    auto context = Context();
    (void)context->IAMToken();  // both files loaded before the host changes one
    (void)context->CF().UAAToken();
    // The handler runs after the request has been made and before its reply is seen, which is when
    // the host's own save has to land. PutFile does not add to writes(), so the count below still
    // shows the single save of the refresh.
    transport_->On("POST", c.url, [&](const platform::http::Request&) {
      files_.PutFile(c.path, c.meanwhile);
      return base::Result<platform::http::Response>(TokenReply(
          R"({"access_token":"new","refresh_token":"refresh-new","token_type":"bearer"})"));
    });
    const int writes = files_.writes();
    base::Result<std::string> token = c.refresh(*context);
    ASSERT_TRUE(token.ok()) << c.name << ": " << token.error().Text();
    EXPECT_EQ(files_.writes(), writes + 1) << c.name;
    // What is kept comes from the text put there meanwhile, not from the loaded copy. In the
    // identity row Region and NewKey are there, while OtherTool, which the newer text lacks, is
    // not brought back.
    EXPECT_EQ(files_.Content(c.path), c.want) << c.name;
    EXPECT_TRUE(errors_.empty()) << c.name;
  }
}

// On the disk the one save is one rename: no moment, and no run ended
// between two saves, leaves a new access token beside the old refresh token.
TEST_F(TokenRefreshTest, ARefreshOnTheDiskIsOneRename) {
  testing_support::TempDir dir;
  platform::RealFileSystem disk;
  // Static because the lambda below captures nothing and so could not reach an ordinary local. It
  // is set to 0 apart from its definition, as a static keeps its value when the test is repeated
  // in one process.
  static int renames;
  renames = 0;
  disk.at_file_step = [](platform::FileStep step, const std::string&) {
    if (step == platform::FileStep::kRenaming) ++renames;
  };
  // Has to come before Context(), which takes the file system from the host. disk is declared
  // before the context, so it is destroyed after it.
  fake_.host.files = &disk;
  (void)env_.Set("VELTOCLOUD_CONFIG_HOME", dir.path());
  ASSERT_TRUE(testing_support::WriteTextFile(dir.File("config.json"), kLoggedInHost));
  transport_->On("POST", "https://iam.example.com/identity/token",
                 TokenReply(R"({"access_token":"new","refresh_token":"refresh-new",)"
                            R"("token_type":"Bearer"})"));
  auto context = Context();
  // Forces the load first, so that a rename made while loading would not be counted against the
  // refresh.
  ASSERT_TRUE(context->IsLoggedIn());
  const int before = renames;
  ASSERT_TRUE(context->RefreshIAMToken().ok());
  EXPECT_EQ(renames - before, 1);
  const std::string file = testing_support::ReadTextFile(dir.File("config.json"));
  EXPECT_NE(file.find(R"("IAMRefreshToken": "refresh-new")"), std::string::npos) << file;
  EXPECT_NE(file.find(R"("IAMToken": "Bearer new")"), std::string::npos) << file;
}

// Processes that refresh their tokens at once take turns at the host file:
// none fails, and the file keeps another tool's member and holds the pair of
// one refresh whole, never one refresh's token beside another's refresh
// token.
TEST_F(TokenRefreshTest, RefreshesOfManyProcessesAtOnceEachSaveTheirPairWhole) {
  constexpr int kProcesses = 16;
  constexpr int kRefreshesEach = 5;
  testing_support::TempDir dir;
  platform::RealFileSystem disk;
  fake_.host.files = &disk;
  (void)env_.Set("VELTOCLOUD_CONFIG_HOME", dir.path());
  ASSERT_TRUE(testing_support::WriteTextFile(dir.File("config.json"), kLoggedInHost));
  const int failed = testing_support::RunInChildrenAtOnce(kProcesses, [&](int p) {
    for (int r = 0; r < kRefreshesEach; ++r) {
      // Both tokens of a reply carry the same tag, such as t-3-4 and r-3-4 for process 3 and r =
      // 4, so a pair mixed from two refreshes can be told in the file.
      const std::string n = std::to_string(p) + "-" + std::to_string(r);
      transport_->On("POST", "https://iam.example.com/identity/token",
                     TokenReply(R"({"access_token":"t-)" + n + R"(","refresh_token":"r-)" + n +
                                R"(","token_type":"Bearer"})"));
    }
    auto context = Context();
    for (int r = 0; r < kRefreshesEach; ++r) {
      // Status 1 means that a refresh failed; 2, further down, that the refreshes succeeded but a
      // configuration error was reported. The parent does not see a child's errors_, hence the
      // print to stderr.
      if (!context->RefreshIAMToken().ok()) return 1;
    }
    for (const std::string& e : errors_) std::fprintf(stderr, "%s\n", e.c_str());
    return errors_.empty() ? 0 : 2;
  });
  EXPECT_EQ(failed, 0);
  const base::Result<base::json::Value> saved =
      base::json::Read(testing_support::ReadTextFile(dir.File("config.json")));
  ASSERT_TRUE(saved.ok()) << saved.error().Text();
  const auto text = [&](const char* key) {
    const base::json::Value* member = saved.value().Find(key);
    return member ? member->text() : std::string();
  };
  const std::string token = text("IAMToken");
  ASSERT_EQ(token.rfind("Bearer t-", 0), 0u) << token;
  // "Bearer t-" has 9 characters, so substr(9) is the tag: "Bearer t-3-4" gives "3-4", and the
  // refresh token must then be "r-3-4". The check above makes sure that the text is long enough
  // for this.
  EXPECT_EQ(text("IAMRefreshToken"), "r-" + token.substr(9));
  EXPECT_NE(saved.value().Find("OtherTool"), nullptr);
  // The folder holds one entry, the host file: no temporary or lock file is left behind by the 80
  // refreshes.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

// A host file that no longer loads when the reply comes is left as the host
// wrote it; the error says that the tokens were not saved.
TEST_F(TokenRefreshTest, ARefreshOverAFileThatNoLongerLoadsSavesNothing) {
  files_.PutFile(kHostConfigPath, kLoggedInHost);
  auto context = Context();
  ASSERT_TRUE(context->IsLoggedIn());
  transport_->On(
      "POST", "https://iam.example.com/identity/token", [&](const platform::http::Request&) {
        // The context loaded a good file before this and still has that copy in memory. Even so it
        // must not write the copy over the cut-off text that the host has put there.
        files_.PutFile(kHostConfigPath, "{\"IAMToken\": ");
        return base::Result<platform::http::Response>(
            TokenReply(R"({"access_token":"new","refresh_token":"r","token_type":"Bearer"})"));
      });
  const int writes = files_.writes();
  (void)context->RefreshIAMToken();
  EXPECT_EQ(files_.writes(), writes);
  EXPECT_EQ(files_.Content(kHostConfigPath), "{\"IAMToken\": ");
  EXPECT_EQ(errors_, std::vector<std::string>{
                         "unexpected end of JSON input (not saved: IAMToken, IAMRefreshToken)"});
}

// Files whose saves meet a system with no memory for them, as a realpath
// that cannot allocate its answer does: ENOMEM.
class FilesWithoutMemoryForSaves : public testing_support::FakeFiles {
 public:
  // Overrides the save alone; loading the seeded files works as in the fake, so the failure comes
  // only when the new values are to be written.
  base::Error SaveOver(const std::string& path, mode_t, const platform::SaveUpdate&) override {
    return platform::ErrnoError("open", path, ENOMEM);
  }
};

// A save that the system has no memory for ends the run "out of memory",
// status 1, naming the keys not saved, as the run's own memory running out
// does: not as a configuration error.
TEST_F(TokenRefreshTest, ASaveWithoutMemoryEndsTheRunOutOfMemoryNamingTheKeysNotSaved) {
  const struct {
    const char* name;
    bool refresh;  // a token refresh; else a save into the plugin's store
    const char* err;
  } cases[] = {
      {"a token refresh", true, "out of memory (not saved: IAMToken, IAMRefreshToken)\n"},
      {"the plugin store", false, "out of memory (not saved: ServiceCRN)\n"},
  };
  for (const auto& c : cases) {
    FilesWithoutMemoryForSaves files;
    files.PutFile(kHostConfigPath, kLoggedInHost);
    fake_.host.files = &files;
    fake_.err.Clear();
    if (c.refresh) {
      transport_->On(
          "POST", "https://iam.example.com/identity/token",
          TokenReply(R"({"access_token":"new","refresh_token":"r","token_type":"Bearer"})"));
    }
    auto context = Context();
    const auto save = [&] {
      if (c.refresh) {
        (void)context->RefreshIAMToken();
      } else {
        (void)context->PluginConfig().Set("ServiceCRN", base::json::Value::String("crn:v1"));
      }
    };
    // The save ends the process, so it has to run under ExitStatusOf. Status 1 sets this apart
    // from the status 2 that a plugin store gives for a file it cannot load.
    EXPECT_EQ(testing_support::ExitStatusOf(fake_.host, save), 1) << c.name;
    EXPECT_EQ(fake_.err.text(), c.err) << c.name;
    EXPECT_EQ(files.Content(kHostConfigPath), kLoggedInHost) << c.name;
    EXPECT_TRUE(errors_.empty()) << c.name;
    // files ends with this round, so the host is pointed back at the fixture's own files and keeps
    // no pointer to a dead object.
    fake_.host.files = &files_;
  }
}

// On the disk: a host file that the refreshed tokens would take past the
// 16 MiB that a load reads (another tool's keys fill it) is not saved, so
// the next run still finds the old login.
TEST_F(TokenRefreshTest, TokensThatWouldMakeTheHostFileTooLargeToReadLeaveItAsItWas) {
  testing_support::TempDir dir;
  platform::RealFileSystem disk;
  fake_.host.files = &disk;
  (void)env_.Set("VELTOCLOUD_CONFIG_HOME", dir.path());
  const std::string file = dir.File("config.json");
  // Keys and spacing are laid out as a save writes them, so a rewrite of this file adds nothing
  // but what the tokens grow by.
  const std::string head =
      "{\n  \"IAMEndpoint\": \"https://iam.example.com\",\n  \"IAMRefreshToken\": "
      "\"refresh-old\",\n  \"IAMToken\": \"Bearer old\",\n  \"OtherTool\": \"";
  const std::string tail = "\"\n}";
  // The filler brings the file to exactly kMaxFileSize, which still loads. The reply below makes
  // IAMToken grow from 10 to 1007 characters and leaves the refresh token's length as it was, so a
  // save would end up 997 bytes over the limit.
  const std::string full =
      head + std::string(platform::kMaxFileSize - head.size() - tail.size(), 'x') + tail;
  ASSERT_TRUE(testing_support::WriteTextFile(file, full));
  transport_->On("POST", "https://iam.example.com/identity/token",
                 TokenReply(R"({"access_token":")" + std::string(1000, 'a') +
                            R"(","refresh_token":"refresh-new","token_type":"Bearer"})"));
  auto context = Context();
  (void)context->RefreshIAMToken();
  ASSERT_FALSE(errors_.empty());
  EXPECT_EQ(errors_[0],
            "write " + file + ": larger than 16 MiB (not saved: IAMToken, IAMRefreshToken)");
  // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print both texts of 16 MiB.
  EXPECT_TRUE(testing_support::ReadTextFile(file) == full) << "the host file changed";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

// A reply of 200 whose tokens could not serve as the session's is a failed
// refresh: stored, it would log the user out or make every later request
// one that cannot be sent.
TEST_F(TokenRefreshTest, ARefreshWithoutUsableTokensFailsAndKeepsTheOldOnes) {
  const auto reply = [](std::string_view access, std::string_view refresh,
                        std::string_view type = "Bearer") {
    return R"({"access_token":")" + std::string(access) + R"(","refresh_token":")" +
           std::string(refresh) + R"(","token_type":")" + std::string(type) + R"("})";
  };
  const std::string large(skyrel::authentication::kMaxTokenBytes + 1, 'a');
  const struct {
    // An absent member and an empty or blank access token are refused with the same words. The
    // access token is looked at before the refresh token: {} lacks both, and the error names the
    // access token.
    std::string body;
    const char* error;
  } cases[] = {
      {"{}", "unusable token reply: the access token is empty"},
      {R"({"access_token":"new","token_type":"Bearer"})",
       "unusable token reply: the refresh token is empty"},
      {reply("", "r"), "unusable token reply: the access token is empty"},
      {reply("  ", "r"), "unusable token reply: the access token is empty"},
      {reply("a", ""), "unusable token reply: the refresh token is empty"},
      {reply(R"(a\r\nX-Evil: 1)", "r"),
       "unusable token reply: the access token holds a control character"},
      {reply(R"(a\u0000)", "r"),
       "unusable token reply: the access token holds a control character"},
      {reply(R"(a\tb)", "r"), "unusable token reply: the access token holds a control character"},
      {reply(R"(a\u007f)", "r"),
       "unusable token reply: the access token holds a control character"},
      {reply("a", R"(r\n)"), "unusable token reply: the refresh token holds a control character"},
      {reply("a", "r", R"(Bearer\r\n)"),
       "unusable token reply: the token type holds a control character"},
      {reply(large, "r"), "unusable token reply: the access token is larger than 32 KiB"},
      {reply("a", large), "unusable token reply: the refresh token is larger than 32 KiB"},
      {reply("a", "r", large), "unusable token reply: the token type is larger than 32 KiB"},
  };
  for (const auto& c : cases) {
    files_.PutFile(kHostConfigPath, kLoggedInHost);
    transport_->On("POST", "https://iam.example.com/identity/token", TokenReply(c.body));
    auto context = Context();
    const int writes = files_.writes();
    base::Result<std::string> token = context->RefreshIAMToken();
    EXPECT_EQ(token.error().Text(), c.error) << c.body.substr(0, 80);
    EXPECT_EQ(context->IAMToken(), "Bearer old");
    EXPECT_EQ(context->IAMRefreshToken(), "refresh-old");
    EXPECT_EQ(files_.writes(), writes) << c.body.substr(0, 80);
  }

  // Tokens as long as the bound are stored.
  const std::string longest(skyrel::authentication::kMaxTokenBytes, 'a');
  files_.PutFile(kHostConfigPath, kLoggedInHost);
  transport_->On("POST", "https://iam.example.com/identity/token",
                 TokenReply(reply(longest, longest)));
  auto context = Context();
  base::Result<std::string> token = context->RefreshIAMToken();
  ASSERT_TRUE(token.ok()) << token.error().Text();
  // The bound holds for the token as the reply gives it: with "Bearer " in front, the stored text
  // is 7 bytes longer than kMaxTokenBytes and is still accepted.
  EXPECT_EQ(context->IAMToken(), "Bearer " + longest);
  EXPECT_EQ(context->IAMRefreshToken(), longest);
}

// The identity service gets the host's HTTP timeout for the whole exchange,
// else the service client's 60 seconds.
TEST_F(TokenRefreshTest, TheRefreshRunsUnderTheHostsTimeout) {
  const struct {
    const char* setting;
    std::chrono::seconds timeout;
  } cases[] = {{"", std::chrono::seconds(60)}, {R"("HTTPTimeout": 7,)", std::chrono::seconds(7)}};
  for (const auto& c : cases) {
    // kLoggedInHost + 1 skips the opening brace, which is written anew ahead of the setting. The
    // setting brings its own comma, so the second row's file begins {"HTTPTimeout":
    // 7,"IAMEndpoint":.
    files_.PutFile(kHostConfigPath, std::string("{") + c.setting + (kLoggedInHost + 1));
    transport_->On("POST", "https://iam.example.com/identity/token",
                   TokenReply(R"({"access_token":"a","refresh_token":"b","token_type":"Bearer"})"));
    auto context = Context();
    // The refresh takes its starting time somewhere between before and after, so the deadline has
    // to lie between those two with the timeout added; an exact value cannot be expected.
    const auto before = platform::http::Clock::now();
    ASSERT_TRUE(context->RefreshIAMToken().ok()) << c.setting;
    const auto after = platform::http::Clock::now();
    // The last request is the one to look at, as both rows share the transport and the first row's
    // request is still listed.
    const std::optional<platform::http::Clock::time_point> deadline =
        transport_->requests().back().deadline;
    ASSERT_TRUE(deadline.has_value()) << c.setting;
    EXPECT_GE(*deadline, before + c.timeout) << c.setting;
    EXPECT_LE(*deadline, after + c.timeout) << c.setting;
  }
}

TEST_F(TokenRefreshTest, TheUserAccountTokenIsRefreshedAtTheAuthorizationEndpoint) {
  files_.PutFile(kCFPath, R"({"ConfigVersion": 3, "Target": "https://api.cf", "APIVersion": "2.0",
    "AuthorizationEndpoint": "https://login.cf", "UaaEndpoint": "https://uaa.cf",
    "AccessToken": "bearer old", "RefreshToken": "refresh-old"})");
  // The reply is registered for the authorization endpoint alone, so a request sent to UaaEndpoint
  // or to the API target would not get these tokens.
  transport_->On("POST", "https://login.cf/oauth/token",
                 TokenReply(R"({"access_token":"new","refresh_token":"refresh-new",)"
                            R"("token_type":"bearer"})"));
  auto context = Context();
  base::Result<std::string> token = context->CF().RefreshUAAToken();
  ASSERT_TRUE(token.ok()) << token.error().Text();
  EXPECT_EQ(token.value(), "bearer new");
  EXPECT_EQ(context->CF().UAAToken(), "bearer new");
  EXPECT_EQ(context->CF().UAARefreshToken(), "refresh-new");
  EXPECT_NE(files_.Content(kCFPath)->find(R"("AccessToken": "bearer new")"), std::string::npos);
  ASSERT_EQ(transport_->requests().size(), 1u);
  // Unlike the identity request, this one sends an empty scope and no response_type.
  EXPECT_EQ(transport_->requests()[0].body,
            "grant_type=refresh_token&refresh_token=refresh-old&scope=");
}

TEST_F(TokenRefreshTest, AUserAccountRefreshWithoutUsableTokensKeepsTheOldOnes) {
  constexpr char kCF[] = R"({"ConfigVersion": 3, "Target": "https://api.cf", "APIVersion": "2.0",
    "AuthorizationEndpoint": "https://login.cf", "AccessToken": "bearer old",
    "RefreshToken": "refresh-old"})";
  const struct {
    const char* body;
    const char* error;
  } cases[] = {
      {"{}", "unusable token reply: the access token is empty"},
      {R"({"access_token":"a\r\n","refresh_token":"r","token_type":"bearer"})",
       "unusable token reply: the access token holds a control character"},
  };
  // The checks on a reply hold for this service too. Each round writes the file anew and makes a
  // new context, so the old tokens it expects are those of its own load.
  for (const auto& c : cases) {
    files_.PutFile(kCFPath, kCF);
    transport_->On("POST", "https://login.cf/oauth/token", TokenReply(c.body));
    auto context = Context();
    base::Result<std::string> token = context->CF().RefreshUAAToken();
    EXPECT_EQ(token.error().Text(), c.error) << c.body;
    EXPECT_EQ(context->CF().UAAToken(), "bearer old") << c.body;
    EXPECT_EQ(context->CF().UAARefreshToken(), "refresh-old") << c.body;
  }
}

// The same refresh over the real transport, to an identity service on
// loopback named by the host file.
TEST_F(PluginContextTest, TheIAMRefreshReachesTheIdentityServiceOverHTTP) {
  const std::string reply = R"({"access_token":"new","refresh_token":"refresh-new",)"
                            R"("token_type":"Bearer"})";
  testing_support::RawHttpServer iam([&reply](const testing_support::ServiceRequest&) {
    return testing_support::RawHttpServer::Reply("HTTP/1.1 200 OK", reply,
                                                 "Content-Type: application/json\r\n");
  });
  // The address comes from the running server, so the server has to exist before the file is
  // written. The file has no IAMToken: a refresh needs the endpoint and the refresh token, and
  // adds the missing member itself.
  files_.PutFile(kHostConfigPath, R"({"IAMEndpoint": ")" + iam.Url("") +
                                      R"(", "IAMRefreshToken": "refresh-old", "OtherTool": true})");
  fake_.host.transports = testing_support::LoopbackTransports();
  auto context = Context();
  base::Result<std::string> token = context->RefreshIAMToken();
  ASSERT_TRUE(token.ok()) << token.error().Text();
  EXPECT_EQ(token.value(), "Bearer new");
  ASSERT_EQ(iam.requests().size(), 1u);
  const std::string sent = iam.requests()[0].raw;
  EXPECT_TRUE(sent.starts_with("POST /identity/token HTTP/1.1\r\n")) << sent;
  EXPECT_NE(sent.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos)
      << sent;
  EXPECT_TRUE(sent.ends_with(
      "\r\n\r\ngrant_type=refresh_token&refresh_token=refresh-old&response_type=cloud_iam"))
      << sent;
  EXPECT_EQ(files_.Content(kHostConfigPath), R"({
  "IAMEndpoint": ")" + iam.Url("") + R"(",
  "IAMRefreshToken": "refresh-new",
  "IAMToken": "Bearer new",
  "OtherTool": true
})");
}

// An identity service that takes the connection and never answers ends the
// refresh when the transport's time runs out (the host's timeout, handed
// over as the deadline above); the stored tokens stay.
TEST_F(TokenRefreshTest, ARefreshThatIsNeverAnsweredTimesOut) {
  using platform::http::TransportError;
  constexpr char kToken[] = "https://iam.example.com/identity/token";
  files_.PutFile(kHostConfigPath, kLoggedInHost);
  // The transport gives the timeout error itself, so the test does not have to wait for one. What
  // is checked is how the error is worded, with the host but not the path, and that the tokens
  // stay.
  transport_->Fail("POST", kToken,
                   TransportError::For(testing_support::MakeRequest("POST", kToken),
                                       TransportError::Kind::kTimeout, "timeout exceeded"));
  auto context = Context();
  base::Result<std::string> token = context->RefreshIAMToken();
  EXPECT_EQ(token.error().Text(), "POST request to iam.example.com failed: timeout exceeded");
  EXPECT_EQ(context->IAMToken(), "Bearer old");
  EXPECT_EQ(context->IAMRefreshToken(), "refresh-old");
}

}  // namespace
}  // namespace sdk::plugin
