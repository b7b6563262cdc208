#pragma once

#include "crn/crn.hpp"
#include "models/record.hpp"

// A CRN is written and read as its text (the empty CRN as nine colons, which
// do not read back); a text that does not parse makes the reading fail.
template <>
struct base::record::Codec<crn::CRN> {
  static std::string TypeName() { return "crn.CRN"; }
  static void Write(base::json::Writer& w, const crn::CRN& v) { w.String(v.String()); }
  static base::Error Read(const base::json::Value& v, crn::CRN& out, ReadContext& c);
  static bool IsEmpty(const crn::CRN& v) { return v == crn::CRN{}; }
};

namespace models {

// One resource instance of the platform's resource-controller listing, in
// the platform's own member names.
struct Instance {
  std::string ID;
  std::string GUID;
  std::string URL;
  std::string CreatedAt;
  std::string UpdatedAt;
  std::string DeletedAt;
  std::string Name;
  std::string RegionID;
  std::string AccountID;
  std::string ResourcePlanID;
  std::string ResourceGroupID;
  std::string ResourceGroupCrn;
  std::string TargetCrn;
  crn::CRN Crn;
  std::string State;
  std::string Type;
  std::string ResourceID;
  std::string DashboardURL;
  Optional<Object> LastOperation;
  std::string ResourceAliasesURL;
  std::string ResourceBindingsURL;
  std::string ResourceKeysURL;
  bool Migrated = false;
  std::string ServiceName;
  std::string PlanName;
};
const Descriptor& Describe(const Instance*);

// The instances of one page, held by value, written and read as one JSON
// array.
using Instances = std::vector<Instance>;

// One page of the resource-instance listing; `NextURL` is empty on the last.
struct InstancesResponse {
  int64_t RowsCount = 0;
  std::string NextURL;
  Optional<Instances> Resources;
};
const Descriptor& Describe(const InstancesResponse*);

}  // namespace models
