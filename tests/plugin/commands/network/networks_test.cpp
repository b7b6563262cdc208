/*
 * Checks the network commands at two levels: parsing and formatting of address ranges as plain
 * functions, then the handler's printed detail and messages against the fake service. The parser
 * distinguishes a rejected text, no list at all and a list of ranges, and the detail view likewise
 * treats an absent public list differently from an empty one. The handler tests turn colours on to
 * tell which identifiers are coloured.
 */
#include "plugin/commands/network/networks.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/strings.hpp"
#include "support/colors.hpp"
#include "support/handler_fixture.hpp"

namespace plugin::commands::network {
namespace {

using sdk::skyrel::terminal::EntityNameColor;
using testing_support::Command;
using testing_support::JsonReply;

constexpr char kNetworks[] =
    "/wcloud/v1/cloud-instances/0c9d7e2a-41f6-4b8c-9a57-2e1c3d4f5a6b/networks";

// The ranges as "start..end" texts, "unset" for no list, "fails" for a
// rejected value.
std::string Parsed(std::string_view text) {
  // The result has two layers: an error for a rejected text, and inside a success an optional that
  // is empty when no range was given. The error has to be tested first, as there is no value to
  // read in that case.
  const base::Result<std::optional<Ranges>> parsed = ParseIPRanges(text);
  if (!parsed.ok()) return "fails";
  if (!parsed.value()) return "unset";
  std::vector<std::string> ranges;
  for (const auto& range : *parsed.value()) {
    ranges.push_back("'" + range->StartingIPAddress.value() + "'..'" +
                     range->EndingIPAddress.value() + "'");
  }
  return base::Join(ranges, " ");
}

TEST(ParseIPRangesTest, PiecesBetweenCommasAreTakenAsWrittenAndEmptyOnesSkipped) {
  const struct {
    const char* text;
    const char* ranges;
  } cases[] = {
      {"10.0.0.2-10.0.0.9,,10.0.0.20-10.0.0.29,",
       "'10.0.0.2'..'10.0.0.9' '10.0.0.20'..'10.0.0.29'"},
      {"-", "''..''"},
      {",", "unset"},
      {",,,", "unset"},
      {" 10.0.0.1 - x ", "' 10.0.0.1 '..' x '"},
      {"10.0.0.1", "fails"},
      {"1-2-3", "fails"},
      {"1-2,3", "fails"},
      {"1-2,--", "fails"},
  };
  for (const auto& c : cases) EXPECT_EQ(Parsed(c.text), c.ranges) << c.text;
}

TEST(RangeTextTest, EachRangeIsABracketedPairPaddedButNeverCut) {
  const Ranges ranges = {
      models::IPAddressRange{.EndingIPAddress = "10.0.0.9", .StartingIPAddress = "10.0.0.2"},
      models::IPAddressRange{.EndingIPAddress = "2001:db8::ffff:ffff", .StartingIPAddress = {}},
      std::nullopt,
  };
  EXPECT_EQ(RangeText(ranges),
            "[10.0.0.2       10.0.0.9       ]"
            "[-              2001:db8::ffff:ffff]"
            "[-              -              ]");
  EXPECT_EQ(RangeText({}), "");
}

class NetworksHandlerTest : public ::testing::Test, public testing_support::HandlerFixture {
 protected:
  Networks networks = Make<Networks>();
};

TEST_F(NetworksHandlerTest, ThePublicRangeRowShowsOnlyWhenTheServiceSentTheList) {
  models::Network network;
  network.NetworkID = "n-1";
  network.IPAddressRanges = Ranges{};
  networks.print(network);
  EXPECT_EQ(out.text(),
            "                \n"
            "ID           n-1   \n"
            "Name         -   \n"
            "Type         -   \n"
            "VLAN         -   \n"
            "CIDR Block   -   \n"
            "IP Range        \n"
            "Gateway         \n"
            "DNS          -   \n");
  out.Clear();
  // An empty list is enough to bring up the row. Its longer label also widens the first column for
  // every row, from 13 to 18 characters including the gap, so "IP Range" is followed by more
  // blanks than before.
  network.PublicIPAddressRanges = Ranges{};
  networks.print(network);
  EXPECT_THAT(out.text(), ::testing::HasSubstr("\nIP Range             \nPublic IP Range      \n"));
}

// The show command's progress line keeps the identifier as typed; the
// others colour theirs like every other value.
TEST_F(NetworksHandlerTest, OnlyTheShowProgressLineLeavesTheIdentifierUncoloured) {
  // With colours off, a coloured and a plain identifier would print the same and the test could
  // not tell them apart.
  testing_support::ScopedColors colors(true);
  const std::string under = " under account " + EntityNameColor("Sample Account") + " as user " +
                            EntityNameColor("user@example.com") + "...\n";
  service.Expect("GET", std::string(kNetworks) + "/n-1", JsonReply(200, "{}"));
  EXPECT_FALSE(networks.Get(Command({"n-1"})));
  // `rfind` from position 0 can match only at the start, so this is a prefix test; the details
  // printed after the line are not compared.
  EXPECT_EQ(out.text().rfind("Getting Network n-1" + under, 0), 0u) << out.text();

  out.Clear();
  service.Expect("PUT", std::string(kNetworks) + "/n-1", JsonReply(200, "{}"));
  EXPECT_FALSE(networks.Set(Command({"n-1"}, {{"name", std::string("x")}})));
  EXPECT_EQ(out.text().rfind("Updating network " + EntityNameColor("n-1") + under, 0), 0u)
      << out.text();

  out.Clear();
  // The empty reply carries no name, so the "created" line has to take it from the argument.
  service.Expect("POST", kNetworks, JsonReply(201, "{}"));
  EXPECT_FALSE(networks.CreatePublic(Command({"pub"})));
  EXPECT_THAT(out.text(),
              ::testing::StartsWith("Creating network " + EntityNameColor("pub") + under +
                                    "Network " + EntityNameColor("pub") + " created.\n"));

  out.Clear();
  service.Expect("DELETE", std::string(kNetworks) + "/n-1", JsonReply(200, "{}"));
  EXPECT_FALSE(networks.Delete(Command({"n-1"})));
  // The closing line shows the identifier uncoloured, unlike the progress line above it.
  EXPECT_EQ(out.text(), "Deleting network " + EntityNameColor("n-1") + under +
                            sdk::skyrel::terminal::SuccessColor("OK") +
                            "\nNetwork ID n-1 is deleted.\n");
}

}  // namespace
}  // namespace plugin::commands::network
