#include "plugin/commands/commands.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "support/fake_plugin_context.hpp"
#include "support/fakes.hpp"
#include "support/input.hpp"

namespace plugin::commands {
namespace {

using sdk::plugin::PluginContext;
using sdk::skyrel::terminal::UI;
using ::testing::ElementsAre;

const CommandEntry& Find(const std::vector<CommandEntry>& table, std::string_view name) {
  for (const CommandEntry& c : table) {
    if (c.name == name) return c;
  }
  throw std::runtime_error("no command " + std::string(name));
}

TEST(CommandTable, SortedByNameWithTheirCategories) {
  const std::vector<CommandEntry> table = getCommands();
  std::vector<std::string> names;
  std::map<std::string, int> per_category;
  for (const CommandEntry& c : table) {
    names.push_back(c.name);
    ++per_category[c.category];
  }
  EXPECT_THAT(
      names,
      ElementsAre("host-owner", "image", "image-create", "image-delete", "image-export",
                  "image-import", "image-list-catalog", "images", "instance", "instance-capture",
                  "instance-create", "instance-delete", "instance-get-console",
                  "instance-hard-reboot", "instance-list-volumes", "instance-owner",
                  "instance-soft-reboot", "instance-start", "instance-stop", "instance-update",
                  "instances", "key", "key-create", "key-delete", "key-update", "keys", "network",
                  "network-create-private", "network-create-public", "network-delete",
                  "network-update", "networks", "region-owner", "service-list", "service-target",
                  "storage-types", "volume", "volume-attach", "volume-create", "volume-delete",
                  "volume-detach", "volume-update", "volumes"));
  EXPECT_EQ(per_category, (std::map<std::string, int>{{"Services", 2},
                                                      {"Images", 7},
                                                      {"SSH-Keys", 5},
                                                      {"Instances", 12},
                                                      {"Networks", 6},
                                                      {"Storage Types", 1},
                                                      {"Volumes", 8},
                                                      {"Hosts", 1},
                                                      {"Regions", 1}}));
  EXPECT_EQ(Find(table, "instance-list-volumes").category, "Volumes");
}

TEST(CommandTable, AliasesHiddenMarksAndFlagCounts) {
  const std::vector<CommandEntry> table = getCommands();
  size_t flags = 0;
  std::set<std::string> aliases;
  std::set<std::string> hidden;
  for (const CommandEntry& c : table) {
    flags += c.flags.size();
    if (c.name == "key" || c.name == "keys") {
      EXPECT_TRUE(c.aliases.empty()) << c.name;
    } else {
      ASSERT_EQ(c.aliases.size(), 1u) << c.name;
      EXPECT_TRUE(aliases.insert(c.aliases[0]).second) << c.aliases[0];
    }
    if (c.hidden) hidden.insert(c.name);
    EXPECT_TRUE(c.usage.starts_with("${COMMAND_NAME} wx " + c.name)) << c.usage;
    // --json is the last flag of every command that has it.
    for (size_t i = 0; i + 1 < c.flags.size(); ++i) EXPECT_NE(c.flags[i].name, "json") << c.name;
  }
  EXPECT_EQ(flags, 90u);
  EXPECT_EQ(hidden, (std::set<std::string>{"host-owner", "instance-owner", "region-owner"}));
  EXPECT_THAT(Find(table, "instances").aliases, ElementsAre("ins"));
}

TEST(CommandTable, TextsExactlyAsWritten) {
  const std::vector<CommandEntry> table = getCommands();
  const CommandEntry& image = Find(table, "image");
  EXPECT_EQ(image.usage, "${COMMAND_NAME} wx image IMAGE_ID [--json]");
  EXPECT_EQ(image.argument_help, "\n\n   IMAGE_ID: The unique identifier or name of the image");
  EXPECT_EQ(image.description, "View details of an image");
  EXPECT_EQ(Find(table, "images").argument_help, "");
  EXPECT_EQ(Find(table, "image-export").usage,
            "${COMMAND_NAME} wx image-export IMAGE_NAME --bucket BUCKET_NAME --region REGION_NAME "
            "--access-key KEY --secret-key KEY [--json]");
  EXPECT_EQ(Find(table, "image-export").argument_help,
            "\n\n   IMAGE_ID: The unique identifier or name of the image");
  EXPECT_NE(Find(table, "instance-create").usage.find("[--sys-type TYPE]  [--replicants NUMBER]"),
            std::string::npos);
  EXPECT_EQ(Find(table, "volume-attach").argument_help,
            "\n\n   VOLUME_ID: The unique identifier or name of the volume, INSTANCE: The unique "
            "identifier or name of the instance");

  const CommandEntry& key_update = Find(table, "key-update");
  ASSERT_EQ(key_update.flags.size(), 3u);
  EXPECT_EQ(key_update.flags[0].name, "new-name");
  EXPECT_EQ(key_update.flags[0].usage, "New name of the key");

  std::vector<std::string> kinds;
  for (const cli::Flag& f : Find(table, "instance-create").flags) {
    kinds.push_back(f.name + (f.kind == cli::FlagKind::kNumber   ? ":n"
                              : f.kind == cli::FlagKind::kString ? ":t"
                                                                 : ":b"));
  }
  EXPECT_THAT(kinds,
              ElementsAre("image:t", "memory:n", "networks:t", "processors:n", "processor-type:t",
                          "volumes:t", "key-name:t", "sys-type:t", "storage-type:t", "replicants:n",
                          "replicant-scheme:t", "replicant-affinity-policy:t", "json:b"));
  EXPECT_EQ(Find(table, "volume-create").flags[1].kind, cli::FlagKind::kNumber);
  EXPECT_EQ(Find(table, "volume-update").flags[2].kind, cli::FlagKind::kNumber);
}

TEST(CommandTable, CommandsWithoutFlags) {
  std::set<std::string> without;
  for (const CommandEntry& c : getCommands()) {
    if (c.flags.empty()) without.insert(c.name);
  }
  EXPECT_EQ(without, (std::set<std::string>{"image-delete", "instance-delete",
                                            "instance-hard-reboot", "instance-soft-reboot",
                                            "instance-start", "instance-stop", "key-delete",
                                            "network-delete", "service-target", "volume-delete"}));
}

// A command that ran without a target would fail only at its first request,
// with the CRN's error instead of the service-target message.
TEST(CommandTable, OnlyTheServiceCommandsAndStorageTypesRunWithoutATarget) {
  std::set<std::string> untargeted;
  for (const CommandEntry& c : getCommands()) {
    if (c.target == ServiceTarget::kNotNeeded) untargeted.insert(c.name);
  }
  EXPECT_EQ(untargeted, (std::set<std::string>{"service-list", "service-target", "storage-types"}));
  EXPECT_EQ(FindCommand("storage-types")->target, ServiceTarget::kNotNeeded);
  EXPECT_EQ(FindCommand("ins"), nullptr);
}

int handlers_made = 0;

// A handler record as the handler packages make them.
struct CountingHandler {
  int number;
  base::Error Get(const cli::Invocation& inv) {
    return base::Error::New(inv.Args().front() + " by handler " + std::to_string(number));
  }
};
CountingHandler NewCountingHandler(UI&, PluginContext&) { return {++handlers_made}; }

TEST(Bind, CallsTheHandlersMethodOnAFreshHandler) {
  HandlerCall call = Bind<&NewCountingHandler, &CountingHandler::Get>();
  testing_support::ScriptedInput in;
  testing_support::CapturedStream out, err;
  std::unique_ptr<UI> ui = sdk::skyrel::terminal::NewUI(in, out, err);
  testing_support::FakePluginContext context;
  EXPECT_EQ(call(*ui, context, cli::Invocation("x", {"a"}, {})).Text(), "a by handler 1");
  EXPECT_EQ(call(*ui, context, cli::Invocation("x", {"b"}, {})).Text(), "b by handler 2");
}

}  // namespace
}  // namespace plugin::commands
