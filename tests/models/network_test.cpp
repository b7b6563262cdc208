/*
 * Covers network requests, replies and listings: their exact JSON, and the failures that name a
 * missing field or a refused type. The permitted types depend on the record, since creation takes
 * vlan and pub-vlan while Network takes vlan and vxlan. Lists can be unset, empty or filled, and
 * the tests pin how these states are written.
 */
#include "models/network.hpp"

#include <gtest/gtest.h>

#include "support/records.hpp"

namespace models {
namespace {

using base::record::FailureList;
using base::record::ValidationFailure;

using testing_support::Check;
using testing_support::Json;
using testing_support::Read;

TEST(NetworkCreateTest, BodiesForBothTypes) {
  NetworkCreate pub;
  pub.Name = "public-net";
  pub.Type = "pub-vlan";
  // Set to an empty list, this is written as [], while the untouched ipAddressRanges is written as
  // null. Neither fails validation.
  pub.DNSServers = TextList{};
  EXPECT_EQ(Json(pub),
            R"({"dnsServers":[],"ipAddressRanges":null,"name":"public-net","type":"pub-vlan"})");
  EXPECT_EQ(Check(pub), "valid");

  NetworkCreate priv;
  priv.Name = "private-net";
  priv.Cidr = "192.168.0.0/24";
  priv.Gateway = "192.168.0.1";
  priv.Type = "vlan";
  priv.DNSServers = TextList{"9.9.9.9", "1.1.1.1"};
  priv.IPAddressRanges = RecordList<IPAddressRange>{
      IPAddressRange{"192.168.0.100", "192.168.0.2"},
      IPAddressRange{"192.168.0.250", "192.168.0.200"},
  };
  EXPECT_EQ(Json(priv),
            R"({"cidr":"192.168.0.0/24","dnsServers":["9.9.9.9","1.1.1.1"],)"
            R"("gateway":"192.168.0.1","ipAddressRanges":[)"
            R"({"endingIPAddress":"192.168.0.100","startingIPAddress":"192.168.0.2"},)"
            R"({"endingIPAddress":"192.168.0.250","startingIPAddress":"192.168.0.200"}],)"
            R"("name":"private-net","type":"vlan"})");
  EXPECT_EQ(Check(priv), "valid");

  priv.Type = "vxlan";
  EXPECT_EQ(Check(priv), "validation failure list:\ntype in body should be one of [vlan pub-vlan]");
  EXPECT_EQ(Check(NetworkCreate{}), "validation failure list:\ntype in body is required");
  // The type is made valid again so that the empty range added next is the sole cause of failure.
  priv.Type = "vlan";
  priv.IPAddressRanges->emplace_back(std::in_place);
  EXPECT_EQ(Check(priv),
            "validation failure list:\nvalidation failure list:\n"
            "endingIPAddress in body is required\nstartingIPAddress in body is required");
}

TEST(NetworkUpdateTest, OnlyNameSet) {
  NetworkUpdate u;
  u.Name = "renamed";
  // In an update the unset lists are still written as null, while other unset fields are left out.
  // Gateway shows the difference below: set to an empty text, it is written.
  EXPECT_EQ(Json(u), R"({"dnsServers":null,"ipAddressRanges":null,"name":"renamed"})");
  u.Gateway = "";
  EXPECT_EQ(Json(u), R"({"dnsServers":null,"gateway":"","ipAddressRanges":null,"name":"renamed"})");
  EXPECT_EQ(Check(u), "valid");
}

// publicIPAddressRanges is present but empty, which the test below tells apart from a missing key.
constexpr const char* kNetwork = R"({"networkID":"n-1","name":"priv","type":"vlan","vlanID":413,
  "cidr":"192.168.0.0/24","gateway":"192.168.0.1","dnsServers":["127.0.0.1"],
  "ipAddressMetrics":{"available":251,"used":2,"total":253,"utilization":0.79},
  "ipAddressRanges":[{"startingIPAddress":"192.168.0.2","endingIPAddress":"192.168.0.254"}],
  "publicIPAddressRanges":[]})";

