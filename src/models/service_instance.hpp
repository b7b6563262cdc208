#pragma once

#include "models/record.hpp"

namespace models {

// The platform's view of one service instance.
struct ServiceInstance {
  Optional<bool> Active;
  Optional<bool> Enable;
  Optional<double> LastActive;
};
const Descriptor& Describe(const ServiceInstance*);

// The request body of PUT "/skyrel_v1/service_instances/{instance_id}", which sets whether an
// instance is enabled.
struct ServiceInstanceRequest {
  Optional<bool> Enabled;
  std::string InitiatorID;
  std::string ReasonCode;
};
const Descriptor& Describe(const ServiceInstanceRequest*);

}  // namespace models
