#pragma once

// Sample data for the fake service, so that the program can be tried
// against it: a handful of server instances that the instance commands
// list, show, create, update, delete, start and stop, capture, open a
// console on and look up the owner of, and the regional sites.

#include "support/fake_service.hpp"

namespace testing_support {

// The targeted service instance the samples belong to (its service-instance
// segment is the cloud instance id of the paths), in the region "us-south".
inline constexpr char kSampleServiceCRN[] =
    "crn:v1:velto:public:wexor-iaas:us-south:a/5a1e0c2d9b:0c9d7e2a-41f6-4b8c-9a57-2e1c3d4f5a6b::";
inline constexpr char kSampleCloudInstanceID[] = "0c9d7e2a-41f6-4b8c-9a57-2e1c3d4f5a6b";
// The path of the sample cloud instance's server instances.
inline constexpr char kSampleInstances[] =
    "/wcloud/v1/cloud-instances/0c9d7e2a-41f6-4b8c-9a57-2e1c3d4f5a6b/wvm-instances";

// Serves the sample data on `service` until it stops. Changes (a created or
// deleted instance, a started one) last as long as the service runs. The
// identifiers of the two first instances are "inst-0001" and "inst-0002".
// `extra_volumes` more volumes, unattached, join the three samples.
void ServeSampleData(FakeService& service, int extra_volumes = 0);
// The volumes and storage types of the samples; part of ServeSampleData.
void ServeSampleVolumes(FakeService& service, int extra_volumes = 0);
// The images of the cloud instance ("img-orvos-72" and "img-orvos-73") and
// of the regional catalogue, which also offers "img-tarnos-74"; part of
// ServeSampleData.
void ServeSampleImages(FakeService& service);

// The samples' SSH keys "laptop" and "build-server", which the key commands
// list, show, create, update and delete; part of ServeSampleData.
void ServeSampleKeys(FakeService& service);

// The sample networks ("net-private-1" and "net-public-1") and the hosts of
// the site of "us-south" with their instances' owners; part of ServeSampleData.
void ServeSampleNetworksAndHosts(FakeService& service);

}  // namespace testing_support
