// The network commands run by the built program in its local mode, against
// the fake service on 127.0.0.1:8080.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/service_commands.hpp"

namespace {

using testing_support::ErrorReply;
using testing_support::Failed;
using testing_support::JsonReply;
using testing_support::ProgramResult;
using testing_support::Progress;

constexpr char kNetworks[] =
    "/wcloud/v1/cloud-instances/0c9d7e2a-41f6-4b8c-9a57-2e1c3d4f5a6b/networks";
// As with the key paths, the caller passes the slash and the text is appended unchanged.
std::string NetworksAt(std::string_view rest) { return kNetworks + std::string(rest); }

// A private network with two ranges and no public ones.
constexpr char kPrivate[] = R"({"networkID": "n-1", "name": "priv", "type": "vlan",
  "vlanID": 413, "cidr": "192.168.0.0/24", "gateway": "192.168.0.1",
  "dnsServers": ["127.0.0.1", "9.9.9.9"],
  "ipAddressRanges": [{"startingIPAddress": "192.168.0.2", "endingIPAddress": "192.168.0.100"},
                      {"startingIPAddress": "192.168.0.150", "endingIPAddress": "192.168.0.254"}]})";

constexpr char kPrivateTable[] =
    "                \n"
    "ID           n-1   \n"
    "Name         priv   \n"
    "Type         vlan   \n"
    "VLAN         413   \n"
    "CIDR Block   192.168.0.0/24   \n"
    "IP Range     [192.168.0.2    192.168.0.100  ][192.168.0.150  192.168.0.254  ]   \n"
    "Gateway      192.168.0.1   \n"
    "DNS          127.0.0.1, 9.9.9.9   \n";

// A public network: no private ranges, no DNS servers, one public range.
constexpr char kPublic[] = R"({"networkID": "p-1", "name": "pub", "type": "pub-vlan",
  "vlanID": 2.5, "dnsServers": [], "ipAddressRanges": [],
  "publicIPAddressRanges": [{"startingIPAddress": "203.0.113.2",
                             "endingIPAddress": "203.0.113.6"}]})";

// Absent values aren't all shown alike: a missing CIDR block and an empty DNS list give a dash,
// but an empty range list and a missing gateway leave the cell blank. The extra "Public IP Range"
// row also widens the first column from 13 to 18.
constexpr char kPublicTable[] =
    "                     \n"
    "ID                p-1   \n"
    "Name              pub   \n"
    "Type              pub-vlan   \n"
    "VLAN              2.5   \n"
    "CIDR Block        -   \n"
    "IP Range             \n"
    "Public IP Range   [203.0.113.2    203.0.113.6    ]   \n"
    "Gateway              \n"
    "DNS               -   \n";

using NetworkCommandsTest = testing_support::ServiceCommandsTest;

// --- networks -------------------------------------------------------------

TEST_F(NetworkCommandsTest, NetworksListsTheReferencesAndIgnoresAnArgument) {
  // The second entry has only an ID, so its name and address must come out as dashes.
  service_.Expect("GET", kNetworks, JsonReply(200, R"({"networks": [
      {"networkID": "n-1", "name": "priv", "href": "/h/n-1"}, {"networkID": "n-2"}]})"));
  ExpectSuccess(Run({"networks", "extra"}), Progress("Listing networks") +
                                                "ID    Name   Address   \n"
                                                "n-1   priv   /h/n-1   \n"
                                                "n-2   -      -   \n");
  // The extra argument must not end up in the path.
  EXPECT_EQ(OnlyRequest().target, kNetworks);
}

TEST_F(NetworkCommandsTest, NetworksJsonIsTheWholeReplyUnderItsOneKeyPayload) {
  service_.Expect("GET", kNetworks,
                  JsonReply(200, R"({"networks": [{"networkID": "n-1", "name": "a&b"}]})"));
  // The reply isn't unwrapped here: the list keeps its "networks" key inside "Payload". Fields the
  // service left out are still printed as null, and the members come in alphabetical order.
  ExpectSuccess(Run({"networks", "--json"}),
                "{\n"
                "    \"Payload\": {\n"
                "        \"networks\": [\n"
                "            {\n"
                "                \"href\": null,\n"
                "                \"name\": \"a\\u0026b\",\n"
                "                \"networkID\": \"n-1\",\n"
                "                \"type\": null,\n"
                "                \"vlanID\": null\n"
                "            }\n"
                "        ]\n"
                "    }\n"
                "}\n");
}

