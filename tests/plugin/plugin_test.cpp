/*
 * Drives the plugin through GetMetadata, Run and Locale on a fake host whose streams, environment
 * and settings the tests control. The fixture's Run passes a command line to the plugin and
 * returns the exit status; the tests then read what was captured on standard output and standard
 * error. The statuses seen are 0 for success, 1 for a failed command or wrong usage, 2 for an
 * invalid plugin version and 3 for an unknown name. The active trace logger is shared state
 * outside the fixture, so it is cleared after each test.
 */
#include "plugin/plugin.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <set>

#include "plugin/i18n/i18n.hpp"
#include "sdk/i18n/i18n.hpp"
#include "sdk/skyrel/trace/printer.hpp"
#include "support/fake_plugin_context.hpp"
#include "support/memory_plugin_config.hpp"

namespace plugin {
namespace {

using testing_support::ExitStatusOf;

// Holds one plugin and one fake context per test. The captured streams collect text over several
// runs, so a test that runs more than one command clears them or expects the sum.
class WexorIaasCliPluginTest : public ::testing::Test {
 protected:
  // This name replaces ${COMMAND_NAME} in the help texts; a test that empties it sees the gap.
  WexorIaasCliPluginTest() { context_.cli_name = "veltocloud"; }
  // A logger left active could still point at the streams of this fixture, which are gone after
  // the test.
  void TearDown() override { sdk::skyrel::trace::SetActiveTraceLogger(nullptr); }

  // The run's exit status, its context standing on the run's host as the
  // program's entry makes it.
  int Run(const std::vector<std::string>& args) {
    // ExitStatusOf hands the callback a host made for this one call, and the plugin must see that
    // host in its context.
    const int status = ExitStatusOf(context_.fakes.host, [&](const platform::Host& host) {
      context_.host = host;
      return plugin_.Run(context_, args);
    });
    // The run's host is not kept: the context returns to the fake's own host, which later calls
    // outside a run then use.
    context_.host = context_.fakes.host;
    return status;
  }

