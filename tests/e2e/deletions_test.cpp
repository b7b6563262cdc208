// The four delete commands run by the built program in its local mode,
// against the fake service on 127.0.0.1:8080: one step serves them all, so
// one table of their cases.

#include <gtest/gtest.h>

#include "support/fake_service_samples.hpp"
#include "support/service_commands.hpp"

namespace {

using testing_support::ErrorReply;
using testing_support::Failed;
using testing_support::JsonReply;
using testing_support::Progress;
using testing_support::ServiceRequest;
using testing_support::StoredToken;
using DeleteCommandsTest = testing_support::ServiceCommandsTest;

constexpr char kCloudInstance[] = "/wcloud/v1/cloud-instances/0c9d7e2a-41f6-4b8c-9a57-2e1c3d4f5a6b";

struct DeleteCase {
  std::string command;
  std::string noun;  // what the progress line "Deleting <noun> <argument>" names
  std::string path;  // the request target without the argument
  // A deletion that succeeds: its argument and done message.
  std::string deleted;
  std::string done;
  // One that the service refuses with 410: its argument, the service's
  // message, the operation's error text before the error record and the
  // failure heading on standard error (empty for none).
  std::string refused;
  std::string gone;
  std::string error;
  std::string heading = {};
};

const DeleteCase kCases[] = {
    {
        .command = "key-delete",
        .noun = "key",
        .path = "/wcloud/v1/tenants/5a1e0c2d9b/sshkeys/",
        .deleted = "laptop",
        .done = "Key laptop is deleted.",
        .refused = "laptop",
        .gone = "gone",
        .error = "[DELETE /wcloud/v1/tenants/{tenant_id}/sshkeys/{sshkey_name}][410] "
                 "wcloudTenantsSshkeysDeleteGone",
    },
    {
        .command = "network-delete",
        .noun = "network",
        .path = std::string(kCloudInstance) + "/networks/",
        .deleted = "priv",
        .done = "Network ID priv is deleted.",
        .refused = "priv",
        .gone = "already gone",
        .error = "[DELETE /wcloud/v1/cloud-instances/{cloud_instance_id}/networks/"
                 "{network_id}][410] wcloudNetworksDeleteGone",
        .heading = "Failed to delete network.",
    },
    {
        .command = "volume-delete",
        .noun = "volume",
        .path = std::string(kCloudInstance) + "/volumes/",
        .deleted = "data-1",
        .done = "Volume ID data-1 is deleted.",
        .refused = "v-2",
        .gone = "already gone",
        .error = "[DELETE /wcloud/v1/cloud-instances/{cloud_instance_id}/volumes/"
                 "{volume_id}][410] wcloudCloudinstancesVolumesDeleteGone",
        .heading = "Failed to delete volume.",
    },
    {
        .command = "image-delete",
        .noun = "image",
        .path = std::string(kCloudInstance) + "/images/",
        .deleted = "img-1",
        .done = "Image img-1 is deleted.",
        .refused = "img-1",
        .gone = "already gone",
        .error = "[DELETE /wcloud/v1/cloud-instances/{cloud_instance_id}/images/"
                 "{image_id}][410] wcloudCloudinstancesImagesDeleteGone",
    },
};

// A deletion says OK and its done message; a refused one shows the
// operation's error after the progress line, with the command's failure
// heading on standard error where it has one.
TEST_F(DeleteCommandsTest, DeleteSaysOkAndTheArgumentAsTypedOrShowsTheRefusal) {
  for (const DeleteCase& c : kCases) {
    SCOPED_TRACE(c.command);
    service_.Expect("DELETE", c.path + c.deleted, JsonReply(200, "{}"));
    const size_t before = service_.requests().size();
    Expect(Run({c.command, c.deleted}),
           Progress("Deleting " + c.noun + " " + c.deleted) + "OK\n" + c.done + "\n");
    const std::vector<ServiceRequest> requests = service_.requests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().method, "DELETE");
    EXPECT_EQ(requests.back().target, c.path + c.deleted);
    EXPECT_EQ(requests.back().Header("Authorization"), StoredToken(session_));
    EXPECT_EQ(requests.back().Header("CRN"), testing_support::kSampleServiceCRN);

    service_.Expect("DELETE", c.path + c.refused, ErrorReply(410, c.gone));
    Expect(Run({c.command, c.refused}),
           Progress("Deleting " + c.noun + " " + c.refused) +
               Failed(c.error + "  &{Code:410 Description:d Error:e Message:" + c.gone + "}"),
           c.heading.empty() ? "" : Failed(c.heading), 1);
  }
}

}  // namespace