TEST_F(NetworkCommandsTest, NetworksLongWarnsForTheNetworkItCannotFetchAndShowsTheOthers) {
  // The list gives nothing but IDs, so every other column in the table below has to come from the
  // separate request for each network.
  service_.Expect("GET", kNetworks, JsonReply(200, R"({"networks": [
      {"networkID": "n-1"}, {"networkID": "n-2"}, {"networkID": "p-1"}]})"));
  // One reply for each ID in the list, with the failing one in the middle, to show that the
  // networks after it are still fetched.
  service_.Expect("GET", NetworksAt("/n-1"), JsonReply(200, kPrivate))
      .Expect("GET", NetworksAt("/n-2"), ErrorReply(404, "gone"))
      .Expect("GET", NetworksAt("/p-1"), JsonReply(200, kPublic));
  // The warning comes on standard output, before the table. The gaps follow from the column
  // widths: two ranges take 2 x 32 = 64, plus 3 is 67, and "IP Range" fills 8 of them, leaving 59.
  // In the last row 83 is the 16 left after the CIDR dash plus the whole blank 67 column. A
  // network without public ranges gets a dash there, followed by 35 - 1 = 34 spaces.
  ExpectSuccess(Run({"networks", "--long"}),
                Progress("Listing networks") +
                    "Unable to fetch details for network n-2\n"
                    "ID    Name   Type       VLAN   CIDR Block       IP Range" +
                    std::string(59, ' ') + "Public IP Range" + std::string(20, ' ') +
                    "Gateway       DNS   \n"
                    "n-1   priv   vlan       413    192.168.0.0/24   [192.168.0.2    "
                    "192.168.0.100  ][192.168.0.150  192.168.0.254  ]   -" +
                    std::string(34, ' ') + "192.168.0.1   127.0.0.1, 9.9.9.9   \n" +
                    "p-1   pub    pub-vlan   2.5    -" + std::string(83, ' ') +
                    "[203.0.113.2    203.0.113.6    ]                 -   \n");
  // One request for the list and three for the details; the failed one isn't tried again.
  EXPECT_EQ(service_.requests().size(), 4u);
}

TEST_F(NetworkCommandsTest, NetworksLongJsonIsAnArrayOfTheFetchedNetworksOnly) {
  // The second entry has no ID to fetch by. It is skipped with a warning that shows a dash in
  // place of the ID, although it does have a name.
  service_.Expect("GET", kNetworks,
                  JsonReply(200, R"({"networks": [{"networkID": "n-1"}, {"name": "no id"}]})"));
  service_.Expect("GET", NetworksAt("/n-1"), ErrorReply(500, "down"));
  // With --json the warnings move to standard error, so standard output remains parseable. When
  // nothing could be fetched the result is [], not null.
  Expect(Run({"networks", "--long", "--json"}), "[]\n",
         "Unable to fetch details for network n-1\n"
         "Unable to fetch details for network -\n");

  service_.Expect("GET", kNetworks, JsonReply(200, R"({"networks": [{"networkID": "p-1"}]})"));
  service_.Expect("GET", NetworksAt("/p-1"), JsonReply(200, kPublic));
  const ProgramResult run = Run({"networks", "--long", "--json"});
  EXPECT_EQ(run.status, 0);
  // Only the start, the public range member and the end of the array are checked. Starting with
  // the bracket also shows that no progress line comes first.
  EXPECT_EQ(run.out.rfind("[\n    {\n        \"cidr\": null,\n", 0), 0u) << run.out;
  EXPECT_THAT(run.out, ::testing::HasSubstr("\n        \"publicIPAddressRanges\": [\n"));
  EXPECT_THAT(run.out, ::testing::EndsWith("\n    }\n]\n"));
}

TEST_F(NetworkCommandsTest, NetworksFailureShowsItsHeadingOnStandardError) {
  service_.Expect("GET", kNetworks, ErrorReply(500, "down"));
  // The detailed error follows the progress line on standard output; the last argument is what
  // standard error must hold.
  ExpectFailure(Run({"networks"}),
                Progress("Listing networks") +
                    Failed("[GET /wcloud/v1/cloud-instances/{cloud_instance_id}/networks][500] "
                           "wcloudNetworksGetallInternalServerError  &{Code:500 Description:d "
                           "Error:e Message:down}"),
                Failed("Failed to list networks."));
}

