/*
 * Checks the JSON that plugin metadata is turned into, and the name lists and version text that
 * the metadata types build. One helper fills a metadata value with awkward cases, and its JSON is
 * compared as one whole string, so member order, spacing and escapes are fixed to the byte. The
 * remaining tests build small values in place and share no state.
 */
#include "sdk/plugin/plugin.hpp"

#include <gtest/gtest.h>

namespace sdk::plugin {
namespace {

// SDKVersion and the top-level Aliases are left unset here, so the expected JSON has zeros for the
// first and null for the second.
PluginMetadata Sample() {
  PluginMetadata m;
  m.Name = "sample";
  m.Version = {1, 2, 3};
  m.MinCliVersion = {0, 0, 1};
  // An empty vector and an absent optional differ in the output: the namespace's empty Aliases
  // must come out as [], while std::nullopt on the first command must come out as null.
  m.Namespaces = std::vector<Namespace>{{.ParentName = "",
                                         .Name = "ns",
                                         .Aliases = std::vector<std::string>{},
                                         .Description = "Tools <beta> & more"}};
  // The first description holds a quote, a newline, a tab, a control byte, U+2028 and a byte that
  // is not valid UTF-8. The last command sets two members only, which shows what the defaults are
  // written as.
  m.Commands = std::vector<Command>{
      {.Namespace = "ns",
       .Name = "list",
       .Alias = "ls",
       .Aliases = std::nullopt,
       .Description = "List \"things\"\n\tfast\x01 \xe2\x80\xa8 \xff",
       .Usage = "${COMMAND_NAME} ns list\\",
       .Flags = std::vector<Flag>{},
       .Hidden = false},
      {.Namespace = "ns",
       .Name = "show",
       .Alias = "",
       .Aliases = std::vector<std::string>{"s", "sh"},
       .Description = "Show one",
       .Usage = "",
       .Flags = std::vector<Flag>{{"json", "Format output in JSON", false, false},
                                  {"memory", "Memory in GB", true, true}},
       .Hidden = true},
      {.Namespace = "ns", .Name = "bare"},
  };
  return m;
}

TEST(MarshalMetadataTest, CompactFieldOrderEscapesAndBothEmptyListStates) {
  base::Result<std::string> json = MarshalMetadata(Sample());
  ASSERT_TRUE(json.ok()) << json.error().Text();
  EXPECT_EQ(
      json.value(),
      R"({"Name":"sample","Aliases":null,"Version":{"Major":1,"Minor":2,"Build":3},)"
      R"("MinCliVersion":{"Major":0,"Minor":0,"Build":1},)"
      R"("Namespaces":[{"ParentName":"","Name":"ns","Aliases":[],)"
      R"("Description":"Tools \u003cbeta\u003e \u0026 more"}],)"
      R"("Commands":[{"Namespace":"ns","Name":"list","Alias":"ls","Aliases":null,)"
      R"("Description":"List \"things\"\n\tfast\u0001 \u2028 \ufffd",)"
      R"("Usage":"${COMMAND_NAME} ns list\\","Flags":[],"Hidden":false},)"
      R"({"Namespace":"ns","Name":"show","Alias":"","Aliases":["s","sh"],)"
      R"("Description":"Show one","Usage":"","Flags":[)"
      R"({"Name":"json","Description":"Format output in JSON","HasValue":false,"Hidden":false},)"
      R"({"Name":"memory","Description":"Memory in GB","HasValue":true,"Hidden":true}],)"
      R"("Hidden":true},)"
      R"({"Namespace":"ns","Name":"bare","Alias":"","Aliases":null,"Description":"",)"
      R"("Usage":"","Flags":null,"Hidden":false}],)"
      R"("SDKVersion":{"Major":0,"Minor":0,"Build":0}})");
}

TEST(MarshalMetadataTest, AbsentAndEmptyTopLevelLists) {
  PluginMetadata m;
  m.Name = "p";
  m.Aliases = std::vector<std::string>{};
  // The Minor value is the largest signed 64-bit integer, so a narrower type or a trip through
  // floating point would change its digits.
  m.Version = {-1, 9223372036854775807, 0};
  EXPECT_EQ(
      MarshalMetadata(m).value(),
      R"({"Name":"p","Aliases":[],"Version":{"Major":-1,"Minor":9223372036854775807,"Build":0},)"
      R"("MinCliVersion":{"Major":0,"Minor":0,"Build":0},"Namespaces":null,"Commands":null,)"
      R"("SDKVersion":{"Major":0,"Minor":0,"Build":0}})");
}

// The single alias counts only when the list is absent or empty: "ls" with no list gives list, ls,
// but "ls" with {"l"} gives list, l and drops "ls". An empty alias adds no entry.
TEST(NameAndAliasesTest, CommandUsesAliasOnlyWithoutAliases) {
  using Names = std::vector<std::string>;
  const struct {
    std::string alias;
    std::optional<Names> aliases;
    Names want;
  } cases[] = {
      {"ls", std::nullopt, {"list", "ls"}},        {"ls", Names{}, {"list", "ls"}},
      {"ls", Names{"l"}, {"list", "l"}},           {"", std::nullopt, {"list"}},
      {"", Names{"l", "li"}, {"list", "l", "li"}},
  };
  for (const auto& c : cases) {
    Command command{.Name = "list", .Alias = c.alias, .Aliases = c.aliases};
    EXPECT_EQ(command.NameAndAliases(), c.want) << c.alias;
  }
}

TEST(NameAndAliasesTest, MetadataAndNamespaceListNameThenAliases) {
  PluginMetadata m{.Name = "wexor-iaas"};
  EXPECT_EQ(m.NameAndAliases(), std::vector<std::string>{"wexor-iaas"});
  m.Aliases = std::vector<std::string>{"wx", "w"};
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(m.NameAndAliases(), (std::vector<std::string>{"wexor-iaas", "wx", "w"}));
  Namespace n{.Name = "wx", .Aliases = std::vector<std::string>{"x"}};
  EXPECT_EQ(n.NameAndAliases(), (std::vector<std::string>{"wx", "x"}));
}

TEST(PluginVersionTypeTest, AlwaysThreeNumbers) {
  EXPECT_EQ((VersionType{0, 0, 0}).String(), "0.0.0");
  EXPECT_EQ((VersionType{0, 1, 9}).String(), "0.1.9");
  // A negative part keeps its sign, and nothing is padded or clamped.
  EXPECT_EQ((VersionType{12, -3, 40}).String(), "12.-3.40");
}

}  // namespace
}  // namespace sdk::plugin
