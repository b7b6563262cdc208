/*
 * Checks the instance commands by their printed text, their request bodies and their exit status.
 * The handler talks to a scripted service: a test queues replies with service.Expect, runs a
 * command directly or through the frame's listing and call helpers, then reads the captured
 * streams and the recorded requests. One test also runs the listing under a fake host with
 * allocations made to fail, to see how an exception-like end of a run is reported.
 */
#include "plugin/commands/compute/instances.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/colors.hpp"
#include "support/failing_allocations.hpp"
#include "support/fake_host.hpp"
#include "support/fake_service_samples.hpp"
#include "support/handler_fixture.hpp"

namespace plugin::commands::compute {
namespace {

using sdk::skyrel::terminal::EntityNameColor;
using testing_support::Command;
using testing_support::JsonReply;

using testing_support::kSampleInstances;

class InstancesTest : public ::testing::Test, public testing_support::HandlerFixture {
 protected:
  // Made anew for each test, after the fixture base it depends on, so no replies or output carry
  // over between tests.
  Instances instances = Make<Instances>();
};

// Absent values print as a dash, but dates and progress have no absent form here: they show the
// zero date and 0.
TEST_F(InstancesTest, AnInstanceWithNothingButItsIdentifierShowsDashesAndZeroDates) {
  models::WVMInstance bare;
  bare.WvmInstanceID = "i-9";
  // The list holds a single null record. It still gets its Address row, with both addresses empty,
  // and must not be dereferenced.
  bare.Addresses = models::RecordList<models::WVMInstanceNetwork>{std::nullopt};
  instances.printInstance(bare);
  // The first column is as wide as its longest heading plus three blanks: Processor Type has 14
  // characters, so values start after 17. The last column is not padded to a common width, and the
  // blank first line is the empty heading row, 17 blanks plus 3.
  EXPECT_EQ(out.text(),
            "                    \n"
            "ID               i-9   \n"
            "Name             -   \n"
            "CPU Cores        -   \n"
            "Memory           -   \n"
            "Processor Type   -   \n"
            "Networks         -   \n"
            "Disk Size        -   \n"
            "Volumes          -   \n"
            "Storage Type     -   \n"
            "Image            -   \n"
            "Created          0001-01-01T00:00:00.000Z   \n"
            "Last Updated     0001-01-01T00:00:00.000Z   \n"
            "Status           -   \n"
            "Progress         0   \n"
            "Address          Internal Address: , Mac Address:    \n");
}

TEST_F(InstancesTest, TheLongListSkipsAnEntryWithoutIdentifierWithItsWarning) {
  service.Expect("GET", kSampleInstances,
                 JsonReply(200, R"({"wvmInstances": [{"serverName": "nameless"}, null]})"));
  // The row kList tells RunListing what to fetch and print; the handler supplies the streams and
  // the client.
  const base::Error e =
      frame::RunListing(instances, Command({}, {{"long", true}, {"json", true}}), Instances::kList);
  EXPECT_FALSE(e) << e.Text();
  EXPECT_EQ(out.text(), "[]\n");
  // One warning for each of the two entries, on standard error because of --json, with a dash in
  // place of the missing identifier.
  EXPECT_EQ(err.text(),
            "Unable to fetch details for instance -\n"
            "Unable to fetch details for instance -\n");
  // No detail request follows the listing, as neither entry has an identifier.
  EXPECT_EQ(service.requests().size(), 1u);
}

// Memory that runs out once the reply is read, while its records are made,
// ends the run as a failure that says so, exit status 1.
TEST_F(InstancesTest, MemoryThatRunsOutWhileTheRecordsAreMadeEndsTheRun) {
  std::string many = R"({"wvmInstances": [{})";
  // Starts at 1 because the first record is already in the text, which makes 100,000 records in
  // about 300 KB.
  for (int i = 1; i < 100'000; ++i) many += ",{}";
  service.Expect("GET", kSampleInstances, JsonReply(200, many + "]}"));
  testing_support::FakeHost host;
  // The limit of 1 MiB is well above the size of the reply, so the reply can be read and the far
  // larger list of records is what fails. It is set up last, after the test's own large strings
  // have been built.
  const testing_support::FailingAllocations full_heap(size_t{1} << 20);
  // An error returned by the listing would also give status 1, so the status alone does not prove
  // the case; the message on the host's error stream does.
  const int status = testing_support::ExitStatusOf(host.host, [&] {
    return frame::RunListing(instances, Command({}), Instances::kList) ? 1 : 0;
  });
  // Guards against a test that passes for another reason: at least one allocation must really have
  // been refused.
  EXPECT_GE(full_heap.failed(), 1);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(host.err.text(), "out of memory\n");
  EXPECT_EQ(service.requests().size(), 1u);
}

// Negative counts and an unusual naming scheme are passed on unchecked, so that the service is the
// one to accept or refuse them.
TEST_F(InstancesTest, CreateLeavesTheReplicantValuesToTheService) {
  service.Expect("POST", kSampleInstances, JsonReply(201, "[]"));
  const base::Error e =
      instances.Create(Command({"n"}, {{"image", std::string("i")},
                                       {"memory", -1.0},
                                       {"networks", std::string("a")},
                                       {"processors", 1.0},
                                       {"processor-type", std::string("any")},
                                       {"replicants", -2.0},
                                       {"replicant-scheme", std::string("middle")},
                                       {"json", true}}));
  EXPECT_FALSE(e) << e.Text();
  EXPECT_EQ(out.text(), "[]\n");
  // Stops the test here if nothing was sent, since indexing an empty list of requests below would
  // be undefined.
  ASSERT_EQ(service.requests().size(), 1u);
  // Flags arrive as floating-point numbers but whole ones are sent without a fraction, -2.0 as -2.
  // The trailing comma makes sure that the number ends there.
  EXPECT_THAT(service.requests()[0].body,
              ::testing::HasSubstr(R"("replicantNamingScheme":"middle","replicants":-2,)"));
  EXPECT_THAT(service.requests()[0].body, ::testing::HasSubstr(R"("memory":-1,)"));
}

// The creation and action messages show their values in the entity-name
// colour; the deletion and capture messages show the identifier as typed.
TEST_F(InstancesTest, ResultMessagesColourOnlyTheValuesTheirCommandsColour) {
  testing_support::ScopedColors colors(true);
  const std::string instance = std::string(kSampleInstances) + "/i-1";
  const struct {
    const char* method;
    std::string target;
    int status;
    // Creation replies are arrays of instances, the other replies plain objects. None carries an
    // identifier, so the i-1 in the messages comes from the argument.
    const char* reply;
    // Holds handler methods and the table-driven deletion alike, so that one loop can run both
    // kinds.
    frame::HandlerCall run;
    std::string message;
  } cases[] = {
      {"POST", kSampleInstances, 201, "[{}]", frame::Bind<&Instances::Create>(),
       "Instance " + EntityNameColor("i-1") + " created.\n"},
      {"POST", kSampleInstances, 200, R"([{"creationDate": "2026-05-01T10:00:00Z"}])",
       frame::Bind<&Instances::Create>(),
       "Instance " + EntityNameColor("i-1") + " already exists, created on " +
           EntityNameColor("2026-05-01T10:00:00.000Z") + ".\n"},
      {"POST", instance + "/action", 200, "{}", frame::Bind<&Instances::Start>(),
       "Action " + EntityNameColor("start") + " complete for instance " + EntityNameColor("i-1") +
           ".\n"},
      {"DELETE", instance, 200, "{}", frame::Delete(Instances::kDelete),
       "\nInstance i-1 is deleted.\n"},
      {"POST", instance + "/capture", 202, "{}", frame::Bind<&Instances::Capture>(),
       "\nInstance i-1 capture has started.\n"},
  };
  // Creation appears twice with the same target: 201 reports a new instance, while 200 reports an
  // existing one with its date, printed with milliseconds added.
  for (const auto& c : cases) {
    out.Clear();
    service.Expect(c.method, c.target, JsonReply(c.status, c.reply));
    // One set of flags serves all rows, and a command is not disturbed by flags that it does not
    // use.
    const base::Error e =
        c.run.On(instances, Command({"i-1"}, {{"image", std::string("img")},
                                              {"memory", 1.0},
                                              {"networks", std::string("n")},
                                              {"processors", 1.0},
                                              {"processor-type", std::string("s")},
                                              {"destination", std::string("d")},
                                              {"name", std::string("c")}}));
    EXPECT_FALSE(e) << e.Text();
    EXPECT_THAT(out.text(), ::testing::HasSubstr(c.message)) << c.target;
  }
}

}  // namespace
}  // namespace plugin::commands::compute
