#pragma once

#include "models/record.hpp"

namespace models {

// One SSH key of a tenant.
struct SSHKey {
  Optional<base::DateTime> CreationDate;
  Optional<std::string> Name;
  Optional<std::string> SSHKey;
};
const Descriptor& Describe(const SSHKey*);

// The SSH keys of a tenant.
struct SSHKeys {
  Optional<RecordList<SSHKey>> SSHKeys;
};
const Descriptor& Describe(const SSHKeys*);

}  // namespace models
