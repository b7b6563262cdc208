/*
 * Runs the volume handlers against a scripted service and compares the text on both streams and
 * the requests sent. A test queues its reply with service.Expect before it calls a handler.
 * Streams and request list build up over a test, so a test that runs several commands clears the
 * streams in between, while the request count covers the whole test.
 */
#include "plugin/commands/storage/volumes.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/colors.hpp"
#include "support/handler_fixture.hpp"

namespace plugin::commands::storage {
namespace {

using sdk::skyrel::terminal::EntityNameColor;
using testing_support::Command;
using testing_support::JsonReply;

constexpr char kCloud[] = "/wcloud/v1/cloud-instances/0c9d7e2a-41f6-4b8c-9a57-2e1c3d4f5a6b";
const std::string kVolumes = std::string(kCloud) + "/volumes";
const std::string kOfInstance = std::string(kCloud) + "/wvm-instances/i-1/volumes";

class VolumeHandlerTest : public ::testing::Test, public testing_support::HandlerFixture {
 protected:
  Volumes volumes = Make<Volumes>();
};

// A listed volume without its identifier cannot be fetched: the long listing
// warns and skips it, the instance's long listing fails, and neither asks
// the service for it.
TEST_F(VolumeHandlerTest, ALongListingNeverFetchesAVolumeWithoutIdentifier) {
  // Both entries lack a volumeID: one has just a name, the other is null. Each gives its own
  // warning, with "-" in place of the id.
  const char listing[] = R"({"volumes": [{"name": "nameless"}, null]})";
  service.Expect("GET", kVolumes, JsonReply(200, listing));
  base::Error e = volumes.List(Command({}, {{"long", true}, {"json", true}}));
  EXPECT_FALSE(e) << e.Text();
  EXPECT_EQ(out.text(), "[]\n");
  EXPECT_EQ(err.text(),
            "Unable to fetch details for volume -\n"
            "Unable to fetch details for volume -\n");

  out.Clear();
  err.Clear();
  service.Expect("GET", kOfInstance, JsonReply(200, listing));
  e = volumes.InstanceVolumes(Command({"i-1"}, {{"long", true}, {"json", true}}));
  EXPECT_TRUE(e);
  // The failure is split over the streams: the general message goes to err and the cause to out.
  EXPECT_EQ(err.text(), "FAILED\nFailed to list volumes.\n\n");
  EXPECT_EQ(out.text(), "FAILED\nthe service listed a volume without its volumeID\n\n");
  // One listing request for each of the two runs; a third would mean that a volume was fetched
  // without an id.
  EXPECT_EQ(service.requests().size(), 2u);
}

// The progress lines and the attach and detach messages show their values
// in the entity-name colour; the deletion message shows the id as typed.
TEST_F(VolumeHandlerTest, MessagesColourOnlyTheValuesTheirCommandsColour) {
  // Switched on before the expected strings are built, so that they and the output are coloured
  // under the same setting.
  testing_support::ScopedColors colors(true);
  const std::string volume = EntityNameColor("v-1");
  const std::string instance = EntityNameColor("i-1");
  const std::string under = " under account " + EntityNameColor("Sample Account") + " as user " +
                            EntityNameColor("user@example.com") + "...\n";
  // A pointer to member function lets one loop drive all three handlers, which therefore need the
  // same signature.
  const struct {
    const char* method;
    std::string target;
    int status;
    base::Error (Volumes::*run)(const cli::Invocation&) const;
    std::string progress;
    std::string message;
  } cases[] = {
      {"POST", kOfInstance + "/v-1", 200, &Volumes::Attach,
       "Attaching volume " + volume + " to instance " + instance + under,
       "Volume ID " + volume + " is attached to instance " + instance + ".\n"},
      {"DELETE", kOfInstance + "/v-1", 202, &Volumes::Detach,
       "Detaching volume " + volume + " from instance " + instance + under,
       "Volume ID " + volume + " is detached from instance " + instance + ".\n"},
      {"DELETE", kVolumes + "/v-1", 200, &Volumes::Delete, "Deleting volume " + volume + under,
       "Volume ID v-1 is deleted.\n"},
  };
  for (const auto& c : cases) {
    out.Clear();
    service.Expect(c.method, c.target, JsonReply(c.status, "{}"));
    // Delete gets the instance flag too; its expected target and messages leave the instance out.
    const base::Error e =
        (volumes.*c.run)(Command({"v-1"}, {{"instance", std::string("i-1")}, {"json", true}}));
    EXPECT_FALSE(e) << e.Text();
    // rfind from position 0 can match just at the start, so 0 means that the output begins with
    // the progress line. What stands between it and the closing message is not compared.
    EXPECT_EQ(out.text().rfind(c.progress, 0), 0u) << out.text();
    EXPECT_THAT(out.text(), ::testing::EndsWith(c.message));
  }
}

}  // namespace
}  // namespace plugin::commands::storage
