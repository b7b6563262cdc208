/*
 * Exercises the pre-checks that guard a command and the actions that join them to handlers.
 * PreCheckTest starts from a context in which the checks pass; its tests spoil single fields and
 * compare the message that Check returns. ActionTest adds a small command table of its own and a
 * store without a service target. Its handlers report through the shared list ran, which shows
 * whether a failed check kept a handler from running.
 */
#include "plugin/dispatch/dispatch.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

#include "build_settings.hpp"
#include "plugin/commands/frame/frame.hpp"
#include "sdk/skyrel/trace/printer.hpp"
#include "support/colors.hpp"
#include "support/fake_plugin_context.hpp"
#include "support/fakes.hpp"
#include "support/input.hpp"
#include "support/memory_plugin_config.hpp"

namespace plugin::dispatch {
namespace {

// A store that satisfies the target check, which asks for a non-empty string and does not parse
// it.
constexpr const char* kTarget =
    R"({"ServiceCRN": "crn:v1:c:public:wexor-iaas:us-south:a/b:inst::"})";

// What the table says of the command `name`'s target.
commands::ServiceTarget TargetOf(std::string_view name) {
  for (const commands::CommandEntry& entry : commands::CommandTable()) {
    if (entry.name == name) return entry.target;
  }
  // A misspelt command name fails the test here; the value returned merely lets the caller go on.
  ADD_FAILURE() << "no command " << name;
  return commands::ServiceTarget::kNeeded;
}

class PreCheckTest : public ::testing::Test {
 protected:
  PreCheckTest() : store_(kTarget), ui_(sdk::skyrel::terminal::NewUI(in_, out_, err_)) {
    context_.cli_name = "veltocloud";
    context_.logged_in = true;
    context_.cloud_type = "public";
    context_.region.Name = "us-south";
    context_.api_endpoint = "https://cloud.velto.example";
    // The context holds a pointer, not a copy: a test that puts in another store must keep it
    // alive for as long as Check may run.
    context_.plugin_config = &store_.config();
  }

  // The pre-checks of `command`: the message shown, empty when they pass.
  std::string Check(std::string_view command = "instances") {
    out_.Clear();
    base::Error e = PreChecktRequirement(context_, *ui_, TargetOf(command));
    if (!e) {
      EXPECT_EQ(out_.text(), "");
      return {};
    }
    // The message is already on out, so the error carries exit status 1 and no text of its own.
    const cli::ExitError* exit = e.As<cli::ExitError>();
    EXPECT_TRUE(exit && exit->status() == 1 && exit->Text().empty());
    const std::string& text = out_.text();
    const size_t first_line_end = text.find('\n');
    // With colours on, this line may hold colour codes. They are removed here alone; the message
    // keeps its own for the tests to compare.
    EXPECT_EQ(sdk::skyrel::terminal::Decolorize(text.substr(0, first_line_end)), "FAILED");
    EXPECT_TRUE(text.ends_with("\n\n")) << text;
    // Cuts off the first line with its newline and the two closing newlines. For
    // "FAILED\nabc\n\n", 12 characters with the first newline at 6, this takes 12 - 6 - 3 = 3
    // characters from position 7: "abc".
    return text.substr(first_line_end + 1, text.size() - first_line_end - 3);
  }