// --- network --------------------------------------------------------------

TEST_F(NetworkCommandsTest, NetworkShowsItsRangesAndARowForPublicRangesOnlyWhenSent) {
  // The argument goes into the path as typed, here a name, while the table shows the ID n-1 from
  // the reply. This reply has no publicIPAddressRanges, so the table has no row for them.
  service_.Expect("GET", NetworksAt("/priv"), JsonReply(200, kPrivate));
  ExpectSuccess(Run({"network", "priv"}), Progress("Getting Network priv") + kPrivateTable);
  EXPECT_EQ(OnlyRequest().target, NetworksAt("/priv"));

  service_.Expect("GET", NetworksAt("/p-1"), JsonReply(200, kPublic));
  ExpectSuccess(Run({"network", "p-1"}), Progress("Getting Network p-1") + kPublicTable);
}

TEST_F(NetworkCommandsTest, NetworkJsonLeavesOutAnEmptyPublicListAndFailuresHaveNoHeading) {
  // Three empty values that are treated differently: the public ranges and the gateway vanish from
  // the output, while ipAddressRanges stays as [].
  service_.Expect("GET", NetworksAt("/n-1"),
                  JsonReply(200, R"({"networkID": "n-1", "ipAddressRanges": [],
                                     "publicIPAddressRanges": [], "gateway": ""})"));
  // Members the reply lacks, such as cidr and dnsServers, are printed as null, so only the public
  // ranges and the gateway can be missing from this output.
  ExpectSuccess(Run({"network", "n-1", "--json"}),
                "{\n"
                "    \"cidr\": null,\n"
                "    \"dnsServers\": null,\n"
                "    \"ipAddressMetrics\": null,\n"
                "    \"ipAddressRanges\": [],\n"
                "    \"name\": null,\n"
                "    \"networkID\": \"n-1\",\n"
                "    \"type\": null,\n"
                "    \"vlanID\": null\n"
                "}\n");

  service_.Expect("GET", NetworksAt("/n-9"), ErrorReply(404, "no such network"));
  // No third argument: unlike a failed list, a failed lookup of one network writes no heading to
  // standard error.
  ExpectFailure(Run({"network", "n-9"}),
                Progress("Getting Network n-9") +
                    Failed("[GET /wcloud/v1/cloud-instances/{cloud_instance_id}/networks/"
                           "{network_id}][404] wcloudNetworksGetNotFound  &{Code:404 "
                           "Description:d Error:e Message:no such network}"));
}

// --- network-create-private and network-create-public ---------------------

TEST_F(NetworkCommandsTest, CreatePrivateSendsTheRangesInOrderAndShowsTheCreatedNetwork) {
  service_.Expect("POST", kNetworks, JsonReply(201, kPrivate));
  // The doubled and the trailing comma split the range text into four pieces, two of them empty
  // and dropped, which leaves two ranges. The servers are separated by any run of spaces and tabs,
  // and blanks at either end don't create an empty server.
  ExpectSuccess(Run({"network-create-private", "priv", "--cidr-block", "192.168.0.0/24",
                     "--ip-range", "192.168.0.2-192.168.0.100,,192.168.0.150-192.168.0.254,",
                     "--dns-servers", "  127.0.0.1 \t 9.9.9.9  ", "--gateway", "192.168.0.1"}),
                Progress("Creating network priv") + "Network priv created.\n" + kPrivateTable);
  // Members are sorted by name, so the ending address precedes the starting one, but the ranges
  // keep the order in which they were typed. The type "vlan" comes from the command itself, as no
  // flag sets it.
  EXPECT_EQ(OnlyRequest().body,
            R"({"cidr":"192.168.0.0/24","dnsServers":["127.0.0.1","9.9.9.9"],)"
            R"("gateway":"192.168.0.1","ipAddressRanges":[)"
            R"({"endingIPAddress":"192.168.0.100","startingIPAddress":"192.168.0.2"},)"
            R"({"endingIPAddress":"192.168.0.254","startingIPAddress":"192.168.0.150"}],)"
            R"("name":"priv","type":"vlan"})"
            "\n");
}

