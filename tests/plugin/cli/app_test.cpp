/*
 * Runs whole command lines through an App with three small commands and checks the exit status,
 * the two captured streams and the invocation that an action received. The fixture's constructor
 * fills in the App, and every command's action is Record, which stores the invocation and answers
 * with result_. A test that wants a failing action sets result_ first, then calls Run and reads
 * returned_, invoked_ and streams_. The streams and invoked_ carry over from one run to the next
 * within a test, so a loop clears the stream it compares.
 */
#include "plugin/cli/app.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "support/fakes.hpp"

namespace plugin::cli {
namespace {

// The application's two streams.
struct Streams {
  testing_support::CapturedStream out;
  testing_support::CapturedStream err;
};

class AppTest : public ::testing::Test {
 protected:
  AppTest() {
    // The App keeps pointers to these streams. streams_ is declared before app_ and is therefore
    // destroyed after it.
    app_.out = &streams_.out;
    app_.err = &streams_.err;
    // name shows in the NAME block and the version line, help_name in the usage line of the
    // application's help.
    app_.name = "tool app";
    app_.help_name = "tool";
    app_.version = "1.2.3";
    // The help text puts Greek before Letters although alpha comes first here, and keeps
    // gamma-create before beta as in this table.
    app_.commands = {
        {.name = "alpha",
         .usage = "tool alpha NAME [--json]",
         .description = "Do alpha",
         .category = "Letters",
         .flags = {{FlagKind::kBool, "json", "Format output in JSON"},
                   {FlagKind::kNumber, "memory", "Amount of memory"}},
         .action = [this](const Invocation& inv) { return Record(inv); }},
        {.name = "gamma-create",
         .usage = "tool gamma-create NAME",
         .description = "Create gamma",
         .category = "Greek",
         .flags = {{FlagKind::kString, "image", "Image"},
                   {FlagKind::kNumber, "memory", "Amount of memory"}},
         .action = [this](const Invocation& inv) { return Record(inv); }},
        {.name = "beta",
         .usage = "tool beta",
         .description = "Do beta",
         .category = "Greek",
         .action = [this](const Invocation& inv) { return Record(inv); }},
    };
  }

  // Keeps a copy of the invocation for the test to inspect. result_ is no error unless a test sets
  // it, so an action succeeds by default.
  base::Error Record(const Invocation& inv) {
    invoked_ = inv;
    return result_;
  }

  // Runs the command line; the exit status it ends with.
  int Run(std::vector<std::string> args) {
    // Tests leave the program name out, so Run({}) stands for the command line "tool" alone.
    args.insert(args.begin(), "tool");
    const Outcome outcome = app_.Run(args);
    // Holds usage errors only; an action's error shows in the status and on the error stream
    // instead.
    returned_ = outcome.usage_error;
    return outcome.status;
  }

  Streams streams_;
  App app_;
  base::Error result_;
  base::Error returned_;
  // Empty until an action runs and not reset by Run, so if it is still empty after several runs,
  // none of them reached an action.
  std::optional<Invocation> invoked_;
};

// The descriptions start two columns after the widest flag cell: "--memory value" has 14
// characters, so the 6 of "--json" are followed by 10 spaces.
constexpr const char* kAlphaHelp =
    "NAME:\nalpha - Do alpha\n\nUSAGE:\ntool alpha NAME [--json]\n\nOPTIONS:\n"
    "   --json          Format output in JSON\n"
    "   --memory value  Amount of memory (default: 0)\n\n";

// Each category aligns on its own: 12 characters of gamma-create plus two under Greek, 5 of alpha
// plus two under Letters. The second cell is the command's usage, not its description.
constexpr const char* kAppHelp =
    "NAME:\n"
    "   tool app - A new cli application\n"
    "\n"
    "USAGE:\n"
    "   tool [global options] command [command options] [arguments...]\n"
    "\n"
    "VERSION:\n"
    "   1.2.3\n"
    "\n"
    "COMMANDS:\n"
    "   help, h  Shows a list of commands or help for one command\n"
    "\n"
    "   Greek:\n"
    "     gamma-create  tool gamma-create NAME\n"
    "     beta          tool beta\n"
    "\n"
    "   Letters:\n"
    "     alpha  tool alpha NAME [--json]\n"
    "\n"
    "GLOBAL OPTIONS:\n"
    "   --help, -h     show help\n"
    "   --version, -v  print the version\n";

// Parsing stops at the first argument that is no flag, so NAME would hide the flags behind it;
// they are moved in front of it first, which leaves NAME as the only argument.
TEST_F(AppTest, RunsTheActionWithReorderedArguments) {
  EXPECT_EQ(Run({"alpha", "NAME", "--json", "--memory", "2"}), 0);
  ASSERT_TRUE(invoked_);
  EXPECT_EQ(invoked_->CommandName(), "alpha");
  EXPECT_THAT(invoked_->Args(), ::testing::ElementsAre("NAME"));
  EXPECT_TRUE(invoked_->Value(SwitchFlag{"json"}));
  EXPECT_EQ(invoked_->Value(NumberFlag{"memory"}), 2);
  EXPECT_FALSE(invoked_->IsSet("help"));
  EXPECT_FALSE(returned_);
  EXPECT_EQ(streams_.out.text() + streams_.err.text(), "");
}

// The first flag already leads here, so reordering moves nothing. Parsing stops at NAME, and
// "--memory", "2" stay plain arguments while the flag itself reads 0.
TEST_F(AppTest, AnArgumentBetweenFlagsEndsTheFlags) {
  EXPECT_EQ(Run({"gamma-create", "--image", "X", "NAME", "--memory", "2"}), 0);
  ASSERT_TRUE(invoked_);
  EXPECT_EQ(invoked_->Value(TextFlag{"image"}), "X");
  EXPECT_THAT(invoked_->Args(), ::testing::ElementsAre("NAME", "--memory", "2"));
  EXPECT_EQ(invoked_->Value(NumberFlag{"memory"}), 0);
}

TEST_F(AppTest, HelpWithoutRunningTheAction) {
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"alpha", "--help"}, {"alpha", "X", "-h"}, {"help", "alpha"}, {"h", "alpha"}}) {
    streams_.out.Clear();
    EXPECT_EQ(Run(args), 0);
    EXPECT_EQ(streams_.out.text(), kAlphaHelp) << args[0] << " " << args[1];
  }
  EXPECT_FALSE(invoked_);
}

