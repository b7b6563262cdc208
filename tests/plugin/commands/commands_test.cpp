#include "plugin/commands/commands.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "platform/http/round_trip.hpp"
#include "plugin/commands/frame/frame.hpp"
#include "support/allocated.hpp"
#include "support/fake_plugin_context.hpp"
#include "support/fake_round_trip.hpp"
#include "support/fake_service_samples.hpp"
#include "support/fakes.hpp"
#include "support/handler_fixture.hpp"
#include "support/http_servers.hpp"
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

// What the handler records that the probe's method ran on held.
struct Probed {
  UI* ui;
  PluginContext* context;
  std::shared_ptr<client::ClientTransport> transport;
};
std::vector<Probed> probed;

// A handler record as the handler groups make them.
struct ProbeHandler : frame::Handler {
  base::Error Get(const cli::Invocation& inv) const {
    probed.push_back({UI, Context, Client.Transport});
    return base::Error::New(inv.Args().front() + " for " + Context->UserEmail() + " on " +
                            (UI != nullptr && Client.Transport ? "its own client" : "nothing"));
  }
};

// Each run makes a handler of its own with the run's UI and context and a
// client of its own; a test hands in one that it made.
TEST(Bind, CallsTheMethodOnAHandlerMadeForTheCall) {
  const HandlerCall call = Bind<&ProbeHandler::Get>();
  testing_support::ScriptedInput in;
  testing_support::CapturedStream out, err;
  std::unique_ptr<UI> ui = sdk::skyrel::terminal::NewUI(in, out, err);
  testing_support::FakePluginContext context;
  (void)context.fakes.env.Set("WCLOUD_LOCAL", "1");
  context.user_email = "me@example.com";
  probed.clear();
  EXPECT_EQ(call(*ui, context, cli::Invocation("x", {"a"}, {})).Text(),
            "a for me@example.com on its own client");
  ASSERT_EQ(probed.size(), 1u);
  EXPECT_EQ(probed[0].ui, ui.get());
  EXPECT_EQ(probed[0].context, &context);

  (void)call(*ui, context, cli::Invocation("x", {"b"}, {}));
  ASSERT_EQ(probed.size(), 2u);
  EXPECT_NE(probed[1].transport, probed[0].transport);

  testing_support::HandlerFixture fixture;
  EXPECT_EQ(call.On(fixture.Make<frame::Handler>(), cli::Invocation("x", {"c"}, {})).Text(),
            "c for user@example.com on its own client");
}

// The handlers run against a service that answers every request with an
// object that holds an empty list under the key of every listing, and
// platform services that answer none.
class HandlerFlagsTest : public ::testing::Test, public testing_support::HandlerFixture {
 protected:
  HandlerFlagsTest() {
    std::string pattern;
    for (int depth = 0; depth < 10; ++depth) {
      pattern += "/*";
      for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
        service.Serve(method, pattern, [](const testing_support::ServiceRequest&) {
          return testing_support::JsonReply(
              200, R"({"images": [], "networks": [], "volumes": [], "wvmInstances": []})");
        });
      }
    }
    context.host.transports = testing_support::AllTransports(
        std::make_shared<LoopbackOnly>(testing_support::LoopbackTransport()));
  }

  // The real transport for the fake service on loopback; a failure for
  // every other host, so that nothing leaves the machine.
  struct LoopbackOnly : ::platform::http::RoundTripper {
    explicit LoopbackOnly(std::shared_ptr<::platform::http::RoundTripper> real)
        : real(std::move(real)) {}
    base::Result<::platform::http::Response> RoundTrip(
        const ::platform::http::Request& request) override {
      if (request.url.Hostname() == "127.0.0.1") return real->RoundTrip(request);
      return base::Error::New("unreachable");
    }
    std::shared_ptr<::platform::http::RoundTripper> real;
  };

  // The flags that `row`'s handler reads when every flag of the row is
  // given, a text flag as `text`, or none when `text` is absent.
  std::vector<cli::FlagRead> Reads(const CommandRow& row, const std::optional<std::string>& text) {
    std::map<std::string, cli::FlagValue, std::less<>> values;
    for (const FlagRow& flag : row.flags) {
      if (!text) break;
      values[std::string(flag.name)] = flag.kind == cli::FlagKind::kBool ? cli::FlagValue(true)
                                       : flag.kind == cli::FlagKind::kNumber
                                           ? cli::FlagValue(1.0)
                                           : cli::FlagValue(*text);
    }
    cli::Invocation invocation(std::string(row.name), {"x"}, std::move(values));
    std::vector<cli::FlagRead> reads;
    invocation.RecordReads(&reads);
    (void)row.run.On(Make<frame::Handler>(), invocation);
    out.Clear();
    err.Clear();
    return reads;
  }
};

