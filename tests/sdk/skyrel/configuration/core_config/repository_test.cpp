/*
 * Checks the ReadWriter that NewCoreConfig returns, which answers from two JSON files under one
 * folder: the host file config.json and the Cloud Foundry file .cf/config.json. The fixture keeps
 * both in an in-memory file system; tests put JSON there, build a repository, call it, and look at
 * the values, the stored text, the number of writes or the errors passed to the callback. A file
 * is loaded on first use, and a load that finds none creates it, so a missing folder shows that
 * its file was not consulted. The last test repeats the first loads on a real disk.
 */
#include "sdk/skyrel/configuration/core_config/repository.hpp"

#include <gtest/gtest.h>

#include "support/fakes.hpp"
#include "support/real_files.hpp"
#include "support/tokens.hpp"

namespace sdk::skyrel::configuration::core_config {
namespace {

using testing_support::MakeToken;

constexpr char kHome[] = "/home/u/.skyrel";
constexpr char kRepositoryHostFile[] = "/home/u/.skyrel/config.json";
constexpr char kCFPath[] = "/home/u/.skyrel/.cf/config.json";

class RepositoryTest : public ::testing::Test {
 protected:
  // Must be set before Repo() is called, because the repository takes its folder from the
  // environment when it is constructed.
  RepositoryTest() { (void)env_.Set("VELTOCLOUD_CONFIG_HOME", kHome); }

  // Each call builds a repository with nothing loaded yet, so a test that replaces a file calls
  // Repo() again to see the new content. The handler captures this, which ties the repository's
  // use to the fixture's lifetime.
  ReadWriter Repo() {
    return NewCoreConfig(env_, files_,
                         [this](const base::Error& e) { errors_.push_back(e.Text()); });
  }
  // The members follow the version directly, so a non-empty argument has to start with a comma: `,
  // "Target": "x"` gives `{"ConfigVersion": 3, "Target": "x"}`.
  void PutCF(const std::string& members) {
    files_.PutFile(kCFPath, R"({"ConfigVersion": 3)" + members + "}");
  }
  // A missing file counts as empty text. The match is on exact characters, including the space
  // that a save writes after each colon.
  bool Has(const char* path, const std::string& text) const {
    return files_.Content(path).value_or("").find(text) != std::string::npos;
  }