TEST(NetworkTest, ReplyReadAndWrittenBack) {
  Network n = Read<Network>(kNetwork);
  // The empty publicIPAddressRanges is not written back, though ipAddressRanges is written as []
  // when it is emptied below.
  EXPECT_EQ(Json(n),
            R"({"cidr":"192.168.0.0/24","dnsServers":["127.0.0.1"],"gateway":"192.168.0.1",)"
            R"("ipAddressMetrics":{"available":251,"total":253,"used":2,"utilization":0.79},)"
            R"("ipAddressRanges":[{"endingIPAddress":"192.168.0.254",)"
            R"("startingIPAddress":"192.168.0.2"}],"name":"priv","networkID":"n-1",)"
            R"("type":"vlan","vlanID":413})");
  EXPECT_EQ(Check(n), "valid");
  n.IPAddressRanges = RecordList<IPAddressRange>{};
  EXPECT_NE(Json(n).find(R"("ipAddressRanges":[])"), std::string::npos);
  // Memory still holds what the JSON drops: a text with [] gives an empty list, and a text without
  // the key gives no list. Once an entry is added, the list is written.
  ASSERT_TRUE(n.PublicIPAddressRanges.has_value());
  EXPECT_TRUE(n.PublicIPAddressRanges->empty());
  EXPECT_FALSE(Read<Network>(R"({"gateway":"g"})").PublicIPAddressRanges.has_value());
  n.PublicIPAddressRanges->push_back(IPAddressRange{"1", "2"});
  EXPECT_NE(Json(n).find(R"("publicIPAddressRanges":[{"endingIPAddress":"1")"), std::string::npos);
}

TEST(NetworkTest, MetricsFailuresCarryThePrefix) {
  Network n = Read<Network>(kNetwork);
  n.IPAddressMetrics->Available.reset();
  // The prefix belongs to the metrics record itself and is not added by Network, for validating
  // the metrics alone gives the same name below.
  EXPECT_EQ(Check(n),
            "validation failure list:\nvalidation failure list:\n"
            "ipAddressMetrics.available in body is required");
  const base::Error e = Validate(*n.IPAddressMetrics);
  EXPECT_EQ(e.As<FailureList>()->failures()[0].As<ValidationFailure>()->name(),
            "ipAddressMetrics.available");
  // With the whole record gone, the failure is one of Network's own, so there is a single header
  // line and no field after the prefix.
  n.IPAddressMetrics.reset();
  EXPECT_EQ(Check(n), "validation failure list:\nipAddressMetrics in body is required");
  n = Read<Network>(kNetwork);
  // A type that NetworkCreate accepts is refused here, because Network has its own list of
  // choices.
  n.Type = "pub-vlan";
  EXPECT_EQ(Check(n), "validation failure list:\ntype in body should be one of [vlan vxlan]");
}

TEST(NetworksTest, ListingReadAndWrittenBack) {
  // The vlanID of 0 is a value like others: it is written back and passes the required check,
  // which fails below on a record where it is unset.
  Networks list = Read<Networks>(
      R"({"networks":[{"networkID":"n-1","name":"priv","href":"/wcloud/v1/x/networks/n-1",)"
      R"("type":"vxlan","vlanID":0}]})");
  EXPECT_EQ(Json(list), R"({"networks":[{"href":"/wcloud/v1/x/networks/n-1","name":"priv",)"
                        R"("networkID":"n-1","type":"vxlan","vlanID":0}]})");
  EXPECT_EQ(Check(list), "valid");
  EXPECT_EQ(Check(Read<Networks>(R"({"networks":[]})")), "valid");
  EXPECT_EQ(Check(Read<Networks>("{}")), "validation failure list:\nnetworks in body is required");
  EXPECT_EQ(Check(NetworkReference{}),
            "validation failure list:\nhref in body is required\nname in body is required\n"
            "networkID in body is required\ntype in body is required\nvlanID in body is required");
}

}  // namespace
}  // namespace models
