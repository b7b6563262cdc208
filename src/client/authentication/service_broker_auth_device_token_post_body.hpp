#pragma once

#include <string>

#include "models/record.hpp"

namespace client::authentication {

// The request body of the device-token operation: the device code that the
// device-code operation gave. An empty code is left out, so the body is "{}".
struct ServiceBrokerAuthDeviceTokenPostBody {
  std::string DeviceCode;
};
const models::Descriptor& Describe(const ServiceBrokerAuthDeviceTokenPostBody*);

}  // namespace client::authentication
