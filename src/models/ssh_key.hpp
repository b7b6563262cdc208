#pragma once

#include "models/record.hpp"

namespace models {

// One SSH key of a tenant.
struct SSHKey {
  std::optional<base::DateTime> CreationDate;
  std::optional<std::string> Name;
  std::optional<std::string> SSHKey;
};
const Descriptor& Describe(const SSHKey*);

// The SSH keys of a tenant.
struct SSHKeys {
  std::optional<RecordList<SSHKey>> SSHKeys;
};
const Descriptor& Describe(const SSHKeys*);

}  // namespace models
