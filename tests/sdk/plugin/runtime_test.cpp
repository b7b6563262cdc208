/*
 * Drives the plugin runtime from argument list to exit status, with fake streams in place of real
 * ones. A recording plugin notes what it is handed, and a context factory notes the name and host
 * it is called with, so each test calls the start function and then compares the two records. The
 * lone request for metadata must print JSON and go no further; other argument lists must make a
 * context, set the framework's language and then run the plugin. The translation function outlives
 * a single run, so the fixture puts it back after each test.
 */
#include "sdk/plugin/runtime.hpp"

#include <gtest/gtest.h>

#include "sdk/i18n/i18n.hpp"
#include "sdk/i18n/translate.hpp"
#include "support/fake_host.hpp"
#include "support/fake_plugin_context.hpp"

namespace sdk::plugin {
namespace {

// A plugin that records how the runtime drives it.
class RecordingPlugin : public Plugin {
 public:
  PluginMetadata metadata{.Name = "sample", .Version = {1, 0, 0}};
  int metadata_calls = 0;
  std::optional<std::vector<std::string>> run_args;
  PluginContext* run_context = nullptr;
  // Captured during Run because the translation must already be switched by then; reading it
  // afterwards would not show the order.
  std::string failed_word;  // SDKTranslate("FAILED") inside Run
  int run_status = 0;
  std::optional<std::string> locale;  // the plugin's own Locale; the default's when absent
  // Kept for its address only, to show that Locale is asked about the same context that Run
  // receives.
  const PluginContext* locale_context = nullptr;

  PluginMetadata GetMetadata() override {
    ++metadata_calls;
    return metadata;
  }
  int Run(PluginContext& context, const std::vector<std::string>& args) override {
    run_args = args;
    run_context = &context;
    failed_word = i18n::SDKTranslate("FAILED");
    return run_status;
  }
  std::string Locale(const PluginContext& context) override {
    locale_context = &context;
    // Without a locale of its own the plugin defers to the base class, so tests that leave the
    // member empty exercise the default choice.
    return locale ? *locale : Plugin::Locale(context);
  }
};

class StartWithArgsTest : public ::testing::Test {
 protected:
  // Loads the translations once for the suite, before the first test runs a plugin that
  // translates.
  static void SetUpTestSuite() { i18n::Init(); }
  // A run replaces the translation function that SDKTranslate uses everywhere, so without this
  // reset the language of one test would leak into the next.
  void TearDown() override { i18n::SetSDKTranslate(i18n::Tfunc({"en_US"})); }

  // Runs the plugin with a factory that stands in for the real context maker. The lambda reads
  // locale_ when it is called, so a test must set locale_ before calling Start.
  int Start(const std::vector<std::string>& args) {
    return StartWithArgs(plugin_, host_, args,
                         [this](const platform::Host& host, std::string_view name) {
                           made_for_.emplace_back(name);
                           made_on_ = &host;
                           auto context = std::make_unique<testing_support::FakePluginContext>();
                           context->locale = locale_;
                           // Ownership leaves with the return, so made_ is a bare address to
                           // compare after Start, not an object to read.
                           made_ = context.get();
                           return context;
                         });
  }

