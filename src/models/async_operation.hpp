#pragma once

#include "models/record.hpp"

namespace models {

// The 202 replies of deprovisioning (DELETE "/v2/service_instances/{instance_id}"), of binding and
// of unbinding (DELETE "/v2/service_instances/{instance_id}/service_bindings/{binding_id}"): the
// broker goes on asynchronously and names the operation.
struct AsyncOperation {
  std::string Operation;
};
const Descriptor& Describe(const AsyncOperation*);

// The 200 replies of the last-operation queries of a service instance and of a binding.
struct LastOperationResource {
  std::string Description;
  Optional<std::string> State;
};
const Descriptor& Describe(const LastOperationResource*);

}  // namespace models
