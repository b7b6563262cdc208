/*
 * Checks SSH key, tenant and cloud instance records by their exact JSON, validation text and read
 * failures. A tenant holds cloud instances and these hold limits, so a limit missing deep inside
 * is reported under three header lines. The tests also pin which unset fields become null and
 * which are left out, and that a 0 that was set counts as a value.
 */
#include "models/tenant.hpp"

#include <gtest/gtest.h>

#include "support/records.hpp"

namespace models {
namespace {

using testing_support::Check;
using testing_support::Json;
using testing_support::Read;
using testing_support::ReadFailure;

TEST(SSHKeyTest, BodyAndChecks) {
  SSHKey k;
  k.Name = "laptop";
  // The member has the name of its own type. C++ permits this for a data member as long as the
  // class declares no constructor.
  k.SSHKey = "ssh-rsa AAAAB3Nza... me@host";
  EXPECT_EQ(Json(k), R"({"name":"laptop","sshKey":"ssh-rsa AAAAB3Nza... me@host"})");
  EXPECT_EQ(Check(k), "valid");
  EXPECT_EQ(Check(SSHKey{}),
            "validation failure list:\nname in body is required\nsshKey in body is required");
  SSHKey reply =
      Read<SSHKey>(R"({"name":"k","sshKey":"ssh-rsa A","creationDate":"2019-05-01T12:00:00Z"})");
  // The date is optional: left out above while unset, and written with three fraction digits once
  // it has been read.
  EXPECT_EQ(Json(reply),
            R"({"creationDate":"2019-05-01T12:00:00.000Z","name":"k","sshKey":"ssh-rsa A"})");
}

TEST(SSHKeysTest, ListingReadAndWrittenBack) {
  SSHKeys keys = Read<SSHKeys>(
      R"({"sshKeys":[{"name":"a","sshKey":"ssh-rsa A","creationDate":"2019-05-01T12:00:00Z"},)"
      R"({"name":"b","sshKey":"ssh-rsa B"}]})");
  // The second key came without a date and is written without one, not with a year 1 date as in a
  // snapshot.
  EXPECT_EQ(Json(keys), R"({"sshKeys":[{"creationDate":"2019-05-01T12:00:00.000Z","name":"a",)"
                        R"("sshKey":"ssh-rsa A"},{"name":"b","sshKey":"ssh-rsa B"}]})");
  EXPECT_EQ(Check(keys), "valid");
  EXPECT_EQ(Check(Read<SSHKeys>(R"({"sshKeys":[]})")), "valid");
  EXPECT_EQ(Check(Read<SSHKeys>("{}")), "validation failure list:\nsshKeys in body is required");
}

// The text has no sshKeys, which the written form below shows as null and validation lets pass.
constexpr const char* kTenant = R"({"tenantID":"t-1","enabled":true,
  "creationDate":"2019-05-01T12:00:00Z","icn":"icn-9",
  "cloudInstances":[{"cloudInstanceID":"c-1","name":"dev","region":"us-south","enabled":true,
    "initialized":true,"href":"/wcloud/v1/cloud-instances/c-1",
    "limits":{"instances":10,"memory":512,"processors":32,"procUnits":32,"storage":2000,
              "peeringBandwidth":100,"peeringNetworks":1}}]})";

TEST(TenantTest, ReplyReadAndWrittenBack) {
  Tenant t = Read<Tenant>(kTenant);
  EXPECT_EQ(t.CloudInstances->at(0)->Region, "us-south");
  // The limits come back in key order, with procUnits before processors. Optional limits that the
  // text did not give, such as storageSSD, are left out.
  EXPECT_EQ(Json(t),
            R"({"cloudInstances":[{"cloudInstanceID":"c-1","enabled":true,)"
            R"("href":"/wcloud/v1/cloud-instances/c-1","initialized":true,"limits":{)"
            R"("instances":10,"memory":512,"peeringBandwidth":100,"peeringNetworks":1,)"
            R"("procUnits":32,"processors":32,"storage":2000},"name":"dev","region":"us-south"}],)"
            R"("creationDate":"2019-05-01T12:00:00.000Z","enabled":true,"icn":"icn-9",)"
            R"("sshKeys":null,"tenantID":"t-1"})");
  EXPECT_EQ(Check(t), "valid");
  t.CloudInstances->at(0)->Limits->Storage.reset();
  // One header line each for the tenant, the cloud instance and its limits; the list between them
  // adds none.
  EXPECT_EQ(Check(t),
            "validation failure list:\nvalidation failure list:\n"
            "validation failure list:\nstorage in body is required");
}