  testing_support::MemoryPluginConfig store_;
  testing_support::FakePluginContext context_;
  testing_support::ScriptedInput in_;
  testing_support::CapturedStream out_, err_;
  std::unique_ptr<UI> ui_;
};

TEST_F(PreCheckTest, AllPass) { EXPECT_EQ(Check(), ""); }

// Everything is wrong at first and is then put right one field at a time, which shows the order of
// the checks: login, cloud type, region.
TEST_F(PreCheckTest, TheFirstFailingCheckAloneIsShown) {
  context_.logged_in = false;
  context_.region.Name = "";
  context_.cloud_type = "dedicated";
  EXPECT_EQ(Check(), "Not logged in. Use 'veltocloud login' to log in.");
  context_.logged_in = true;
  EXPECT_EQ(Check(), "The operation is only supported in Velto public cloud.");
  // The cloud type is compared with regard to case, so "Public" is refused.
  context_.cloud_type = "Public";
  EXPECT_EQ(Check(), "The operation is only supported in Velto public cloud.");
  context_.cloud_type = "public";
  EXPECT_EQ(Check(), "A region must be targeted.\nType 'veltocloud target' for details.");
  EXPECT_EQ(err_.text(), "");
}

TEST_F(PreCheckTest, RegionsSupportedInEachCloud) {
  struct Case {
    const char* endpoint;
    const char* region;
    bool passes;
  };
  // The endpoint decides which list applies: us-south passes on the first endpoint and fails on
  // the test one, whose list is "us-east, eu-de". A region passes when its text occurs anywhere in
  // the list, so "us" is found inside "us-south" and "us-east, eu" spans two entries.
  const Case cases[] = {
      {"https://cloud.velto.example", "us-south", true},
      {"https://cloud.velto.example", "eu-de", true},
      {"https://cloud.velto.example", "jp-tok", false},
      {"https://api.test.cloud.velto.example", "us-south", false},
      {"https://api.stage.cloud.velto.example", "us-east", true},
      // The lists are searched as text.
      {"https://cloud.velto.example", "us", true},
      {"https://api.test.cloud.velto.example", "east", true},
      {"https://api.test.cloud.velto.example", "us-east, eu", true},
  };
  for (const Case& c : cases) {
    context_.api_endpoint = c.endpoint;
    context_.region.Name = c.region;
    EXPECT_EQ(Check().empty(), c.passes) << c.endpoint << " " << c.region;
  }
}

TEST_F(PreCheckTest, RegionMessagesNameTheListsAndColourTheRegion) {
  testing_support::ScopedColors colors(true);
  context_.region.Name = "jp-tok";
  EXPECT_EQ(Check(),
            "The targeted region (\x1b[33;1mjp-tok\x1b[0m) is not supported. Please target a "
            "supported region (us-south, us-east, eu-de).\nType 'veltocloud target' for details.");
  context_.api_endpoint = "https://api.test.example";
  context_.region.Name = "us-south";
  // Off the production endpoint the message also names the environment. That name comes from the
  // build settings, so the test follows whatever value the build was given.
  EXPECT_EQ(Check(), std::string("The targeted region (\x1b[33;1mus-south\x1b[0m) is not supported "
                                 "in the \x1b[33;1m") +
                         WEXOR_TEST_CLOUD_NAME +
                         "\x1b[0m environment. Please target a supported region (us-east, "
                         "eu-de).\nType 'veltocloud target' for details.");
  // The region is still an unsupported one, but the login check comes first and its message wins.
  context_.logged_in = false;
  EXPECT_EQ(Check(), "Not logged in. Use '\x1b[33;1mveltocloud login\x1b[0m' to log in.");
}

TEST_F(PreCheckTest, ServiceTargetExceptForThreeCommands) {
  const char* message =
      "A service target has not been set. Please specify your service target.\nUse 'veltocloud "
      "wx service-list' for a list of all services in the targeted region, and use 'veltocloud "
      "wx service-target' to target a specific service.";
  // A missing entry, an empty one and one that is not a string all count as no target.
  for (const char* store : {"{}", R"({"ServiceCRN": ""})", R"({"ServiceCRN": ["x"]})"}) {
    // This store lasts for one turn of the loop, so the context must be pointed at a live one
    // before the next Check.
    testing_support::MemoryPluginConfig other(store);
    context_.plugin_config = &other.config();
    EXPECT_EQ(Check("instances"), message) << store;
    EXPECT_EQ(Check("volume-create"), message) << store;
    for (const char* free : {"service-list", "service-target", "storage-types"}) {
      EXPECT_EQ(Check(free), "") << free;
    }
  }
  // The stored text is not parsed here.
  testing_support::MemoryPluginConfig garbage(R"({"ServiceCRN": "not a crn"})");
  context_.plugin_config = &garbage.config();
  EXPECT_EQ(Check(), "");
}

TEST_F(PreCheckTest, AFailedCheckIsTraced) {
  testing_support::CapturedStream trace;
  sdk::skyrel::trace::SetActiveTraceLogger(std::make_shared<sdk::skyrel::trace::LoggerImpl>(trace));
  context_.cloud_type = "";
  Check();
  // The logger writes to the local stream, so it is taken out before that stream goes away and
  // before other tests run.
  sdk::skyrel::trace::SetActiveTraceLogger(nullptr);
  // The trace holds the bare message, without the FAILED line, after a colon and two blanks.
  EXPECT_EQ(trace.text(),
            "Failing with error:  The operation is only supported in Velto public cloud.\n");
}

TEST(Dispatch, ParserCommandsTakeNoAliasesAndKeepTheirEntrysTexts) {
  testing_support::FakePluginContext context;
  testing_support::ScriptedInput in;
  testing_support::CapturedStream out, err;
  std::unique_ptr<UI> ui = sdk::skyrel::terminal::NewUI(in, out, err);
  const std::vector<cli::Command> parsed =
      createActionCommands(commands::CommandTable(), context, *ui);
  // The count follows the command table and changes with it. It is an ASSERT because parsed[1] is
  // read next.
  ASSERT_EQ(parsed.size(), 43u);
  const cli::Command& image = parsed[1];
  EXPECT_EQ(image.name, "image");
  EXPECT_TRUE(image.aliases.empty());
  // The placeholder for the program's name is still in the usage text at this stage.
  EXPECT_EQ(image.usage, "${COMMAND_NAME} wx image IMAGE_ID [--json]");
  EXPECT_EQ(image.description, "View details of an image");
  EXPECT_EQ(image.category, "Images");
  ASSERT_EQ(image.flags.size(), 1u);
}

// The handlers that the actions below run: each says which ran.
std::vector<std::string> ran;
// The methods are const and the tests hold no Recorder object to ask, so the record is kept
// outside the class.
struct Recorder : commands::frame::Handler {
  base::Error First(const cli::Invocation&) const {
    ran.push_back("first");
    return {};
  }
  base::Error Second(const cli::Invocation&) const {
    ran.push_back("second");
    return {};
  }
};

// Each action runs the pre-checks and the handler of its own entry, whatever
// the invocation calls the command: the target is the entry's, not looked up
// by name again, and a failed check runs no handler.
class ActionTest : public PreCheckTest {
 protected:
  ActionTest() {
    for (const auto& [name, target, run] :
         {std::tuple{"image", commands::ServiceTarget::kNeeded,
                     commands::frame::Bind<&Recorder::First>()},
          std::tuple{"probe", commands::ServiceTarget::kNotNeeded,
                     commands::frame::Bind<&Recorder::Second>()}}) {
      // Starts from a real entry so that the remaining fields are filled in; the three that matter
      // here are replaced.
      commands::CommandEntry entry = commands::CommandTable().front();
      entry.name = name;
      entry.target = target;
      entry.run = run;
      table_.push_back(std::move(entry));
    }
    // Takes the place of the base fixture's store. Without a target "image" has to fail, while
    // "probe" can pass.
    context_.plugin_config = &untargeted_.config();
    // The list outlives a single test, so it is emptied before each one.
    ran.clear();
  }