  RecordingPlugin plugin_;
  std::string locale_;
  std::vector<std::string> made_for_;
  PluginContext* made_ = nullptr;
  const platform::Host* made_on_ = nullptr;
  testing_support::FakeHost streams_;
  // Refers into streams_ and is therefore declared after it, since members are initialised in
  // declaration order.
  const platform::Host& host_ = streams_.host;
};

TEST_F(StartWithArgsTest, SendMetadataWritesTheMetadataWithTheFrameworkVersionAndNothingElse) {
  // A version set by the plugin itself must not survive: the runtime puts its own 0.2.0 in place
  // of 9.9.9.
  plugin_.metadata.SDKVersion = {9, 9, 9};
  plugin_.metadata.Namespaces = std::vector<Namespace>{{.Name = "ns", .Description = "a < b & c"}};
  EXPECT_EQ(Start({"SendMetadata"}), 0);

  PluginMetadata expected = plugin_.metadata;
  expected.SDKVersion = {0, 2, 0};
  // Comparing the whole stream also rules out a trailing newline or any other extra output.
  EXPECT_EQ(streams_.out.text(), MarshalMetadata(expected).value());
  EXPECT_NE(streams_.out.text().find(R"("SDKVersion":{"Major":0,"Minor":2,"Build":0}})"),
            std::string::npos);
  EXPECT_NE(streams_.out.text().find(R"("Description":"a \u003c b \u0026 c")"), std::string::npos);
  EXPECT_EQ(streams_.err.text(), "");
  EXPECT_EQ(plugin_.metadata_calls, 1);
  EXPECT_TRUE(made_for_.empty()) << "no context on the metadata path";
  EXPECT_FALSE(plugin_.run_args);
}

TEST_F(StartWithArgsTest, EveryOtherArgumentListRunsThePluginWithItUnchanged) {
  // Only the single argument "SendMetadata", spelled exactly so, asks for metadata. A change of
  // case, a second argument, a trailing blank or an empty list each lead to Run.
  const std::vector<std::vector<std::string>> cases = {
      {"sendmetadata"},     {"SENDMETADATA"}, {"SendMetadata", "x"}, {"SendMetadata "}, {},
      {"images", "--json"},
  };
  for (const auto& args : cases) {
    RecordingPlugin fresh;
    // Assigning a fresh plugin clears the counters and recorded values, so the count of one below
    // holds for each case and not for the loop as a whole.
    plugin_ = fresh;
    made_for_.clear();
    // Gives 3, 4 or 5 for lists of zero, one or two arguments, so a runtime that returned a plain
    // 0 would be caught.
    plugin_.run_status = static_cast<int>(args.size()) + 3;
    EXPECT_EQ(Start(args), plugin_.run_status) << "the plugin's status comes back";
    ASSERT_TRUE(plugin_.run_args) << testing::PrintToString(args);
    EXPECT_EQ(*plugin_.run_args, args);
    EXPECT_EQ(plugin_.run_context, made_);
    EXPECT_EQ(made_for_, std::vector<std::string>{"sample"});
    EXPECT_EQ(made_on_, &host_) << "the context stands on the host it was given";
    // The run path also reads the metadata, once, which is where the name given to the factory
    // comes from.
    EXPECT_EQ(plugin_.metadata_calls, 1);
  }
  EXPECT_EQ(streams_.out.text(), "");
}

TEST_F(StartWithArgsTest, RunPathSwitchesSDKTranslateToTheContextLocale) {
  const struct {
    const char* locale;
    // The locale "ja_JA" still finds the Japanese word, while an empty or unsupported locale gives
    // English. The empty one follows Japanese, so its result also shows that the earlier language
    // does not linger.
    const char* failed;
  } cases[] = {{"fr_FR", "ÉCHEC"}, {"ja_JA", "失敗"}, {"", "FAILED"}, {"nl_NL", "FAILED"}};
  for (const auto& c : cases) {
    locale_ = c.locale;
    Start({"images"});
    EXPECT_EQ(plugin_.failed_word, c.failed) << c.locale;
  }
}

// A plugin with catalogues of its own decides the framework's locale.
TEST_F(StartWithArgsTest, RunPathSwitchesSDKTranslateToThePluginsLocale) {
  // The context and the plugin disagree on purpose: French would mean that the plugin's answer was
  // passed over.
  locale_ = "fr_FR";
  plugin_.locale = "de_DE";
  Start({"images"});
  EXPECT_EQ(plugin_.failed_word, "FEHLGESCHLAGEN");
  EXPECT_EQ(plugin_.locale_context, made_);
}

// A write that fails changes neither the status nor the error stream, and the runtime does not
// fall back to running the plugin.
TEST_F(StartWithArgsTest, FailedMetadataWriteIsIgnored) {
  streams_.out.FailWrites();
  EXPECT_EQ(Start({"SendMetadata"}), 0);
  EXPECT_EQ(streams_.err.text(), "");
  EXPECT_FALSE(plugin_.run_args);
}

TEST(StartTest, PassesTheArgumentsAfterTheProgramName) {
  testing_support::FakeHost streams;
  RecordingPlugin plugin;
  std::string program = "wexor-iaas", request = "SendMetadata";
  // The pointers refer to the two strings above, which must outlive the call. The count of 2
  // leaves out the closing null, and skipping the program name leaves just the metadata request.
  char* argv[] = {program.data(), request.data(), nullptr};
  EXPECT_EQ(sdk::plugin::Start(plugin, streams.host, 2, argv), 0);
  EXPECT_EQ(streams.out.text(), MarshalMetadata([&] {
                                  PluginMetadata m = plugin.metadata;
                                  m.SDKVersion = {0, 2, 0};
                                  return m;
                                }())
                                    .value());
}

TEST(ConfigurationErrorHandlerTest, StopsWithTheErrorText) {
  testing_support::FakeHost streams;
  // The handler is given no host and ends the program, so the helper runs it against the fake host
  // and hands back the exit status, here 2.
  EXPECT_EQ(testing_support::ExitStatusOf(streams.host,
                                          [] {
                                            ConfigurationErrorHandler(base::Error::New(
                                                "open /h/.skyrel/config.json: permission denied"));
                                          }),
            2);
  EXPECT_EQ(streams.err.text(),
            "configuration error: open /h/.skyrel/config.json: permission denied\n");
  EXPECT_EQ(streams.out.text(), "");
}

}  // namespace
}  // namespace sdk::plugin