  WexorIaasCliPlugin plugin_{"0.1.9", "/opt/plugins/wexor-iaas"};
  testing_support::FakePluginContext context_;
  // Both references point into context_, so context_ has to be declared before them.
  testing_support::FakeHost& streams_ = context_.fakes;
  testing_support::FakeEnvironment& env_ = context_.fakes.env;
};

// Looks a command up by its name, not by its alias. The result refers into the given vector, which
// must outlive it. An unknown name throws, which GoogleTest reports as a failure of the test.
const sdk::plugin::Command& Find(const std::vector<sdk::plugin::Command>& commands,
                                 std::string_view name) {
  for (const sdk::plugin::Command& c : commands) {
    if (c.Name == name) return c;
  }
  throw std::runtime_error("no command " + std::string(name));
}

TEST_F(WexorIaasCliPluginTest, MetadataDescribesThePluginAndItsCommands) {
  const sdk::plugin::PluginMetadata m = plugin_.GetMetadata();
  EXPECT_EQ(m.Name, "wexor-iaas");
  // Absent aliases and an empty list are different things in the metadata: aliases are left out
  // altogether, while a command without flags still has an empty list.
  EXPECT_FALSE(m.Aliases.has_value());
  EXPECT_EQ(m.Version, (sdk::plugin::VersionType{0, 1, 9}));
  EXPECT_EQ(m.MinCliVersion, (sdk::plugin::VersionType{0, 0, 1}));
  // This is an ASSERT because the next lines dereference the optional list and read its first
  // entry.
  ASSERT_TRUE(m.Namespaces && m.Namespaces->size() == 1);
  EXPECT_EQ(m.Namespaces->front().Name, "wx");
  EXPECT_EQ(m.Namespaces->front().Description, "Manage Velto Cloud Wexor Virtual Server service");
  ASSERT_TRUE(m.Commands);
  const std::vector<sdk::plugin::Command>& commands = *m.Commands;
  // The totals, 43 commands and 90 flags, pin the whole table: adding or removing a command or a
  // flag means changing them here as well.
  ASSERT_EQ(commands.size(), 43u);
  EXPECT_EQ(commands.front().Name, "host-owner");
  EXPECT_EQ(commands.back().Name, "volumes");

  size_t flags = 0;
  for (const sdk::plugin::Command& c : commands) {
    EXPECT_EQ(c.Namespace, "wx");
    EXPECT_FALSE(c.Aliases.has_value());
    ASSERT_TRUE(c.Flags.has_value()) << c.Name << ": flags are [] when there are none";
    for (const sdk::plugin::Flag& f : *c.Flags) EXPECT_FALSE(f.Hidden);
    flags += c.Flags->size();
  }
  EXPECT_EQ(flags, 90u);
  // A command without a short name has an empty Alias, not an absent one.
  EXPECT_EQ(Find(commands, "key").Alias, "");
  EXPECT_EQ(Find(commands, "instances").Alias, "ins");
  EXPECT_TRUE(Find(commands, "instance-owner").Hidden);
  EXPECT_FALSE(Find(commands, "instance").Hidden);
  // The metadata keeps ${COMMAND_NAME} unreplaced. In the help that Run prints, the same synopsis
  // reads "veltocloud wx image IMAGE_ID [--json]".
  EXPECT_EQ(Find(commands, "image").Usage,
            "${COMMAND_NAME} wx image IMAGE_ID [--json]\n\n   IMAGE_ID: The unique identifier or "
            "name of the image");
  EXPECT_EQ(Find(commands, "images").Usage, "${COMMAND_NAME} wx images [--long] [--json]");
  EXPECT_TRUE(Find(commands, "image-delete").Flags->empty());
  const std::vector<sdk::plugin::Flag>& create = *Find(commands, "instance-create").Flags;
  // The positions matter: the flags keep the order in which the help lists them, with memory
  // second and json last.
  EXPECT_EQ(create[1].Name, "memory");
  EXPECT_TRUE(create[1].HasValue);
  EXPECT_EQ(create.back().Name, "json");
  EXPECT_FALSE(create.back().HasValue);
}

TEST_F(WexorIaasCliPluginTest, VersionTakesMajorMinorAndPatch) {
  // The pre-release part "-rc.1" and the build part "+b7" are accepted but dropped, which leaves
  // 2, 10 and 4.
  WexorIaasCliPlugin plugin("2.10.4-rc.1+b7", "wexor-iaas");
  EXPECT_EQ(plugin.GetMetadata().Version, (sdk::plugin::VersionType{2, 10, 4}));
}

TEST_F(WexorIaasCliPluginTest, VersionThatIsNotSemverStops) {
  WexorIaasCliPlugin plugin("0.1", "wexor-iaas");
  // The constructor accepts the text as it is; the run stops only when the version is needed. The
  // message is checked before the second call, which writes to the same stream.
  EXPECT_EQ(ExitStatusOf(streams_.host, [&] { plugin.GetMetadata(); }), 2);
  EXPECT_EQ(streams_.err.text(), "plugin version '0.1' is not a valid semver\n");
  EXPECT_EQ(streams_.out.text(), "");
  // Even asking for the version stops with status 2 instead of printing the malformed text.
  EXPECT_EQ(ExitStatusOf(streams_.host, [&] { return plugin.Run(context_, {"-v"}); }), 2);
}

// The expected text ends with an empty line after the last option, which is part of the
// comparison.
constexpr const char* kImageHelp =
    "NAME:\n"
    "image - View details of an image\n"
    "\n"
    "USAGE:\n"
    "veltocloud wx image IMAGE_ID [--json]\n"
    "\n"
    "OPTIONS:\n"
    "   --json  Format output in JSON\n"
    "\n";

// The descriptions line up after the longest entry, "--replicant-affinity-policy value". Flags
// that take a number add "(default: 0)", those that take text add nothing. The two blanks before
// [--replicants NUMBER] belong to the expected synopsis.
constexpr const char* kInstanceCreateHelp =
    "NAME:\n"
    "instance-create - Create a server instance\n"
    "\n"
    "USAGE:\n"
    "veltocloud wx instance-create INSTANCE_NAME --image IMAGE --memory MEMORY --networks "
    "\"NETWORK1 NETWORK2\" --processors PROCESSORS --processor-type PROC_TYPE [--volumes \"VOLUME1 "
    "VOLUME2\"] [--key-name NAME] [--sys-type TYPE]  [--replicants NUMBER] [--replicant-scheme "
    "SCHEME] [--replicant-affinity-policy AFFINITY_POLICY] [--json]\n"
    "\n"
    "OPTIONS:\n"
    "   --image value                      Operating system image identifier or name\n"
    "   --memory value                     Amount of memory (in GB) to allocate to the instance "
    "(default: 0)\n"
    "   --networks value                   Space separated list of identifiers or names of the "
    "network(s) to associate with the instance\n"
    "   --processors value                 Amount of processors to allocate to the instance "
    "(default: 0)\n"
    "   --processor-type value             Type of processors: 'shared' or 'dedicated'\n"
    "   --volumes value                    Space separated list of identifiers or names of the "
    "volume(s) to associate with the instance\n"
    "   --key-name value                   Name of SSH key\n"
    "   --sys-type value                   Name of System Type (\"m514\", \"m716\", \"m718\")\n"
    "   --storage-type value               Storage type for server deployment when deploying a "
    "stock image\n"
    "   --replicants value                 Number of duplicate instances to create in this "
    "request (default: 0)\n"
    "   --replicant-scheme value           Naming scheme to use for duplicate VMs (\"suffix\", "
    "\"prefix\")\n"
    "   --replicant-affinity-policy value  Affinity policy to use when multicreate is used "
    "(\"affinity\", \"anti-affinity\")\n"
    "   --json                             Format output in JSON\n"
    "\n";

TEST_F(WexorIaasCliPluginTest, HelpOfOneCommandWithTheHostToolsName) {
  struct Case {
    std::vector<std::string> args;
    const char* help;
  };
  // Help is reached by a flag, by the word help before the name, and by a flag after a positional
  // argument. A command without flags has no OPTIONS section, and the host tool's name is filled
  // in within a flag's description too, as volume-create shows.
  const Case cases[] = {
      {{"image", "--help"}, kImageHelp},
      {{"help", "image"}, kImageHelp},
      {{"instance-delete", "-h"},
       "NAME:\ninstance-delete - Delete a server instance\n\nUSAGE:\nveltocloud wx "
       "instance-delete INSTANCE_ID\n\n"},
      {{"instance-create", "X", "--help"}, kInstanceCreateHelp},
      {{"volume-create", "--help"},
       "NAME:\nvolume-create - Create a volume\n\nUSAGE:\nveltocloud wx volume-create VOLUME_NAME "
       "--type TYPE --size SIZE [--shareable] [--json]\n\nOPTIONS:\n"
       "   --type value  Type of the volume (use 'veltocloud wx storage-types' to see available "
       "storage types in the targeted region)\n"
       "   --size value  Size of the volume (in GB) (default: 0)\n"
       "   --shareable   Whether volume can be attached to multiple VMs\n"
       "   --json        Format output in JSON\n\n"},
  };
  // Not logged in: help needs no login.
  for (const Case& c : cases) {
    streams_.out.Clear();
    EXPECT_EQ(Run(c.args), 0) << c.args[0];
    EXPECT_EQ(streams_.out.text(), c.help) << c.args[0];
  }
  EXPECT_EQ(streams_.err.text(), "");
}

TEST_F(WexorIaasCliPluginTest, WithoutTheHostToolsNameTheSynopsisBeginsWithABlank) {
  context_.cli_name = "";
  Run({"images", "-h"});
  // Nothing replaces ${COMMAND_NAME}, but the blank that followed it stays in front of "wx".
  EXPECT_THAT(streams_.out.text(), ::testing::HasSubstr("USAGE:\n wx images [--long] [--json]\n"));
}

TEST_F(WexorIaasCliPluginTest, ApplicationHelpAndVersion) {
  EXPECT_EQ(Run({}), 0);
  const std::string help = streams_.out.text();
  // Calling rfind with position 0 can only match at the very start, so a result of 0 means that
  // the help begins with this text.
  EXPECT_EQ(help.rfind("NAME:\n   veltocloud wexor-iaas - A new cli application\n\nUSAGE:\n   "
                       "wexor-iaas [global options] command [command options] [arguments...]\n\n"
                       "VERSION:\n   0.1.9\n\nCOMMANDS:\n   help, h  Shows a list of commands or "
                       "help for one command\n\n   Hosts:\n     host-owner  veltocloud wx "
                       "host-owner HOSTNAME [--json]\n\n   Images:\n     image               "
                       "veltocloud wx image IMAGE_ID [--json]\n",
                       0),
            0u)
      << help;
  EXPECT_THAT(help,
              ::testing::EndsWith("\n     volumes                veltocloud wx volumes [--long] "
                                  "[--json]\n\nGLOBAL OPTIONS:\n   --help, -h     show "
                                  "help\n   --version, -v  print the version\n"));
  std::vector<std::string> categories;
  // Collects the category headings. The search starts at "COMMANDS:" and stops at each line
  // indented by at least three blanks; at + 4 skips the line end and those blanks. "\n   Hosts:"
  // thus gives "Hosts:", while a command's line does not end in a colon and is passed over.
  // "GLOBAL OPTIONS:" is not indented and is never found.
  for (size_t at = help.find("\n   ", help.find("COMMANDS:")); at != std::string::npos;
       at = help.find("\n   ", at + 1)) {
    const size_t end = help.find('\n', at + 1);
    const std::string line = help.substr(at + 4, end - at - 4);
    if (line.ends_with(':')) categories.push_back(line);
  }
  // The categories come in byte order, which puts "SSH-Keys" before "Services" because a capital S
  // sorts before a small e.
  EXPECT_THAT(categories,
              ::testing::ElementsAre("Hosts:", "Images:", "Instances:", "Networks:", "Regions:",
                                     "SSH-Keys:", "Services:", "Storage Types:", "Volumes:"));

  streams_.out.Clear();
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_EQ(streams_.out.text(), "veltocloud wexor-iaas version 0.1.9\n");
}

TEST_F(WexorIaasCliPluginTest, UsageErrorShowsTheHelpThenFailed) {
  EXPECT_EQ(Run({"instance-create", "NAME", "--memory", "many"}), 1);
  // The two streams share the work: the notice and the command's help go to standard output, the
  // failure and its reason to standard error.
  EXPECT_EQ(streams_.out.text(), std::string("Incorrect Usage.\n\n") + kInstanceCreateHelp);
  EXPECT_EQ(streams_.err.text(),
            "FAILED\ninvalid value \"many\" for flag -memory: parse error\n\n");
}

TEST_F(WexorIaasCliPluginTest, UsageErrorsTable) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // The messages name a flag with one hyphen although it was given with two. A size of 1e999 is a
  // well-formed number too large for a double, hence "value out of range" and not "parse error".
  // The last row fails before any command is named.
  const Case cases[] = {
      {{"images", "--bogus"}, "flag provided but not defined: -bogus"},
      {{"image", "X", "--json=maybe"}, "invalid boolean value \"maybe\" for -json: parse error"},
      {{"key-create", "--key"}, "flag needs an argument: -key"},
      {{"volume-create", "V", "--size=1e999"},
       "invalid value \"1e999\" for flag -size: value out of range"},
      {{"--bogus"}, "flag provided but not defined: -bogus"},
  };
  for (const Case& c : cases) {
    streams_.out.Clear();
    streams_.err.Clear();
    EXPECT_EQ(Run(c.args), 1) << c.args[0];
    // Only the beginning is compared, because the help that follows differs from row to row.
    EXPECT_EQ(streams_.out.text().rfind("Incorrect Usage.\n\nNAME:\n", 0), 0u) << c.args[0];
    EXPECT_EQ(streams_.err.text(), std::string("FAILED\n") + c.error + "\n\n");
  }
}

TEST_F(WexorIaasCliPluginTest, UnknownNamesAndAliasesEndWithStatusThree) {
  // "ins" is the alias of instances in the metadata, yet Run does not accept it: an alias is no
  // command name here.
  for (const char* name : {"ins", "init", "SendMetadata", "instance-list"}) {
    streams_.err.Clear();
    EXPECT_EQ(Run({name, "x"}), 3) << name;
    EXPECT_EQ(streams_.err.text(), std::string("No help topic for '") + name + "'\n");
    // Asking for help on an unknown name ends with the same status as running it.
    EXPECT_EQ(Run({"help", name}), 3) << name;
  }
  EXPECT_EQ(streams_.out.text(), "");
}

// The trace goes to the host's standard error for the run; it is off again
// when the run is over, since the host need not outlive it.
TEST_F(WexorIaasCliPluginTest, TraceFromTheEnvironmentBeforeTheHostSetting) {
  const std::string traced = "Failing with error:  Not logged in.";
  // The host's setting stays "true" for both runs; only the variable changes. "false" overrules
  // the setting, while an empty variable counts as not set and lets it through.
  context_.trace = "true";
  (void)env_.Set("VELTOCLOUD_TRACE", "false");
  // The command fails for want of a login, and the trace repeats that error behind its own prefix.
  // This tells a traced run from an untraced one, as the plain failure appears in neither case
  // with that prefix.
  EXPECT_EQ(Run({"images"}), 1);
  EXPECT_THAT(streams_.err.text(), ::testing::Not(::testing::HasSubstr(traced)));
  (void)env_.Set("VELTOCLOUD_TRACE", "");
  EXPECT_EQ(Run({"images"}), 1);
  EXPECT_THAT(streams_.err.text(), ::testing::HasSubstr(traced));
  EXPECT_TRUE(sdk::skyrel::trace::ActiveTraceLogger().Discards());
}

// A failed write to the host's standard output fails the run, whoever wrote.
TEST_F(WexorIaasCliPluginTest, OutputThatTheHostsStandardOutputRefusesFailsTheRun) {
  // Each write is refused from here on, so both runs fail. The second would fail anyway for want
  // of a login, but the write error is what gets reported, hence two equal lines.
  streams_.out.FailWrites(ENOSPC);
  EXPECT_EQ(Run({"--version"}), 1);
  EXPECT_EQ(Run({"images"}), 1);
  EXPECT_EQ(streams_.err.text(),
            "write error: no space left on device\nwrite error: no space left on device\n");
}

// The framework's catalogue follows the plugin's for the same host setting,
// where the two name their Japanese catalogues differently and where the
// framework's own matching would take another script.
TEST_F(WexorIaasCliPluginTest, TheFrameworkSpeaksTheLanguageOfThePluginsCatalogue) {
  for (const char* host : {"ja_JP", "ja_JA", "en_GB", "de-DE", "fr_FR", "zh_CN", "zh_TW", "zh_HK",
                           "zh_Hant", "zh_Hant_TW", "zh-Hant-TW", "zh_TW.UTF-8", "xx_YY"}) {
    context_.locale = host;
    // The names of the two catalogues cannot be compared, as they differ for Japanese, so the
    // translations of one word are. The word is written differently in Simplified and in
    // Traditional Chinese, which shows a wrong script.
    const std::string framework = sdk::i18n::Tfunc({plugin_.Locale(context_)})("FAILED", {});
    const std::string plugin = i18n::initWithLocale(i18n::HostLocale(host))("FAILED", {});
    EXPECT_EQ(framework, plugin) << host;
  }
  context_.locale = "";
  // With no host setting the plugin passes on an empty locale and does not put a detected one in
  // its place.
  EXPECT_EQ(plugin_.Locale(context_), "") << "English, whatever the system's locale";
}

}  // namespace
}  // namespace plugin