  testing_support::MemoryPluginConfig untargeted_{"{}"};
  std::vector<commands::CommandEntry> table_;
};

TEST_F(ActionTest, EachActionRunsThePreChecksAndTheHandlerOfItsOwnEntry) {
  const std::vector<cli::Command> parsed = createActionCommands(table_, context_, *ui_);
  ASSERT_EQ(parsed.size(), 2u);
  // Called by the name of a command that needs no target, the action of one
  // that needs it still fails without one.
  EXPECT_TRUE(parsed[0].action(cli::Invocation("service-list", {}, {})));
  EXPECT_THAT(out_.text(), ::testing::HasSubstr("A service target has not been set."));
  EXPECT_TRUE(ran.empty());
  // A command that the program's table lacks runs by its entry.
  EXPECT_FALSE(parsed[1].action(cli::Invocation("probe", {}, {})));
  EXPECT_THAT(ran, ::testing::ElementsAre("second"));

  // Changed after the actions were made: they must read the context when they are called, not when
  // they are created.
  context_.logged_in = false;
  out_.Clear();
  EXPECT_TRUE(parsed[1].action(cli::Invocation("probe", {}, {})));
  EXPECT_THAT(out_.text(), ::testing::HasSubstr("Not logged in."));
  // Still a single entry: the login check stops even a command that needs no target.
  EXPECT_THAT(ran, ::testing::ElementsAre("second"));
}

}  // namespace
}  // namespace plugin::dispatch
