/*
 * Ties DeviceCode to the JSON key "deviceCode". The descriptor is built once, on the first call;
 * the unnamed pointer only selects the overload.
 */
#include "client/authentication/service_broker_auth_device_token_post_body.hpp"

#include "base/record/fields.hpp"

namespace client::authentication {

const models::Descriptor& Describe(const ServiceBrokerAuthDeviceTokenPostBody*) {
  using R = ServiceBrokerAuthDeviceTokenPostBody;
  static const models::Descriptor d{
      "ServiceBrokerAuthDeviceTokenPostBody",
      {
          models::Plain<&R::DeviceCode>("deviceCode"),
      },
  };
  return d;
}

}  // namespace client::authentication
