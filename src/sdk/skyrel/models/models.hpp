#pragma once

// The framework's records of the host tool's session: the targeted account,
// resource group and region, the plugin repositories, and the Cloud Foundry
// organisation, quota and space. Plain values; their JSON keys are their
// field names, except the quota's.

#include <cstdint>
#include <string>

#include "sdk/skyrel/models/json_record.hpp"

namespace sdk::skyrel::models {

struct Account {
  std::string GUID;
  std::string Name;
  std::string Owner;

  static const Schema<Account>& JSONSchema();
  bool operator==(const Account&) const = default;
};

struct ResourceGroup {
  std::string GUID;
  std::string Name;
  std::string State;
  bool Default = false;
  std::string QuotaID;

  static const Schema<ResourceGroup>& JSONSchema();
  bool operator==(const ResourceGroup&) const = default;
};

// Never stored as such: the host file keeps `TOLKID` as "RegionID" and `Name`
// as "Region".
struct Region {
  std::string TOLKID;
  std::string Name;

  static const Schema<Region>& JSONSchema();
  bool operator==(const Region&) const = default;
};

struct PluginRepo {
  std::string Name;
  std::string URL;

  static const Schema<PluginRepo>& JSONSchema();
  bool operator==(const PluginRepo&) const = default;
};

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

  static const Schema<QuotaFields>& JSONSchema();
  bool operator==(const QuotaFields&) const = default;
};

struct OrganizationFields {
  std::string GUID;
  std::string Name;
  QuotaFields QuotaDefinition;

  static const Schema<OrganizationFields>& JSONSchema();
  bool operator==(const OrganizationFields&) const = default;
};

struct SpaceFields {
  std::string GUID;
  std::string Name;
  bool AllowSSH = false;

  static const Schema<SpaceFields>& JSONSchema();
  bool operator==(const SpaceFields&) const = default;
};

}  // namespace sdk::skyrel::models