TEST_F(NetworkCommandsTest, CreatePrivateWithOnlyEmptyRangePiecesSendsNoRanges) {
  // As for keys, status 200 instead of 201 turns "created" into "already exists".
  service_.Expect("POST", kNetworks, JsonReply(200, kPrivate));
  ExpectSuccess(
      Run({"network-create-private", "priv", "--cidr-block", "10.0.0.0/8", "--ip-range", ","}),
      Progress("Creating network priv") + "Network priv already exists.\n" + kPrivateTable);
  // A lone comma satisfies the check that --ip-range was given, yet both of its pieces are empty,
  // so the list is sent as null. Servers that weren't given are sent as an empty list, and an
  // absent gateway is left out altogether.
  EXPECT_EQ(OnlyRequest().body,
            R"({"cidr":"10.0.0.0/8","dnsServers":[],"ipAddressRanges":null,"name":"priv",)"
            R"("type":"vlan"})"
            "\n");
}

TEST_F(NetworkCommandsTest, CreatePublicSendsOnlyTheNameTypeAndServers) {
  service_.Expect("POST", kNetworks, JsonReply(201, kPublic));
  ExpectSuccess(Run({"network-create-public", "pub"}),
                Progress("Creating network pub") + "Network pub created.\n" + kPublicTable);
  // A public network differs from a private one by its type, and the body has no cidr or gateway
  // member.
  EXPECT_EQ(OnlyRequest().body,
            R"({"dnsServers":[],"ipAddressRanges":null,"name":"pub","type":"pub-vlan"})"
            "\n");

  service_.Expect("POST", kNetworks, JsonReply(200, R"({"networkID": "p-1"})"));
  // The JSON replaces both the progress line and the "already exists" message. The range list is
  // null here because the reply lacks it, where a list sent empty would print as [].
  ExpectSuccess(Run({"network-create-public", "pub", "--dns-servers", "1.1.1.1", "--json"}),
                "{\n"
                "    \"cidr\": null,\n"
                "    \"dnsServers\": null,\n"
                "    \"ipAddressMetrics\": null,\n"
                "    \"ipAddressRanges\": null,\n"
                "    \"name\": null,\n"
                "    \"networkID\": \"p-1\",\n"
                "    \"type\": null,\n"
                "    \"vlanID\": null\n"
                "}\n");
  // Two runs have been made by now, so the newest request is taken from the end of the list.
  EXPECT_THAT(service_.requests().back().body, ::testing::HasSubstr(R"("dnsServers":["1.1.1.1"])"));
}

TEST_F(NetworkCommandsTest, CreateReportsAReplyWithoutNetworkAndServiceErrors) {
  // 202 is a success code in HTTP, but the command accepts just 200 and 201 as an answer that
  // carries a network.
  service_.Expect("POST", kNetworks, JsonReply(202, "{}"));
  // The space after the closing brace is part of the message and has to stay.
  ExpectFailure(Run({"network-create-public", "pub"}),
                Progress("Creating network pub") +
                    Failed("unknown error (status 202): {StatusCode:202 Status:202 Accepted} "));
  service_.Expect("POST", kNetworks, ErrorReply(409, "taken"));
  // --json suppresses the progress line even when the request fails, but the error itself is still
  // plain text.
  ExpectFailure(Run({"network-create-public", "pub", "--json"}),
                Failed("[POST /wcloud/v1/cloud-instances/{cloud_instance_id}/networks][409] "
                       "wcloudNetworksPostConflict  &{Code:409 Description:d Error:e "
                       "Message:taken}"));
}

// --- network-update -------------------------------------------------------

TEST_F(NetworkCommandsTest, UpdateSendsOnlyTheGivenFieldsAndShowsTheNetwork) {
  service_.Expect("PUT", NetworksAt("/n-1"), JsonReply(200, kPrivate));
  // The table shows the reply, so the name remains "priv" although "renamed" was sent. There is no
  // "updated" line between the progress and the table.
  ExpectSuccess(Run({"network-update", "n-1", "--name", "renamed"}),
                Progress("Updating network n-1") + kPrivateTable);
  // The two lists are always sent, as null when not given, whereas cidr, gateway and type are left
  // out. An update thus sends null for servers where a create sends [].
  EXPECT_EQ(OnlyRequest().body, R"({"dnsServers":null,"ipAddressRanges":null,"name":"renamed"})"
                                "\n");

  service_.Expect("PUT", NetworksAt("/n-1"), JsonReply(200, kPrivate));
  // The output is ignored because this run is about the body alone. The piece "-" splits at its
  // one hyphen into two empty addresses and counts as a range, unlike an empty piece, which is
  // dropped.
  Run({"network-update", "n-1", "--dns-servers", "8.8.8.8", "--gateway", "10.0.0.1", "--ip-range",
       "-,10.0.0.5-10.0.0.9", "--json"});
  EXPECT_EQ(service_.requests().back().body,
            R"({"dnsServers":["8.8.8.8"],"gateway":"10.0.0.1","ipAddressRanges":[)"
            R"({"endingIPAddress":"","startingIPAddress":""},)"
            R"({"endingIPAddress":"10.0.0.9","startingIPAddress":"10.0.0.5"}]})"
            "\n");
}

