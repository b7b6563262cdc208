/*
 * Reads and describes one page of the platform's resource-instance listing. InstancesResponse
 * holds the page and its instances, and each Instance carries a CRN that goes through the Codec
 * specialization defined here. A CRN text that fails to parse is returned as an error, not passed
 * over.
 */
#include "models/instances_response.hpp"

#include "base/record/fields.hpp"

// A value of the wrong kind returns before out is touched, while a text that fails to parse resets
// out to the empty CRN. With record "Instance" and path "crn", a bool gives "json: cannot
// unmarshal bool into Go struct field Instance.crn of type crn.CRN".
base::Error base::record::Codec<crn::CRN>::Read(const base::json::Value& v, crn::CRN& out,
                                                ReadContext& c) {
  if (!v.is_string() && !v.is_null()) return c.Mismatch(v, TypeName());
  // Null reads as the empty text; a text that does not parse gives the empty
  // CRN and the failure.
  base::Result<crn::CRN> parsed =
      crn::Parse(v.is_null() ? std::string_view() : std::string_view(v.text()));
  out = parsed.ok() ? std::move(parsed.value()) : crn::CRN{};
  return parsed.error();
}

namespace models {

// Only crn is held as a parsed CRN. The resource group's and the target's CRN and the three times
// are plain strings, so their form is not checked by a CRN or date codec.
const Descriptor& Describe(const Instance*) {
  using R = Instance;
  static const Descriptor d{
      "Instance",
      {
          Always<&R::ID>("id"),
          Always<&R::GUID>("guid"),
          Always<&R::URL>("url"),
          Always<&R::CreatedAt>("created_at"),
          Always<&R::UpdatedAt>("updated_at"),
          Always<&R::DeletedAt>("deleted_at"),
          Always<&R::Name>("name"),
          Always<&R::RegionID>("region_id"),
          Always<&R::AccountID>("account_id"),
          Always<&R::ResourcePlanID>("resource_plan_id"),
          Always<&R::ResourceGroupID>("resource_group_id"),
          Always<&R::ResourceGroupCrn>("resource_group_crn"),
          Always<&R::TargetCrn>("target_crn"),
          Always<&R::Crn>("crn"),
          Always<&R::State>("state"),
          Always<&R::Type>("type"),
          Always<&R::ResourceID>("resource_id"),
          Always<&R::DashboardURL>("dashboard_url"),
          Always<&R::LastOperation>("last_operation"),
          Always<&R::ResourceAliasesURL>("resource_aliases_url"),
          Always<&R::ResourceBindingsURL>("resource_bindings_url"),
          Always<&R::ResourceKeysURL>("resource_keys_url"),
          Always<&R::Migrated>("migrated"),
          Plain<&R::ServiceName>("service_name"),
          Plain<&R::PlanName>("plan_name"),
      },
  };
  return d;
}

// Resources is an Optional vector, so a page without the list can be told from a page with an
// empty one.
const Descriptor& Describe(const InstancesResponse*) {
  using R = InstancesResponse;
  static const Descriptor d{
      "InstancesResponse",
      {
          Always<&R::RowsCount>("rows_count"),
          Always<&R::NextURL>("next_url"),
          Always<&R::Resources>("resources"),
      },
  };
  return d;
}

}  // namespace models
