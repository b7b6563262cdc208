#include "plugin/commands/storage/types.hpp"

#include <gtest/gtest.h>

#include "support/handler_fixture.hpp"

namespace plugin::commands::storage {
namespace {

using testing_support::JsonReply;

class StorageTypesHandlerTest : public ::testing::Test, public testing_support::HandlerFixture {
 protected:
  Types types = Make<Types>();
};

// The fixture holds a token and a targeted service instance; neither may
// travel with this request.
TEST_F(StorageTypesHandlerTest, TheListingCarriesNoCredentialsEvenWhenTheyAreAtHand) {
  service.Expect("GET", "/broker/v1/storage-types",
                 JsonReply(200, R"({"us-south": null, "us-east": [{"type": "tier3"}]})"));
  const base::Error e = types.List(cli::Invocation("storage-types", {}, {{"json", true}}));
  EXPECT_FALSE(e) << e.Text();
  EXPECT_EQ(out.text(), "null\n");
  ASSERT_EQ(service.requests().size(), 1u);
  EXPECT_FALSE(service.requests()[0].HasHeader("Authorization"));
  EXPECT_FALSE(service.requests()[0].HasHeader("CRN"));
}

}  // namespace
}  // namespace plugin::commands::storage
