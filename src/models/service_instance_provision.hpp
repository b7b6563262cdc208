#pragma once

#include "models/record.hpp"

namespace models {

// The request body of provisioning (PUT "/v2/service_instances/{instance_id}").
struct ServiceInstanceProvisionRequest {
  Optional<models::Context> Context;
  std::string OrganizationGUID;
  Optional<Object> Parameters;
  Optional<std::string> PlanID;
  Optional<std::string> ServiceID;
  std::string SpaceGUID;
};
const Descriptor& Describe(const ServiceInstanceProvisionRequest*);

// The 200 and 201 replies of provisioning.
struct ServiceInstanceProvision {
  std::string DashboardURL;
};
const Descriptor& Describe(const ServiceInstanceProvision*);

// The 202 replies of provisioning and of the update, when the broker goes on asynchronously.
struct ServiceInstanceAsyncOperation {
  std::string DashboardURL;
  std::string Operation;
};
const Descriptor& Describe(const ServiceInstanceAsyncOperation*);

// The values of the instance before the update.
struct ServiceInstancePreviousValues {
  std::string OrganizationID;
  std::string PlanID;
  std::string ServiceID;
  std::string SpaceID;
};
const Descriptor& Describe(const ServiceInstancePreviousValues*);

// The request body of the update (PATCH "/v2/service_instances/{instance_id}").
struct ServiceInstanceUpdateRequest {
  Optional<models::Context> Context;
  Optional<Object> Parameters;
  std::string PlanID;
  Optional<ServiceInstancePreviousValues> PreviousValues;
  Optional<std::string> ServiceID;
};
const Descriptor& Describe(const ServiceInstanceUpdateRequest*);

// The 200 reply of reading a service instance (GET "/v2/service_instances/{instance_id}").
struct ServiceInstanceResource {
  std::string DashboardURL;
  Optional<Object> Parameters;
  std::string PlanID;
  std::string ServiceID;
};
const Descriptor& Describe(const ServiceInstanceResource*);

}  // namespace models
