/*
 * Maps the bodies for provisioning, updating and reading a service instance to JSON. Each
 * descriptor is built once, on the first call of its overload, and the unnamed pointer serves only
 * to choose that overload. An update request nests the previous values as a record of their own,
 * while context and parameters stay open JSON values.
 */
#include "models/service_instance_provision.hpp"

#include "base/record/fields.hpp"

namespace models {

const Descriptor& Describe(const ServiceInstanceProvisionRequest*) {
  using R = ServiceInstanceProvisionRequest;
  static const Descriptor d{
      "ServiceInstanceProvisionRequest",
      {
          WhenSet<&R::Context>("context"),
          Plain<&R::OrganizationGUID>("organization_guid"),
          WhenSet<&R::Parameters>("parameters"),
          Required<&R::PlanID>("plan_id"),
          Required<&R::ServiceID>("service_id"),
          Plain<&R::SpaceGUID>("space_guid"),
      },
  };
  return d;
}

const Descriptor& Describe(const ServiceInstanceProvision*) {
  using R = ServiceInstanceProvision;
  static const Descriptor d{
      "ServiceInstanceProvision",
      {
          Plain<&R::DashboardURL>("dashboard_url"),
      },
  };
  return d;
}

const Descriptor& Describe(const ServiceInstanceAsyncOperation*) {
  using R = ServiceInstanceAsyncOperation;
  // This has the key of the synchronous reply plus operation, so dashboard_url has to stay the
  // same in both tables.
  static const Descriptor d{
      "ServiceInstanceAsyncOperation",
      {
          Plain<&R::DashboardURL>("dashboard_url"),
          Plain<&R::Operation>("operation"),
      },
  };
  return d;
}

const Descriptor& Describe(const ServiceInstancePreviousValues*) {
  using R = ServiceInstancePreviousValues;
  // The keys end in "_id" here, but the provision request has "organization_guid" and
  // "space_guid". A member sent under the other name is skipped without an error.
  static const Descriptor d{
      "ServiceInstancePreviousValues",
      {
          Plain<&R::OrganizationID>("organization_id"),
          Plain<&R::PlanID>("plan_id"),
          Plain<&R::ServiceID>("service_id"),
          Plain<&R::SpaceID>("space_id"),
      },
  };
  return d;
}

const Descriptor& Describe(const ServiceInstanceUpdateRequest*) {
  using R = ServiceInstanceUpdateRequest;
  // Unlike in the provision request, plan_id is a plain string here, so an update without a plan
  // reads as an empty PlanID and isn't held to Required.
  static const Descriptor d{
      "ServiceInstanceUpdateRequest",
      {
          WhenSet<&R::Context>("context"),
          WhenSet<&R::Parameters>("parameters"),
          Plain<&R::PlanID>("plan_id"),
          WhenSet<&R::PreviousValues>("previous_values"),
          Required<&R::ServiceID>("service_id"),
      },
  };
  return d;
}

const Descriptor& Describe(const ServiceInstanceResource*) {
  using R = ServiceInstanceResource;
  static const Descriptor d{
      "ServiceInstanceResource",
      {
          Plain<&R::DashboardURL>("dashboard_url"),
          WhenSet<&R::Parameters>("parameters"),
          Plain<&R::PlanID>("plan_id"),
          Plain<&R::ServiceID>("service_id"),
      },
  };
  return d;
}

}  // namespace models
