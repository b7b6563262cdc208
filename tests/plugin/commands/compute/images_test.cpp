/*
 * Runs the image commands against a scripted service and checks the text they print. A test first
 * queues the replies with service.Expect, then calls a method of the fixture's handler with a
 * made-up command, and last compares what the out and err streams captured. Both streams keep
 * growing within a test, so a test that needs one command's text alone has to clear them.
 */
#include "plugin/commands/compute/images.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/colors.hpp"
#include "support/handler_fixture.hpp"

namespace plugin::commands::compute {
namespace {

using sdk::skyrel::terminal::EntityNameColor;
using sdk::skyrel::terminal::SuccessColor;
using testing_support::Command;
using testing_support::JsonReply;

// An array and not a std::string, so a longer target needs std::string(kImages) first: two
// character pointers cannot be added.
constexpr char kImages[] = "/wcloud/v1/cloud-instances/0c9d7e2a-41f6-4b8c-9a57-2e1c3d4f5a6b/images";

class ImageHandlerTest : public ::testing::Test, public testing_support::HandlerFixture {
 protected:
  // The fixture base is constructed before this member, so Make can already use the streams, the
  // context and the service it sets up.
  Images images = Make<Images>();
};

// Creation and import show the argument in the entity-name colour in their
// result messages; export and deletion show it as typed.
TEST_F(ImageHandlerTest, ResultMessagesColourOnlyTheValuesTheirCommandsColour) {
  testing_support::ScopedColors colors(true);
  // Built after colours are switched on, so that the expected text is coloured under the same
  // setting as the output.
  const std::string img = EntityNameColor("img-1");
  const struct {
    const char* method;
    std::string target;
    int status;
    base::Error (Images::*run)(const cli::Invocation&) const;
    std::string message;
  } cases[] = {
      {"POST", kImages, 201, &Images::Create, "\nImage created from " + img + ".\n"},
      {"POST", kImages, 200, &Images::Create, "\nImage from image " + img + " already exists.\n"},
      {"POST", kImages, 201, &Images::Import,
       "\nImport of image " + img +
           " started successfully. View the image details to check status.\n"},
      {"POST", kImages, 200, &Images::Import, "\nImage " + img + " already exists.\n"},
      {"POST", std::string(kImages) + "/img-1/export", 202, &Images::Export,
       "\nExport for image img-1 started.\n"},
      {"DELETE", std::string(kImages) + "/img-1", 200, &Images::Delete,
       "Deleting image " + img + " under account " + EntityNameColor("Sample Account") +
           " as user " + EntityNameColor("user@example.com") + "...\n" + SuccessColor("OK") +
           "\nImage img-1 is deleted.\n"},
  };
  // The first four rows post to the same target; only the method and the status, 201 or 200,
  // decide which message is due.
  for (const auto& c : cases) {
    // Without this a substring left by an earlier row could satisfy the check of a later one.
    out.Clear();
    service.Expect(c.method, c.target, JsonReply(c.status, "{}"));
    // The parentheses around images.*c.run are required, since a call binds tighter than the
    // member pointer operator.
    const base::Error e = (images.*c.run)(Command({"img-1"}));
    EXPECT_FALSE(e) << e.Text();
    EXPECT_THAT(out.text(), ::testing::HasSubstr(c.message)) << c.target << " " << c.status;
  }
}

// The user's text is a value of the messages, never their format.
TEST_F(ImageHandlerTest, IdentifiersWithPercentSignsPrintAsTyped) {
  // The request path holds the escaped identifier, each percent sign as %25, so 50%%d travels as
  // 50%25%25d while the messages show it as typed.
  service.Expect("DELETE", std::string(kImages) + "/50%25%25d", JsonReply(200, "{}"));
  EXPECT_FALSE(images.Delete(Command({"50%%d"})));
  service.Expect("POST", std::string(kImages) + "/a%25s/export", JsonReply(202, "{}"));
  EXPECT_FALSE(images.Export(Command({"a%s"})));
  service.Expect("GET", kImages, JsonReply(200, R"({"images": [{"imageID": "b%v"}]})"));
  // The listing yields the identifier b%v, whose own fetch fails with 404. The image is dropped,
  // which leaves an empty JSON array.
  service.Expect("GET", std::string(kImages) + "/b%25v", JsonReply(404, "{}"));
  EXPECT_FALSE(images.List(Command({}, {{"long", true}, {"json", true}})));
  EXPECT_EQ(out.text(),
            "Deleting image 50%%d under account Sample Account as user user@example.com...\n"
            "OK\n"
            "Image 50%%d is deleted.\n"
            "Exporting image a%s from account Sample Account as user user@example.com...\n"
            "OK\n"
            "Export for image a%s started.\n"
            "[]\n");
  // With --json the warning goes to standard error, so standard output gets nothing but the array
  // from this listing.
  EXPECT_EQ(err.text(), "Unable to fetch details for image b%v\n");
}

TEST_F(ImageHandlerTest, TheLongListingSkipsAnEntryWithoutIdentifierWithItsWarning) {
  service.Expect("GET", kImages, JsonReply(200, R"({"images": [{"name": "nameless"}, null]})"));
  const base::Error e = images.List(Command({}, {{"long", true}}));
  EXPECT_FALSE(e) << e.Text();
  EXPECT_EQ(out.text(),
            "Listing images under account Sample Account as user user@example.com...\n"
            "Unable to fetch details for image -\n"
            "Unable to fetch details for image -\n"
            "Image   Name   Arch   Container Format   Disk Format   Hypervisor   Type   OS   "
            "Created   Last Updated   Description   \n");
  // Just the listing itself was requested: neither the nameless entry nor the null one has an
  // identifier to fetch details by.
  EXPECT_EQ(service.requests().size(), 1u);
}

}  // namespace
}  // namespace plugin::commands::compute