std::string FlagText(cli::FlagKind kind, std::string_view name) {
  const char* kinds[] = {"switch", "text", "number"};
  return "--" + std::string(name) + " (" + kinds[static_cast<int>(kind)] + ")";
}

// A flag read under a name or kind that its row does not declare reads as
// not given, whatever the user typed; one declared and never read does
// nothing. Each handler is run with no flags, and with all of them given
// and the texts that take the handlers past their checks: a replicant
// affinity policy, a capture destination that includes cloud storage, an IP
// range.
TEST_F(HandlerFlagsTest, EveryHandlerReadsTheFlagsItsRowDeclaresAndNoOthers) {
  // The attachment commands accept --json and print the same either way.
  const std::set<std::string> unread_by_design = {"volume-attach --json (switch)",
                                                  "volume-detach --json (switch)"};
  const std::optional<std::string> texts[] = {std::nullopt, "none", "cloud-storage",
                                              "10.0.0.1-10.0.0.9"};
  for (const CommandRow& row : CommandRows()) {
    std::set<std::string> declared;
    for (const FlagRow& flag : row.flags) declared.insert(FlagText(flag.kind, flag.name));
    std::set<std::string> read;
    for (const std::optional<std::string>& text : texts) {
      for (const cli::FlagRead& r : Reads(row, text)) read.insert(FlagText(r.kind, r.name));
    }
    std::set<std::string> undeclared, unread;
    std::set_difference(read.begin(), read.end(), declared.begin(), declared.end(),
                        std::inserter(undeclared, undeclared.end()));
    std::set_difference(declared.begin(), declared.end(), read.begin(), read.end(),
                        std::inserter(unread, unread.end()));
    EXPECT_THAT(undeclared, ::testing::IsEmpty()) << row.name << " reads what it does not declare";
    for (const std::string& flag : unread) {
      EXPECT_TRUE(unread_by_design.contains(std::string(row.name) + " " + flag))
          << row.name << " never reads " << flag;
    }
  }
}

// A listing whose reply holds a great many tiny items (empty records,
// nulls) costs a few bytes an item, as a table and as JSON: a pointer an
// item in a list that doubles as it grows, beside the reply's own bytes.
// So does a reply that only a tree reader would have read whole: one that
// names its list twice, one with a number that underflows, one cut short.
class TinyItemsTest : public ::testing::Test, public testing_support::HandlerFixture {
 protected:
  struct Listing {
    const char* command;
    std::string path;
    std::string key;
  };

  // What the listing prints for the reply `body`, read through the
  // fixture's captured output.
  std::string Printed(const Listing& listing, std::string body, bool json) {
    out.Clear();
    err.Clear();
    service.Expect("GET", listing.path, testing_support::JsonReply(200, std::move(body)));
    (void)Row(listing.command).run.On(Make<frame::Handler>(), Invocation(listing, json));
    return out.text();
  }

  // The most heap bytes that the listing of the reply `body` takes beyond
  // those held before, where they are counted; its output must be `want`.
  std::optional<size_t> Cost(const Listing& listing, std::string body, const std::string& want,
                             bool json) {
    service.Expect("GET", listing.path, testing_support::JsonReply(200, std::move(body)));
    testing_support::ExpectingStream stream(want);
    std::unique_ptr<UI> ui = sdk::skyrel::terminal::NewUI(in, stream, err);
    frame::Handler handler = Make<frame::Handler>();
    handler.UI = ui.get();
    const testing_support::HeapPeak peak;
    (void)Row(listing.command).run.On(handler, Invocation(listing, json));
    EXPECT_TRUE(stream.Matched()) << "first difference at byte " << stream.Written();
    return peak.Rise();
  }