  testing_support::FakeEnvironment env_;
  testing_support::FakeFiles files_;
  std::vector<std::string> errors_;
};

TEST_F(RepositoryTest, ConstructionTouchesNoFile) {
  ReadWriter repo = Repo();
  EXPECT_EQ(files_.writes(), 0);
  EXPECT_FALSE(files_.IsDirectory(kHome));
}

TEST_F(RepositoryTest, OnlyTheLocaleTouchesOnlyTheHostFile) {
  EXPECT_EQ(Repo().Locale(), "");
  EXPECT_TRUE(files_.Content(kRepositoryHostFile));
  EXPECT_FALSE(files_.IsDirectory("/home/u/.skyrel/.cf"));
}

TEST_F(RepositoryTest, LoggedInByTheHostTokenWithoutReadingTheCloudFoundryFile) {
  files_.PutFile(kRepositoryHostFile, R"({"IAMToken": "Bearer t"})");
  EXPECT_TRUE(Repo().IsLoggedIn());
  // Loading the Cloud Foundry config would have created this folder, so its absence shows that the
  // host token settled the answer.
  EXPECT_FALSE(files_.IsDirectory("/home/u/.skyrel/.cf"));
}

TEST_F(RepositoryTest, LoggedInByTheCloudFoundryTokenAlone) {
  PutCF(R"(, "AccessToken": "bearer cf")");
  EXPECT_TRUE(Repo().IsLoggedIn());
  files_.PutFile(kCFPath, R"({"ConfigVersion": 3})");
  EXPECT_FALSE(Repo().IsLoggedIn());
}

TEST_F(RepositoryTest, UserEmailFallsBackToTheCloudFoundryToken) {
  // This token decodes but has no email claim, which sends UserEmail on to the Cloud Foundry
  // token. Once the host token below carries an email it wins, although the other token still has
  // one.
  files_.PutFile(kRepositoryHostFile,
                 R"({"IAMToken": ")" + MakeToken(R"({"iam_id":"x"})") + R"("})");
  PutCF(R"(, "AccessToken": ")" + MakeToken(R"({"email":"ada@cf"})", "bearer") + R"(")");
  EXPECT_EQ(Repo().UserEmail(), "ada@cf");
  files_.PutFile(kRepositoryHostFile,
                 R"({"IAMToken": ")" + MakeToken(R"({"email":"ada@iam"})") + R"("})");
  EXPECT_EQ(Repo().UserEmail(), "ada@iam");
}

TEST_F(RepositoryTest, CloudFoundryTargetTests) {
  files_.PutFile(kRepositoryHostFile, R"({"KOVATargeted": true})");
  // A target without an APIVersion does not count as targeted, and the host's KOVATargeted flag
  // alone cannot make up for it.
  PutCF(R"(, "Target": "https://api.cf")");
  ReadWriter without = Repo();
  EXPECT_FALSE(without.HasTargetedCF());
  EXPECT_FALSE(without.HasTargetedKOVA());
  EXPECT_FALSE(without.HasTargetedPublicCF());
  // With a complete Cloud Foundry target, the host's flag alone decides which of the two kinds it
  // is: true gives KOVA, false gives public.
  for (bool kova : {true, false}) {
    files_.PutFile(kRepositoryHostFile, kova ? R"({"KOVATargeted": true})" : "{}");
    PutCF(R"(, "Target": "https://api.cf", "APIVersion": "2.0")");
    ReadWriter repo = Repo();
    EXPECT_TRUE(repo.HasTargetedCF());
    EXPECT_EQ(repo.HasTargetedKOVA(), kova);
    EXPECT_EQ(repo.HasTargetedPublicCF(), !kova);
  }
}

TEST_F(RepositoryTest, SharedPreferencesGoToBothFiles) {
  ReadWriter repo = Repo();
  repo.SetLocale("de_DE");
  repo.SetTrace("/tmp/trace");
  repo.SetColorEnabled("false");
  repo.SetSSLDisabled(true);
  // One call per preference has to reach both files. ColorEnabled is stored as a string,
  // SSLDisabled as a JSON boolean.
  for (const char* path : {kRepositoryHostFile, kCFPath}) {
    EXPECT_TRUE(Has(path, R"("Locale": "de_DE")")) << path;
    EXPECT_TRUE(Has(path, R"("Trace": "/tmp/trace")")) << path;
    EXPECT_TRUE(Has(path, R"("ColorEnabled": "false")")) << path;
    EXPECT_TRUE(Has(path, R"("SSLDisabled": true)")) << path;
  }
  EXPECT_EQ(repo.Locale(), "de_DE");
}

TEST_F(RepositoryTest, TheSecondFileIsWrittenEvenWhenTheFirstSaveFails) {
  ReadWriter repo = Repo();
  // Loads and creates the host file while writes still work, so the creating save cannot add an
  // error to the one expected from SetLocale.
  repo.Locale();
  files_.FailWrites(kRepositoryHostFile, platform::FileErrorKind::kPermission);
  repo.SetLocale("fr_FR");
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_TRUE(Has(kCFPath, R"("Locale": "fr_FR")"));
}

TEST_F(RepositoryTest, ClearSessionClearsBothSessions) {
  files_.PutFile(kRepositoryHostFile, R"({"IAMToken": "Bearer t", "APIEndpoint": "https://api"})");
  PutCF(R"(, "AccessToken": "bearer cf", "Target": "https://api.cf")");
  ReadWriter repo = Repo();
  repo.ClearSession();
  // Either token is enough to be logged in, so false here means that both are gone. The endpoints
  // stay.
  EXPECT_FALSE(repo.IsLoggedIn());
  EXPECT_EQ(repo.APIEndpoint(), "https://api");
  EXPECT_EQ(repo.CFConfig()->APIEndpoint(), "https://api.cf");
}

TEST_F(RepositoryTest, UnsetAPIClearsBothTargets) {
  files_.PutFile(kRepositoryHostFile, R"({"APIEndpoint": "https://api", "Region": "us-east",
    "RegionID": "r1", "ConsoleEndpoint": "https://console", "IAMEndpoint": "https://iam",
    "CloudName": "velto", "CloudType": "public", "KOVATargeted": true, "KOVAEnvID": "env",
    "IAMToken": "Bearer t", "IAMRefreshToken": "r", "Account": {"GUID": "acc"},
    "ResourceGroup": {"GUID": "rg", "Name": "default"}})");
  PutCF(R"(, "Target": "https://api.cf", "APIVersion": "2.0", "AccessToken": "bearer cf")");
  ReadWriter repo = Repo();
  // Both files are loaded before the count is taken, so saves made by loading do not mix with
  // those of UnsetAPI.
  repo.Locale();
  repo.CFConfig()->UAAToken();
  const int writes = files_.writes();
  repo.UnsetAPI();
  EXPECT_EQ(files_.writes(), writes + 6);
  EXPECT_EQ(repo.APIEndpoint(), "");
  EXPECT_EQ(repo.CurrentRegion(), models::Region());
  EXPECT_EQ(repo.ConsoleEndpoint(), "");
  EXPECT_EQ(repo.IAMEndpoint(), "");
  EXPECT_EQ(repo.CloudName(), "");
  EXPECT_EQ(repo.CloudType(), "");
  // The qualified call reads the host's own flag. The repository's HasTargetedKOVA would be false
  // anyway without a Cloud Foundry target and would hide a flag left set.
  EXPECT_FALSE(repo.kxConfig::HasTargetedKOVA());
  EXPECT_EQ(repo.KOVAEnvID(), "");
  // Only the targets go: tokens, account and resource group survive in the host file, and so does
  // the Cloud Foundry token.
  EXPECT_EQ(repo.IAMToken(), "Bearer t");
  EXPECT_EQ(repo.IAMRefreshToken(), "r");
  EXPECT_EQ(repo.CurrentAccount().GUID, "acc");
  EXPECT_TRUE(repo.HasTargetedResourceGroup());
  EXPECT_FALSE(repo.HasTargetedCF());
  EXPECT_EQ(repo.CFConfig()->UAAToken(), "bearer cf");
}

TEST_F(RepositoryTest, TheCloudFoundryViewClearsTheHostsDedicatedTarget) {
  files_.PutFile(kRepositoryHostFile, R"({"KOVATargeted": true, "KOVAEnvID": "env"})");
  PutCF(R"(, "Target": "https://api.cf", "APIVersion": "2.0")");
  ReadWriter repo = Repo();
  // Called on the Cloud Foundry view, yet it must also clear the KOVA fields, which are kept in
  // the host file.
  repo.CFConfig()->UnsetAPI();
  EXPECT_EQ(repo.KOVAEnvID(), "");
  EXPECT_FALSE(repo.kxConfig::HasTargetedKOVA());
}

TEST_F(RepositoryTest, ErrorsGoToTheHandlerOrAreIgnored) {
  files_.PutFile(kRepositoryHostFile, R"({"Locale": "de_DE"})");
  // An unreadable file is not a missing one: the getter returns an empty value and reports the
  // error, and the content must not be replaced by a newly created file.
  files_.FailReads(kRepositoryHostFile, platform::FileErrorKind::kPermission);
  EXPECT_EQ(Repo().Locale(), "");
  EXPECT_EQ(errors_, std::vector<std::string>{"open " + std::string(kRepositoryHostFile) +
                                              ": permission denied"});
  ReadWriter ignoring = NewCoreConfig(env_, files_, [](const base::Error&) {});
  EXPECT_EQ(ignoring.Locale(), "");
  // Still the one error from the first repository; the second has a handler that drops its own.
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_EQ(files_.Content(kRepositoryHostFile), R"({"Locale": "de_DE"})");
}

TEST_F(RepositoryTest, TheFolderIsFixedAtConstruction) {
  ReadWriter repo = Repo();
  (void)env_.Set("VELTOCLOUD_CONFIG_HOME", "/elsewhere");
  // This is the first use of the files and comes after the variable changed, so the paths must
  // have been settled at construction.
  repo.SetLocale("it_IT");
  EXPECT_TRUE(Has(kRepositoryHostFile, R"("Locale": "it_IT")"));
  EXPECT_TRUE(Has(kCFPath, R"("Locale": "it_IT")"));
  EXPECT_FALSE(files_.IsDirectory("/elsewhere"));
}

TEST_F(RepositoryTest, CopiesShareTheStores) {
  ReadWriter repo = Repo();
  ReadWriter copy = repo;
  copy.SetIAMToken("Bearer shared");
  EXPECT_EQ(repo.IAMToken(), "Bearer shared");
  EXPECT_EQ(files_.writes(), 1 + 1);  // the creating save and the token save
}

// On real files: the modes that the first loads give.
TEST(RepositoryOnDiskTest, CreatedFilesAndFoldersAreTheOwnersOnly) {
  testing_support::TempDir dir;
  const std::string& root = dir.path();
  testing_support::FakeEnvironment env;
  (void)env.Set("VELTOCLOUD_CONFIG_HOME", root + "/cfg");
  platform::RealFileSystem files;
  // A failed load or save fails the test with its own text, instead of showing up only as a wrong
  // mode below.
  ReadWriter repo = NewCoreConfig(env, files, [](const base::Error& e) { FAIL() << e.Text(); });
  repo.Locale();
  // The value is not needed; the call makes the Cloud Foundry config load, which creates the .cf
  // folder and its file.
  repo.CFConfig()->APIEndpoint();
  EXPECT_EQ(testing_support::FileMode(root + "/cfg"), 0700u);
  EXPECT_EQ(testing_support::FileMode(root + "/cfg/config.json"), 0600u);
  EXPECT_EQ(testing_support::FileMode(root + "/cfg/.cf"), 0700u);
  EXPECT_EQ(testing_support::FileMode(root + "/cfg/.cf/config.json"), 0600u);
}

}  // namespace
}  // namespace sdk::skyrel::configuration::core_config