TEST_F(NetworkCommandsTest, UpdateFailureShowsItsHeadingOnStandardError) {
  service_.Expect("PUT", NetworksAt("/n-1"), ErrorReply(401, "expired"));
  // For status 401 the usual bracketed text is replaced by a fixed request to log in again, and
  // the service's own "expired" isn't shown. The heading still goes to standard error.
  ExpectFailure(Run({"network-update", "n-1", "--gateway", "g"}),
                Progress("Updating network n-1") +
                    Failed("Failed to authenticate to Velto Cloud Wexor Infrastructure Service. "
                           "Please try logging into the CLI again."),
                Failed("Failed to update network."));
}

// --- errors before any request --------------------------------------------

TEST_F(NetworkCommandsTest, ArgumentAndFlagErrorsComeInOrderAndSendNothing) {
  // Creating a private network uses this same text, so it says "updating" in those rows too.
  const std::string range =
      R"(Error while updating network: provide a range of IP addresses "startIP-endIP".)";
  const std::string update = "Please pass at least one parameter to update.";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"network"}, "Network ID is required"},
      {{"network", "a", "b", "--json"}, "Network ID is required"},
      {{"network-delete", "a", "b"}, "Network id is required"},
      {{"network-update", "--name", "x"}, "Network id is required"},
      {{"network-create-public"}, "Network name is required."},
      {{"network-create-private", "--cidr-block", "c", "--ip-range", "1-2"},
       "Network name is required."},
      {{"network-create-private", "p", "--cidr-block", "10.0.0.0/8"},
       "cidr and ip-range are required."},
      {{"network-create-private", "p", "--ip-range", "1-2"}, "cidr and ip-range are required."},
      {{"network-create-private", "p", "--cidr-block", "c", "--ip-range", "10.0.0.1"}, range},
      {{"network-create-private", "p", "--cidr-block", "c", "--ip-range", "1-2,3-4-5"}, range},
      {{"network-update", "n-1"}, update},
      {{"network-update", "n-1", "--dns-servers", "  \t "}, update},
      {{"network-update", "n-1", "--ip-range", "1-2-3"}, range},
      {{"network-update", "n-1", "--name", "x", "--ip-range", "1.2.3.4"}, range},
  };
  for (const auto& c : cases) ExpectFailure(Run(c.args), Failed(c.message));
  // Requests add up over the runs, so this one check after the loop covers every row.
  EXPECT_TRUE(service_.requests().empty());
}

TEST_F(NetworkCommandsTest, HeadingsAndMessagesFollowTheHostLocale) {
  session_.locale = "de_DE";
  // This must happen before Run, since the program takes the locale from the written file and not
  // from session_.
  ASSERT_TRUE(WriteHostConfiguration(home_.config_dir(), session_));
  service_.Expect("GET", NetworksAt("/p-1"), JsonReply(200, kPublic));
  // Padding counts characters, not bytes: "Öffentlicher IP-Bereich" has 23 characters but 24 bytes
  // in UTF-8, and the values start at column 23 + 3 = 26. The network type and the addresses
  // aren't translated.
  ExpectSuccess(Run({"network", "p-1"}),
                "Netz p-1 wird unter dem Konto Sample Account als Benutzer user@example.com "
                "abgerufen...\n"
                "                             \n"
                "ID                        p-1   \n"
                "Name                      pub   \n"
                "Typ                       pub-vlan   \n"
                "VLAN                      2.5   \n"
                "CIDR-Block                -   \n"
                "IP-Bereich                   \n"
                "Öffentlicher IP-Bereich   [203.0.113.2    203.0.113.6    ]   \n"
                "Gateway                      \n"
                "DNS                       -   \n");
  // Errors found before any request are translated as well, including the FAILED line.
  ExpectFailure(Run({"network-delete"}), "FEHLGESCHLAGEN\nNetz-ID ist erforderlich\n\n");
}

}  // namespace
