/*
 * Holds the tables that tie the fields of the shared model records to their JSON keys. Each
 * Describe overload is chosen by the pointer type of its argument, whose value is not used, and
 * returns a descriptor that is built on the first call and lives until the program ends. Generic
 * record code can so work from a table without knowing the struct.
 */
#include "sdk/skyrel/models/models.hpp"

#include "base/record/fields.hpp"

namespace sdk::skyrel::models {

using base::record::Always;
using base::record::Descriptor;
using base::record::Plain;

const Descriptor& Describe(const Account*) {
  using R = Account;
  // The key strings are separate from the member names: renaming a C++ member leaves the JSON form
  // alone, while editing a string changes which key is used.
  static const Descriptor d{
      "Account",
      {Always<&R::GUID>("GUID"), Always<&R::Name>("Name"), Always<&R::Owner>("Owner")},
  };
  return d;
}

const Descriptor& Describe(const ResourceGroup*) {
  using R = ResourceGroup;
  static const Descriptor d{
      "ResourceGroup",
      {
          Always<&R::GUID>("GUID"),
          Always<&R::Name>("Name"),
          Always<&R::State>("State"),
          Always<&R::Default>("Default"),
          Always<&R::QuotaID>("QuotaID"),
      },
  };
  return d;
}

const Descriptor& Describe(const Region*) {
  using R = Region;
  static const Descriptor d{"Region", {Always<&R::TOLKID>("TOLKID"), Always<&R::Name>("Name")}};
  return d;
}

const Descriptor& Describe(const PluginRepo*) {
  using R = PluginRepo;
  static const Descriptor d{"PluginRepo", {Always<&R::Name>("Name"), Always<&R::URL>("URL")}};
  return d;
}

const Descriptor& Describe(const QuotaFields*) {
  using R = QuotaFields;
  // Unlike the other records here, this one has lower-case keys with underscores. The unit of the
  // memory limits shows only in the member names: "memory_limit" belongs to MemoryLimitInMB.
  static const Descriptor d{
      "QuotaFields",
      {
          Plain<&R::GUID>("guid"),
          Always<&R::Name>("name"),
          Always<&R::MemoryLimitInMB>("memory_limit"),
          Always<&R::InstanceMemoryLimitInMB>("instance_memory_limit"),
          Always<&R::RoutesLimit>("total_routes"),
          Always<&R::ServicesLimit>("total_services"),
          Always<&R::NonBasicServicesAllowed>("non_basic_services_allowed"),
          Always<&R::AppInstanceLimit>("app_instance_limit"),
      },
  };
  return d;
}

const Descriptor& Describe(const OrganizationFields*) {
  using R = OrganizationFields;
  static const Descriptor d{
      "OrganizationFields",
      {
          Always<&R::GUID>("GUID"),
          Always<&R::Name>("Name"),
          Always<&R::QuotaDefinition>("QuotaDefinition"),
      },
  };
  return d;
}

const Descriptor& Describe(const SpaceFields*) {
  using R = SpaceFields;
  static const Descriptor d{
      "SpaceFields",
      {Always<&R::GUID>("GUID"), Always<&R::Name>("Name"), Always<&R::AllowSSH>("AllowSSH")},
  };
  return d;
}

}  // namespace sdk::skyrel::models
