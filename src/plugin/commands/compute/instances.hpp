/*
 * Holds the flags and entry points of the server-instance commands. Each command reads its flags
 * through these constants, so the spelling and the help text of a flag stand in one place, and the
 * type of the constant decides whether the value read is text or a number. The flags are grouped
 * by command, since several commands use the same word for different things. The four state
 * actions share one private method.
 */
#pragma once

// The server-instance commands: list, show, create, update and delete; the
// four state actions, capture, console and the owner of an instance.

#include <string_view>

#include "base/error.hpp"
#include "client/w_cloud_w_vm_instances/w_cloud_w_vm_instances_client.hpp"
#include "models/w_vm_instance.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/commands/frame/frame.hpp"
#include "plugin/commands/frame/listing.hpp"
#include "plugin/commands/frame/steps.hpp"

namespace plugin::commands::compute {

struct Instances : frame::Handler {
  using Api = client::w_cloud_w_vm_instances::Client;

  // instances, instance and instance-delete: declarations that the frame's
  // list, show and delete steps run.
  static const frame::Listing<&Api::WcloudWvminstancesGetall, &models::WVMInstances::WvmInstances,
                              &Api::WcloudWvminstancesGet>
      kList;
  static const frame::Showing<&Api::WcloudWvminstancesGet> kGet;
  static const frame::Deletion<&Api::WcloudWvminstancesDelete> kDelete;

  // instance-create
  static constexpr TextFlag kImage{"image", MessageId("Operating system image identifier or name")};
  // Read as a double, in which zero means not given; Create refuses it.
  static constexpr NumberFlag kMemory{
      "memory", MessageId("Amount of memory (in GB) to allocate to the instance")};
  // One string on the command line, split into a list by Create, which needs at least one entry.
  static constexpr TextFlag kNetworks{
      "networks", MessageId("Space separated list of identifiers or names of the network(s) "
                            "to associate with the instance")};
  static constexpr NumberFlag kProcessors{
      "processors", MessageId("Amount of processors to allocate to the instance")};
  // Create requires some text here but does not compare it with the two words in the help.
  static constexpr TextFlag kProcessorType{
      "processor-type", MessageId("Type of processors: 'shared' or 'dedicated'")};
  static constexpr TextFlag kVolumes{
      "volumes", MessageId("Space separated list of identifiers or names of the volume(s) "
                           "to associate with the instance")};
  static constexpr TextFlag kKeyName{"key-name", MessageId("Name of SSH key")};
  // When left out, Create fills in "m514".
  static constexpr TextFlag kSysType{
      "sys-type", MessageId("Name of System Type (\"m514\", \"m716\", \"m718\")")};
  static constexpr TextFlag kStorageType{
      "storage-type", MessageId("Storage type for server deployment when deploying a stock image")};
  // Goes together with the replicant scheme: Create refuses either one without the other.
  static constexpr NumberFlag kReplicants{
      "replicants", MessageId("Number of duplicate instances to create in this request")};
  static constexpr TextFlag kReplicantScheme{
      "replicant-scheme",
      MessageId("Naming scheme to use for duplicate VMs (\"suffix\", \"prefix\")")};
  // Valid only with a replicant count. Create accepts "none" besides the two words listed.
  static constexpr TextFlag kReplicantAffinityPolicy{
      "replicant-affinity-policy",
      MessageId(
          "Affinity policy to use when multicreate is used (\"affinity\", \"anti-affinity\")")};

  // instance-update
  static constexpr NumberFlag kNewMemory{"memory",
                                         MessageId("New amount of memory for the server instance")};
  // The word "name" also serves the capture flags below, with another meaning. Separate constants
  // keep the two help texts apart.
  static constexpr TextFlag kNewName{"name", MessageId("New name of the server instance")};
  // Same word as the creation flag, but optional: an update needs any one of its four flags, not
  // all of them.
  static constexpr NumberFlag kNewProcessors{
      "processors", MessageId("New amount of processors for the server instance")};
  static constexpr TextFlag kNewProcessorType{
      "processor-type", MessageId("New processor type for the server instance")};

  // instance-capture
  static constexpr TextFlag kDestination{
      "destination",
      MessageId("Destination for the deployable image (image-catalog, cloud-storage, both)")};
  // Required along with the destination, whatever that destination is.
  static constexpr TextFlag kCaptureName{
      "name", MessageId("Name of the deployable image created for the captured instance")};
  static constexpr TextFlag kCaptureVolumes{
      "volumes", MessageId("Space separated list of identifiers or names of the volume(s) "
                           "to capture with the instance")};
  // This and the next three are read just for the destinations "cloud-storage" and "both", and
  // then all four must be given.
  static constexpr TextFlag kCaptureAccessKey{
      "access-key",
      MessageId("Nimbostore HMAC access key. Required if destination is cloud-storage.")};
  static constexpr TextFlag kCaptureSecretKey{
      "secret-key",
      MessageId("Nimbostore HMAC secret key. Required if destination is cloud-storage.")};
  static constexpr TextFlag kCaptureRegion{
      "region", MessageId("Nimbostore region (us-east, us-south, eu-de). Required if "
                          "destination is cloud-storage.")};
  static constexpr TextFlag kCaptureImagePath{
      "image-path", MessageId("Nimbostore image path. Required if destination is cloud-storage.")};

  // Command is a function type, so this line declares member functions, not data. Each is defined
  // as a const method that takes the invocation and returns a base::Error, where an empty one
  // means success.
  frame::Command Create, Set, Start, Stop, HardReboot, SoftReboot, Capture, GetConsole, Owner;

  // One instance as a detail table.
  void printInstance(const models::WVMInstance& instance) const;

 private:
  // The body of the four actions: `word` is the action sent.
  base::Error instanceAction(std::string_view word, const cli::Invocation& invocation) const;
};

}  // namespace plugin::commands::compute
