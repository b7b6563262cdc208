#include "plugin/plugin.hpp"

#include <gtest/gtest.h>

#include "support/fake_plugin_context.hpp"
#include "support/fakes.hpp"

namespace plugin {
namespace {

class WexorIaasCliPluginTest : public ::testing::Test {
 protected:
  void TearDown() override { SetVersionText("0.1.9"); }

  // Runs `f`, which must end the process, and gives its exit status.
  template <class F>
  int ExitStatusOf(F f) {
    testing_support::ExitTrap trap;
    try {
      f();
    } catch (const testing_support::ExitCalled& exit) {
      return exit.status;
    }
    ADD_FAILURE() << "the process went on";
    return -1;
  }

  WexorIaasCliPlugin plugin_;
  testing_support::CapturedStandardStreams streams_;
};

TEST_F(WexorIaasCliPluginTest, MetadataCarriesNameVersionAndNamespace) {
  SetVersionText("0.1.9");
  const sdk::plugin::PluginMetadata m = plugin_.GetMetadata();
  EXPECT_EQ(sdk::plugin::MarshalMetadata(m).value,
            R"({"Name":"wexor-iaas","Aliases":null,"Version":{"Major":0,"Minor":1,"Build":9},)"
            R"("MinCliVersion":{"Major":0,"Minor":0,"Build":1},"Namespaces":[{"ParentName":"",)"
            R"("Name":"wx","Aliases":null,"Description":"Manage Velto Cloud Wexor Virtual Server )"
            R"(service"}],"Commands":[],"SDKVersion":{"Major":0,"Minor":0,"Build":0}})");
}

TEST_F(WexorIaasCliPluginTest, VersionTakesMajorMinorAndPatch) {
  SetVersionText("2.10.4-rc.1+b7");
  EXPECT_EQ(plugin_.GetMetadata().Version, (sdk::plugin::VersionType{2, 10, 4}));
}

TEST_F(WexorIaasCliPluginTest, VersionThatIsNotSemverStops) {
  SetVersionText("0.1");
  EXPECT_EQ(ExitStatusOf([&] { plugin_.GetMetadata(); }), 2);
  EXPECT_EQ(streams_.err.text(), "plugin version '0.1' is not a valid semver\n");
  EXPECT_EQ(streams_.out.text(), "");
}

TEST_F(WexorIaasCliPluginTest, RunFailsUntilCommandsExist) {
  testing_support::FakePluginContext context;
  EXPECT_EQ(ExitStatusOf([&] { plugin_.Run(context, {"images"}); }), 1);
  EXPECT_EQ(streams_.err.text(), "wexor-iaas: commands are not available in this build\n");
  EXPECT_EQ(streams_.out.text(), "");
}

}  // namespace
}  // namespace plugin
