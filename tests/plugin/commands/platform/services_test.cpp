/*
 * Exercises listing service instances and choosing one as the target. Listing makes two chained
 * requests through a fake transport: a catalog search gives the service's id, which then filters
 * the resource controller's instances. Targeting makes no request in these tests; it checks the
 * argument's form and writes it to the plugin configuration under ServiceCRN, which the tests read
 * back. The last test swaps that configuration for one whose saves fail, to see how the error is
 * worded.
 */
#include "plugin/commands/platform/services.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "build_settings.hpp"
#include "platform/files.hpp"
#include "sdk/plugin/plugin_config.hpp"
#include "sdk/skyrel/configuration/persistor.hpp"
#include "support/colors.hpp"
#include "support/fake_round_trip.hpp"
#include "support/handler_fixture.hpp"

namespace plugin::commands::platform {
namespace {

using sdk::skyrel::terminal::EntityNameColor;
using sdk::skyrel::terminal::FailureColor;
using testing_support::Command;
using testing_support::FakeRoundTrip;

// Also the value the fixture's store starts with, so finding it after a refused target shows that
// nothing was written.
constexpr char kCRN[] =
    "crn:v1:velto:public:wexor-iaas:us-south:a/5a1e0c2d9b:0c9d7e2a-41f6-4b8c-9a57-2e1c3d4f5a6b::";
constexpr char kOther[] = "crn:v1:velto:public:wexor-iaas:us-south:a/5a1e0c2d9b:second::";

class ServicesTest : public ::testing::Test, public testing_support::HandlerFixture {
 protected:
  // `services` is already built when this body runs, so the resource group and transports set here
  // take effect only because they are looked up in the context when a command runs.
  ServicesTest() {
    context.resource_group.GUID = "rg-1";
    context.host.transports = testing_support::AllTransports(platform_);
  }

  // The catalog search and one listing page holding `instances`.
  void Listing(const std::string& instances) {
    const std::string https = "https://";
    platform_->On("GET", https + WEXOR_GLOBAL_CATALOG_HOST + "/api/v1?include=%2A&q=wexor-iaas",
                  FakeRoundTrip::Reply(200, R"({"resources": [{"name": "wexor-iaas",
                                                 "id": "svc"}]})"));
    // The query ties the steps together: "rg-1" is the resource group from the constructor and
    // "svc" the id in the catalog reply, so a wrong value in either would miss this URL.
    // `instances` is pasted between the brackets and must be comma-separated JSON objects, or
    // nothing for an empty list.
    platform_->On(
        "GET",
        https + WEXOR_RESOURCE_CONTROLLER_HOST +
            "/v2/resource_instances?resource_group_id=rg-1&resource_id=svc&type=" +
            "service_instance",
        FakeRoundTrip::Reply(200, R"({"next_url": "", "resources": [)" + instances + "]}"));
  }

  std::string Stored() { return store.config().GetString("ServiceCRN").value(); }

  Services services = Make<Services>();
  std::shared_ptr<FakeRoundTrip> platform_ = std::make_shared<FakeRoundTrip>();
};

TEST_F(ServicesTest, ListShowsEachInstancesCrnAndName) {
  // The second instance has an empty name, which shows as a blank cell rather than "-".
  Listing(std::string(R"({"name": "dev", "region_id": "us-south", "crn": ")") + kCRN +
          R"("}, {"name": "", "region_id": "us-south", "crn": ")" + kOther + R"("})");
  // The command accepts a stray argument and ignores it.
  const base::Error e = services.List(Command({"ignored"}));
  EXPECT_FALSE(e) << e.Text();
  // Every column but the last is padded to its widest cell.
  const auto cell = [](std::string_view text) {
    // `kCRN` is the widest cell and three blanks separate the columns. `kOther` is 30 characters
    // shorter, so it gets 33 blanks. A text longer than `kCRN` by more than three would wrap the
    // unsigned count.
    return std::string(text) + std::string(std::string_view(kCRN).size() - text.size() + 3, ' ');
  };
  EXPECT_EQ(out.text(),
            "Listing services under account Sample Account as user user@example.com in region "
            "us-south...\n" +
                cell("ID") + "Name   \n" + cell(kCRN) + "dev   \n" + cell(kOther) + "   \n");
}