TEST(TenantTest, UpdateAndPeeringNetworks) {
  TenantUpdate u;
  u.Icn = "icn-1";
  EXPECT_EQ(Json(u), R"({"icn":"icn-1","peeringNetworks":null})");
  PeeringNetwork p;
  p.Cidr = "10.0.0.0/8";
  p.ProjectName = "proj";
  // This empty list does not reach the JSON, whereas the dnsServers of NetworkCreate is written as
  // [] when empty.
  p.DNSServers = TextList{};
  EXPECT_EQ(Json(p), R"({"cidr":"10.0.0.0/8","projectName":"proj"})");
  // The first network is complete, so both failures belong to the empty second one.
  u.PeeringNetworks = RecordList<PeeringNetwork>{p, PeeringNetwork{}};
  EXPECT_EQ(Check(u),
            "validation failure list:\nvalidation failure list:\n"
            "cidr in body is required\nprojectName in body is required");
}

TEST(CloudInstanceTest, UsageLimitsAndUpdate) {
  // Six optional fields are set, three of them to 0, and the five required ones stay unset.
  CloudInstanceUsageLimits l;
  l.InstanceMemory = 0;
  l.InstanceProcUnits = 1;
  l.PeeringBandwidth = 0;
  l.PeeringNetworks = 2;
  l.StorageSSD = 0;
  l.StorageStandard = 3;
  // The zeros are written because they were set. The five nulls are the required fields, the same
  // ones that the failure text lists next.
  EXPECT_EQ(Json(l),
            R"({"instanceMemory":0,"instanceProcUnits":1,"instances":null,"memory":null,)"
            R"("peeringBandwidth":0,"peeringNetworks":2,"procUnits":null,"processors":null,)"
            R"("storage":null,"storageSSD":0,"storageStandard":3})");
  EXPECT_EQ(Check(l),
            "validation failure list:\ninstances in body is required\n"
            "memory in body is required\nprocUnits in body is required\n"
            "processors in body is required\nstorage in body is required");
  // The value is whole, but a fraction point is refused for int64, as is the exponent in 1e2
  // below. The message repeats the number as it was spelled.
  EXPECT_EQ(ReadFailure<CloudInstanceUsageLimits>(R"({"peeringBandwidth":1.0})"),
            "json: cannot unmarshal number 1.0 into Go struct field "
            "CloudInstanceUsageLimits.peeringBandwidth of type int64");
  EXPECT_EQ(ReadFailure<CloudInstanceUsageLimits>(R"({"peeringNetworks":1e2})"),
            "json: cannot unmarshal number 1e2 into Go struct field "
            "CloudInstanceUsageLimits.peeringNetworks of type int64");

  CloudInstanceUpdate u;
  u.Memory = 0;
  // A set 0 is written, so a request for zero memory stays distinct from one that does not mention
  // memory.
  EXPECT_EQ(Json(u), R"({"memory":0})");
  EXPECT_EQ(Check(u), "valid");
}

TEST(CloudInstanceTest, ReplyWithItsServerInstances) {
  CloudInstance c = Read<CloudInstance>(
      R"({"cloudInstanceID":"c-1","name":"dev","region":"us-south","tenantID":"t-1",)"
      R"("openstackID":"o-1","enabled":true,"initialized":false,)"
      R"("limits":{"instances":10,"memory":512,"processors":32,"procUnits":32,"storage":2000},)"
      R"("usage":{"instances":1,"memory":4,"processors":0.5,"procUnits":0.5,"storage":20},)"
      R"("wvmInstances":[{"wvmInstanceID":"a1","serverName":"one","href":"/h","imageID":"i",)"
      R"("status":"ACTIVE","sysType":"m718"}]})");
  // m718 is not among the choices. The cloud instance and its server instance give a header line
  // each; limits and usage are complete and add nothing.
  EXPECT_EQ(Check(c),
            "validation failure list:\nvalidation failure list:\n"
            "sysType in body should be one of [m514 m716 unknown]");
  // The field keeps its text in a member named value, yet it is written as a bare text and not as
  // an object.
  c.WvmInstances->at(0)->SysType.value = "m514";
  EXPECT_EQ(Check(c), "valid");
  // The server instance was read without dates, addresses or networks. Its dates are written as
  // year 1 and the other two as null, and it still passes validation.
  EXPECT_EQ(Json(c),
            R"({"cloudInstanceID":"c-1","enabled":true,"initialized":false,"limits":{)"
            R"("instances":10,"memory":512,"procUnits":32,"processors":32,"storage":2000},)"
            R"("name":"dev","openstackID":"o-1","wvmInstances":[{"addresses":null,)"
            R"("creationDate":"0001-01-01T00:00:00.000Z","href":"/h","imageID":"i",)"
            R"("networks":null,"wvmInstanceID":"a1","serverName":"one","status":"ACTIVE",)"
            R"("sysType":"m514","updatedDate":"0001-01-01T00:00:00.000Z"}],"region":"us-south",)"
            R"("tenantID":"t-1","usage":{"instances":1,"memory":4,"procUnits":0.5,)"
            R"("processors":0.5,"storage":20}})");
}

}  // namespace
}  // namespace models
