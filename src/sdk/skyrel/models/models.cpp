#include "sdk/skyrel/models/models.hpp"

namespace sdk::skyrel::models {

const Schema<Account>& Account::JSONSchema() {
  static const Schema<Account> schema{"Account",
                                      {
                                          Member("GUID", &Account::GUID),
                                          Member("Name", &Account::Name),
                                          Member("Owner", &Account::Owner),
                                      }};
  return schema;
}

const Schema<ResourceGroup>& ResourceGroup::JSONSchema() {
  static const Schema<ResourceGroup> schema{"ResourceGroup",
                                            {
                                                Member("GUID", &ResourceGroup::GUID),
                                                Member("Name", &ResourceGroup::Name),
                                                Member("State", &ResourceGroup::State),
                                                Member("Default", &ResourceGroup::Default),
                                                Member("QuotaID", &ResourceGroup::QuotaID),
                                            }};
  return schema;
}

const Schema<Region>& Region::JSONSchema() {
  static const Schema<Region> schema{"Region",
                                     {
                                         Member("TOLKID", &Region::TOLKID),
                                         Member("Name", &Region::Name),
                                     }};
  return schema;
}

const Schema<PluginRepo>& PluginRepo::JSONSchema() {
  static const Schema<PluginRepo> schema{"PluginRepo",
                                         {
                                             Member("Name", &PluginRepo::Name),
                                             Member("URL", &PluginRepo::URL),
                                         }};
  return schema;
}

const Schema<QuotaFields>& QuotaFields::JSONSchema() {
  using Q = QuotaFields;
  static const Schema<Q> schema{
      "QuotaFields",
      {
          MemberOmitEmpty("guid", &Q::GUID),
          Member("name", &Q::Name),
          Member("memory_limit", &Q::MemoryLimitInMB),
          Member("instance_memory_limit", &Q::InstanceMemoryLimitInMB),
          Member("total_routes", &Q::RoutesLimit),
          Member("total_services", &Q::ServicesLimit),
          Member("non_basic_services_allowed", &Q::NonBasicServicesAllowed),
          Member("app_instance_limit", &Q::AppInstanceLimit),
      }};
  return schema;
}

const Schema<OrganizationFields>& OrganizationFields::JSONSchema() {
  using O = OrganizationFields;
  static const Schema<O> schema{"OrganizationFields",
                                {
                                    Member("GUID", &O::GUID),
                                    Member("Name", &O::Name),
                                    Member("QuotaDefinition", &O::QuotaDefinition),
                                }};
  return schema;
}

const Schema<SpaceFields>& SpaceFields::JSONSchema() {
  static const Schema<SpaceFields> schema{"SpaceFields",
                                          {
                                              Member("GUID", &SpaceFields::GUID),
                                              Member("Name", &SpaceFields::Name),
                                              Member("AllowSSH", &SpaceFields::AllowSSH),
                                          }};
  return schema;
}

}  // namespace sdk::skyrel::models