TEST_F(ServicesTest, ListJsonIsAnArrayOfCrnAndNameWithoutTheProgressLine) {
  Listing(std::string(R"({"name": "a<b", "region_id": "us-south", "crn": ")") + kCRN + R"("})");
  EXPECT_FALSE(services.List(Command({}, {{"json", true}})));
  EXPECT_EQ(out.text(), std::string("[\n    {\n        \"CRN\": \"") + kCRN +
                            "\",\n        \"Name\": \"a\\u003cb\"\n    }\n]\n");

  out.Clear();
  // No instances must give an empty array, not null, so that a script can always iterate over the
  // output.
  Listing("");
  EXPECT_FALSE(services.List(Command({}, {{"json", true}})));
  EXPECT_EQ(out.text(), "[]\n");
}

// Only a 401 that the token refresh cannot mend asks the user to log in
// again; a "401" in another reply's body is shown as it came.
TEST_F(ServicesTest, AFailedListingIsReportedAfterTheProgressLine) {
  const std::string catalog =
      std::string("https://") + WEXOR_GLOBAL_CATALOG_HOST + "/api/v1?include=%2A&q=wexor-iaas";
  // Gives the refresh a token to return, so a 401 leads to a second attempt instead of failing at
  // once.
  context.refreshed_token = std::string("Bearer fresh");
  // Each reply answers one attempt. The 403 is final after one, although its body contains "401",
  // so the decision rests on the status code. The second case needs two: the expired token, then
  // the refreshed one.
  const struct {
    std::vector<std::pair<int, const char*>> replies;
    const char* message;
  } cases[] = {
      {{{403, "forbidden 401"}},
       "Error response from server. Status code: 403; message: forbidden 401"},
      {{{401, "expired"}, {401, "still expired"}},
       "Failed to authenticate to Velto Cloud Wexor Infrastructure Service. Please try logging "
       "into the CLI again."},
  };
  for (const auto& c : cases) {
    out.Clear();
    for (const auto& [status, body] : c.replies) {
      platform_->On("GET", catalog, FakeRoundTrip::Reply(status, body));
    }
    EXPECT_TRUE(services.List(Command({})));
    EXPECT_EQ(out.text(),
              "Listing services under account Sample Account as user user@example.com in region "
              "us-south...\nFAILED\n" +
                  std::string(c.message) + "\n\n");
  }
  // The loop clears only `out`, so this covers both cases: the failures go to standard output
  // alone.
  EXPECT_EQ(err.text(), "");
}

TEST_F(ServicesTest, TargetStoresTheArgumentAsTyped) {
  // The first text has odd case, inner blanks and empty parts, but it has ten parts between its
  // colons and is accepted and stored unchanged. An empty argument is accepted too and stores an
  // empty value.
  for (const std::string& typed : {std::string("crn:V1: spaced :Public:wexor-iaas::::x:"),
                                   std::string(kOther), std::string()}) {
    out.Clear();
    const base::Error e = services.Target(Command({typed}));
    EXPECT_FALSE(e) << e.Text();
    EXPECT_EQ(out.text(), "Targeting service " + typed + "...\n");
    EXPECT_EQ(Stored(), typed);
  }
}

TEST_F(ServicesTest, TargetRefusesAMissingArgumentAndAnythingButACrn) {
  testing_support::ScopedColors colors(true);
  const std::string failed = FailureColor("FAILED") + "\n";
  // A wrong number of arguments fails before the progress line; a malformed value fails after it.
  // "crn:v1:short" has three parts instead of ten. The last case does have ten, but its "a/b/c"
  // has two slashes where `kOther`, which is accepted, has one.
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{}, failed + "Service ID is required\n\n"},
      {{kOther, kOther}, failed + "Service ID is required\n\n"},
      {{"crn:v1:short"},
       "Targeting service " + EntityNameColor("crn:v1:short") + "...\n" + failed +
           EntityNameColor("crn:v1:short") + " is not a valid CRN\n\n"},
      {{"crn:v1:velto:public:wexor-iaas:us-south:a/b/c:x::"},
       "Targeting service " + EntityNameColor("crn:v1:velto:public:wexor-iaas:us-south:a/b/c:x::") +
           "...\n" + failed + EntityNameColor("crn:v1:velto:public:wexor-iaas:us-south:a/b/c:x::") +
           " is not a valid CRN\n\n"},
  };
  for (const auto& c : cases) {
    out.Clear();
    EXPECT_TRUE(services.Target(Command(c.args)));
    EXPECT_EQ(out.text(), c.out);
    // A refusal must leave the earlier target in place.
    EXPECT_EQ(Stored(), kCRN);
  }
}

// A target that cannot be saved fails; when the store kept changing during
// the save (another program rewriting it), the message says so on the next
// line.
TEST_F(ServicesTest, ATargetThatCannotBeSavedSaysSoAndWhyWhenTheStoreKeptChanging) {
  using sdk::skyrel::configuration::DataInterface;
  // A store that loads as an empty configuration but fails whichever way it is saved, so the test
  // does not depend on which of the two save methods is used.
  class FailingSaves : public sdk::skyrel::configuration::Persistor {
   public:
    explicit FailingSaves(base::Error error) : error_(std::move(error)) {}
    bool Exists() const override { return true; }
    base::Error Load(DataInterface& data) const override { return data.Unmarshal("{}"); }
    base::Error Save(const DataInterface&) const override { return error_; }
    base::Error SaveOver(const sdk::skyrel::configuration::Update&) const override {
      return error_;
    }

   private:
    base::Error error_;
  };
  // The error's type decides the wording: an ordinary failure such as EACCES gives the heading
  // alone, while a `ChangingFileError` adds its cause and the key that was not saved. The leading
  // colons are needed because plain `platform` would name the enclosing namespace here.
  const struct {
    base::Error error;
    std::string out;
  } cases[] = {
      {::platform::ErrnoError("open", "/h/config.json", EACCES), "Error setting ServiceCRN\n\n"},
      {base::Error::Make<::platform::ChangingFileError>(
           "save /h/config.json: the file changed during the save"),
       "Error setting ServiceCRN\nUnable to save plugin config: save /h/config.json: the file "
       "changed during the save (not saved: ServiceCRN)\n\n"},
  };
  for (const auto& c : cases) {
    sdk::plugin::pluginConfig config(std::make_unique<FailingSaves>(c.error));
    // The context holds a plain pointer, so `config` has to stay alive until `Target` returns.
    context.plugin_config = &config;
    out.Clear();
    EXPECT_TRUE(services.Target(Command({kOther})));
    EXPECT_EQ(out.text(), std::string("Targeting service ") + kOther + "...\nFAILED\n" + c.out);
  }
}

}  // namespace
}  // namespace plugin::commands::platform
