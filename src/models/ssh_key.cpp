/*
 * Ties one SSH key and the listing of keys to JSON through descriptors built on first use.
 */
#include "models/ssh_key.hpp"

#include "base/record/fields.hpp"

namespace models {

const Descriptor& Describe(const SSHKey*) {
  using R = SSHKey;
  // The date is Optional here, unlike the dates of Snapshot, so it can be unset.
  static const Descriptor d{
      "SSHKey",
      {
          WhenSet<&R::CreationDate>("creationDate"),
          Required<&R::Name>("name"),
          Required<&R::SSHKey>("sshKey"),
      },
  };
  return d;
}

const Descriptor& Describe(const SSHKeys*) {
  using R = SSHKeys;
  static const Descriptor d{
      "SSHKeys",
      {
          Required<&R::SSHKeys>("sshKeys"),
      },
  };
  return d;
}

}  // namespace models
