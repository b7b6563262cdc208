/*
 * Ties the state of a service instance, and the request that enables or disables it, to JSON keys.
 */
#include "models/service_instance.hpp"

#include "base/record/fields.hpp"

namespace models {

const Descriptor& Describe(const ServiceInstance*) {
  using R = ServiceInstance;
  static const Descriptor d{
      "ServiceInstance",
      {
          Required<&R::Active>("active"),
          Required<&R::Enable>("enable"),
          Required<&R::LastActive>("last_active"),
      },
  };
  return d;
}

const Descriptor& Describe(const ServiceInstanceRequest*) {
  using R = ServiceInstanceRequest;
  // The key is "enabled" here but "enable" in ServiceInstance; matching folds only letter case, so
  // neither is read as the other.
  static const Descriptor d{
      "ServiceInstanceRequest",
      {
          Required<&R::Enabled>("enabled"),
          Plain<&R::InitiatorID>("initiator_id"),
          Plain<&R::ReasonCode>("reason_code"),
      },
  };
  return d;
}

}  // namespace models