// --help is accepted although the command declares no flags, and it is not listed among the
// options, here or in kAlphaHelp.
TEST_F(AppTest, CommandWithoutFlagsHasNoOptionsBlock) {
  Run({"beta", "--help"});
  EXPECT_EQ(streams_.out.text(), "NAME:\nbeta - Do beta\n\nUSAGE:\ntool beta\n\n");
}

TEST_F(AppTest, ApplicationHelpAndVersion) {
  // A help flag ahead of the command name belongs to the application, so {"-h", "alpha"} prints
  // the application's help and not alpha's.
  for (std::vector<std::string> args :
       std::vector<std::vector<std::string>>{{}, {"help"}, {"h"}, {"--help"}, {"-h", "alpha"}}) {
    streams_.out.Clear();
    EXPECT_EQ(Run(args), 0);
    EXPECT_EQ(streams_.out.text(), kAppHelp);
  }
  streams_.out.Clear();
  Run({"-v"});
  EXPECT_EQ(streams_.out.text(), "tool app version 1.2.3\n");
  EXPECT_EQ(streams_.err.text(), "");
}

TEST_F(AppTest, UsageErrorsPrintTheHelpAndComeBack) {
  EXPECT_EQ(Run({"alpha", "NAME", "--memory", "many"}), 1);
  EXPECT_EQ(streams_.out.text(), std::string("Incorrect Usage.\n\n") + kAlphaHelp);
  EXPECT_EQ(returned_.Text(), "invalid value \"many\" for flag -memory: parse error");
  EXPECT_FALSE(invoked_);

  streams_.out.Clear();
  // Before the command name only global flags count, and json is declared by alpha alone, so the
  // help shown is the application's.
  EXPECT_EQ(Run({"--json", "alpha"}), 1);
  EXPECT_EQ(streams_.out.text(), std::string("Incorrect Usage.\n\n") + kAppHelp);
  EXPECT_EQ(returned_.Text(), "flag provided but not defined: -json");
  EXPECT_EQ(streams_.err.text(), "");
}

// gamma is the start of gamma-create but no command itself: names must match whole, also when help
// is asked for.
TEST_F(AppTest, UnknownNamesEndWithStatusThree) {
  for (std::vector<std::string> args :
       std::vector<std::vector<std::string>>{{"gamma"}, {"help", "gamma"}, {"gamma", "--help"}}) {
    streams_.err.Clear();
    EXPECT_EQ(Run(args), 3);
    EXPECT_EQ(streams_.err.text(), "No help topic for 'gamma'\n");
  }
  EXPECT_EQ(streams_.out.text(), "");
}

TEST_F(AppTest, ActionErrorsEndTheProcess) {
  struct Case {
    base::Error error;
    int status;
    const char* err;
  };
  // An exit error with an empty text sets the status and prints nothing, not even a line end. An
  // error without a status of its own ends with 1.
  const Case cases[] = {
      {NewExitError("", 1), 1, ""},
      {NewExitError("gone", 4), 4, "gone\n"},
      {base::Error::New("plain"), 1, "plain\n"},
  };
  for (const Case& c : cases) {
    streams_.err.Clear();
    result_ = c.error;
    EXPECT_EQ(Run({"beta"}), c.status);
    EXPECT_EQ(streams_.err.text(), c.err);
    EXPECT_FALSE(returned_) << "an action's error is no usage error";
  }
}

TEST_F(AppTest, TheHelpPrinterCanBeReplaced) {
  // The replacement ignores the template text, so the command_help_template set below has no
  // effect on the output. Name is the command's name in the first run and the application's in the
  // second.
  app_.help_printer = [](platform::OutputStream& out, platform::OutputStream& err, std::string_view,
                         const TemplateValue& data) {
    (void)out.Write("help of " + data.Field("Name")->text() + "\n");
    (void)err.Write("on the error stream\n");
  };
  app_.command_help_template = "ignored";
  Run({"alpha", "-h"});
  Run({});
  EXPECT_EQ(streams_.out.text(), "help of alpha\nhelp of tool app\n");
  EXPECT_EQ(streams_.err.text(), "on the error stream\non the error stream\n");
}

}  // namespace
}  // namespace plugin::cli
