#pragma once

// The framework's records of the host tool's session: the targeted account,
// resource group and region, the plugin repositories, and the Cloud Foundry
// organisation, quota and space. Plain values; their JSON keys are their
// field names, except the quota's.

#include <chrono>
#include <cstdint>
#include <string>

#include "base/error.hpp"
#include "base/json_value.hpp"
#include "base/record/record.hpp"

namespace sdk::skyrel::models {

using Duration = std::chrono::nanoseconds;

// How the framework's files name a member that does not fit:
// "json: cannot unmarshal string into field KXConfigData.HTTPTimeout of type
// int64", and "... into a value of type KXConfigData" for the document.
inline constexpr base::record::Wording kFrameworkWording{" into a value of type ", " into field ",
                                                         true, true};

// Reads a whole document into `record`, over the values it holds: a member
// that does not fit leaves its field, the others are still read, and the
// first failure is returned.
template <base::record::Record R>
base::Error ReadRecord(const base::json::Value& document, R& record) {
  return base::record::FromJson(document, record, {.wording = &kFrameworkWording});
}

struct Account {
  std::string GUID;
  std::string Name;
  std::string Owner;

  bool operator==(const Account&) const = default;
};
const base::record::Descriptor& Describe(const Account*);

struct ResourceGroup {
  std::string GUID;
  std::string Name;
  std::string State;
  bool Default = false;
  std::string QuotaID;

  bool operator==(const ResourceGroup&) const = default;
};
const base::record::Descriptor& Describe(const ResourceGroup*);

// Never stored as such: the host file keeps `TOLKID` as "RegionID" and `Name`
// as "Region".
struct Region {
  std::string TOLKID;
  std::string Name;

  bool operator==(const Region&) const = default;
};
const base::record::Descriptor& Describe(const Region*);

struct PluginRepo {
  std::string Name;
  std::string URL;

  bool operator==(const PluginRepo&) const = default;
};
const base::record::Descriptor& Describe(const PluginRepo*);

// Keys "guid" (left out while empty), "name", "memory_limit",
// "instance_memory_limit", "total_routes", "total_services",
// "non_basic_services_allowed", "app_instance_limit".
struct QuotaFields {
  std::string GUID;
  std::string Name;
  int64_t MemoryLimitInMB = 0;
  int64_t InstanceMemoryLimitInMB = 0;
  int64_t RoutesLimit = 0;
  int64_t ServicesLimit = 0;
  bool NonBasicServicesAllowed = false;
  int64_t AppInstanceLimit = 0;

  bool operator==(const QuotaFields&) const = default;
};
const base::record::Descriptor& Describe(const QuotaFields*);

struct OrganizationFields {
  std::string GUID;
  std::string Name;
  QuotaFields QuotaDefinition;

  bool operator==(const OrganizationFields&) const = default;
};
const base::record::Descriptor& Describe(const OrganizationFields*);

struct SpaceFields {
  std::string GUID;
  std::string Name;
  bool AllowSSH = false;

  bool operator==(const SpaceFields&) const = default;
};
const base::record::Descriptor& Describe(const SpaceFields*);

}  // namespace sdk::skyrel::models
