/*
 * Checks how a plugin's context is set up over fake files and a fake environment: which folder it
 * uses, where it reads the host's settings, and what happens when they cannot be read or saved.
 * Building the context succeeds even with a broken configuration. The error comes out when a
 * setting is first used, as a message on the error stream and exit status 2.
 */
#include <gtest/gtest.h>

#include "sdk/plugin/plugin_config.hpp"
#include "sdk/plugin/plugin_context.hpp"
#include "support/fake_host.hpp"

namespace sdk::plugin {
namespace {

constexpr char kHostConfigFile[] = "/cfg/config.json";

class InitPluginContextTest : public ::testing::Test {
 protected:
  InitPluginContextTest() { (void)env_.Set("VELTOCLOUD_CONFIG_HOME", "/cfg"); }

  // Declared before the two references, since members are initialised in order and these bind to
  // parts of it.
  testing_support::FakeHost fake_;
  testing_support::FakeEnvironment& env_ = fake_.env;
  testing_support::FakeFiles& files_ = fake_.files;
};

TEST_F(InitPluginContextTest, TheContextStandsOnTheHostsFilesAndThePluginsFolder) {
  files_.PutFile(kHostConfigFile, R"({"Locale": "fr_FR"})");
  std::unique_ptr<PluginContext> context = InitPluginContext(fake_.host, "wexor-iaas");
  // Building the context writes nothing; the plugin's own file comes into being with the first Set
  // below.
  EXPECT_EQ(files_.writes(), 0);
  EXPECT_EQ(&context->Host(), &fake_.host);
  EXPECT_EQ(context->PluginDirectory(), "/cfg/plugins/wexor-iaas");
  EXPECT_EQ(context->Locale(), "fr_FR");
  ASSERT_FALSE(context->PluginConfig().Set("ServiceCRN", base::json::Value::String("crn")));
  EXPECT_TRUE(files_.Content("/cfg/plugins/wexor-iaas/config.json"));
}

TEST_F(InitPluginContextTest, AConfigurationErrorStopsTheRun) {
  struct Case {
    const char* content;
    bool unreadable;
    const char* message;
  };
  const Case cases[] = {
      {"{", false, "configuration error: unexpected end of JSON input\n"},
      {R"({"HTTPTimeout": 1.5})", false,
       "configuration error: json: cannot unmarshal number 1.5 into field "
       "KXConfigData.HTTPTimeout of type int64\n"},
      {"{}", true, "configuration error: open /cfg/config.json: permission denied\n"},
  };
  for (const Case& c : cases) {
    files_.PutFile(kHostConfigFile, c.content);
    if (c.unreadable) files_.FailReads(kHostConfigFile, platform::FileErrorKind::kPermission);
    fake_.err.Clear();
    // Outside the call that expects a stop, as the faulty file must not matter until Locale asks
    // for it.
    std::unique_ptr<PluginContext> context = InitPluginContext(fake_.host, "wexor-iaas");
    EXPECT_EQ(testing_support::ExitStatusOf(fake_.host, [&] { context->Locale(); }), 2)
        << "no stop for " << c.content;
    EXPECT_EQ(fake_.err.text(), c.message);
    EXPECT_EQ(fake_.out.text(), "");
    // A file that cannot be used is left as it was, not replaced by defaults.
    EXPECT_EQ(files_.Content(kHostConfigFile), c.content);
  }
}

TEST_F(InitPluginContextTest, AFailedSaveOfTheCloudFoundryFileStopsTheRun) {
  std::unique_ptr<PluginContext> context = InitPluginContext(fake_.host, "wexor-iaas");
  EXPECT_EQ(context->IAMToken(), "");
  // Set after the first read has worked, and for this one path, so the stop below comes from the
  // Cloud Foundry file and not from the host's.
  files_.FailWrites("/cfg/.cf/config.json", platform::FileErrorKind::kOther);
  EXPECT_EQ(testing_support::ExitStatusOf(fake_.host, [&] { context->CF().UserEmail(); }), 2);
  EXPECT_EQ(fake_.err.text(),
            "configuration error: open /cfg/.cf/config.json: input/output error\n");
}

}  // namespace
}  // namespace sdk::plugin