  static cli::Invocation Invocation(const Listing& listing, bool json) {
    std::map<std::string, cli::FlagValue, std::less<>> flags;
    if (json) flags["json"] = true;
    return cli::Invocation(listing.command, {}, std::move(flags));
  }
  static const CommandRow& Row(std::string_view command) {
    for (const CommandRow& row : CommandRows()) {
      if (row.name == command) return row;
    }
    throw std::runtime_error("no command " + std::string(command));
  }
};

// `item` `count` times, joined by commas.
std::string JoinedItems(std::string_view item, size_t count) {
  std::string items;
  items.reserve(count * (item.size() + 1));
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) items += ',';
    items += item;
  }
  return items;
}

TEST_F(TinyItemsTest, AListingOfTinyItemsCostsAFewBytesAnItem) {
  constexpr size_t kItems = 50000;
  // Each item beyond the first: a list slot of 8 bytes, up to 24 while the
  // list doubles, and the reply's bytes, here held by the fake service as
  // well as by the client; a listing that keeps a record or a cell for
  // each item takes a hundred bytes and more.
  constexpr size_t kBytesPerItem = 40;
  const std::string cloud = testing_support::kSampleInstances;
  const Listing listings[] = {
      {"volumes", cloud.substr(0, cloud.rfind('/')) + "/volumes", "volumes"},
      {"keys", "/wcloud/v1/tenants/5a1e0c2d9b/sshkeys", "sshKeys"},
      {"instances", cloud, "wvmInstances"},
  };
  using Reply = std::string (*)(const std::string& key, const std::string& items);
  const Reply plain = [](const std::string& key, const std::string& items) {
    return "{\"" + key + "\":[" + items + "]}";
  };
  // The shapes that the reader alone decides on are tried on one listing's
  // table.
  const struct {
    const char* name;
    const char* item;
    Reply reply;
    bool reader_only = false;
  } shapes[] = {
      {"empty records", "{}", plain},
      {"nulls", "null", plain},
      {"the list named twice", "{}",
       [](const std::string& key, const std::string& items) {
         return "{\"" + key + "\":[" + items + "],\"" + key + "\":[" + items + "]}";
       },
       true},
      {"a number that underflows", "{}",
       [](const std::string& key, const std::string& items) {
         return "{\"" + key + "\":[" + items + "],\"x\":1e-400}";
       },
       true},
      {"a reply cut short", "{}",
       [](const std::string& key, const std::string& items) {
         return "{\"" + key + "\":[" + items;
       },
       true},
  };
  for (const Listing& listing : listings) {
    for (const auto& shape : shapes) {
      for (const bool json : {false, true}) {
        if (shape.reader_only && (json || &listing != &listings[0])) continue;
        SCOPED_TRACE(std::string(listing.command) + (json ? " --json, " : ", ") + shape.name);
        const auto reply = [&](size_t count) {
          return shape.reply(listing.key, JoinedItems(shape.item, count));
        };
        // The output of many items is that of one item with the text that
        // a second item adds repeated.
        const std::string one = Printed(listing, reply(1), json);
        const std::string two = Printed(listing, reply(2), json);
        size_t same = 0;
        while (same < one.size() && one[same] == two[same]) ++same;
        ASSERT_TRUE(two.ends_with(one.substr(same))) << one << "|" << two;
        const std::string added = two.substr(same, two.size() - one.size());
        std::string want = one.substr(0, same);
        for (size_t i = 1; i < kItems; ++i) want += added;
        want += one.substr(same);

        const std::optional<size_t> base = Cost(listing, reply(1), one, json);
        const std::optional<size_t> many = Cost(listing, reply(kItems), want, json);
        if (!base || !many) continue;  // the heap is counted where AddressSanitizer is built in
        EXPECT_LE(*many - *base, kBytesPerItem * (kItems - 1))
            << (*many - *base) / kItems << " bytes an item";
      }
    }
  }
}

}  // namespace
}  // namespace plugin::commands
