#pragma once

#include "models/record.hpp"

namespace models {

// The resource that a binding is for: an application or a route.
struct ServiceBindingResourceObject {
  std::string AppGUID;
  std::string Route;
};
const Descriptor& Describe(const ServiceBindingResourceObject*);

// The request body of binding (PUT
// "/v2/service_instances/{instance_id}/service_bindings/{binding_id}").
struct ServiceBindingRequest {
  std::string AppGUID;
  Optional<ServiceBindingResourceObject> BindResource;
  Optional<models::Context> Context;
  Optional<Object> Parameters;
  Optional<std::string> PlanID;
  Optional<std::string> ServiceID;
};
const Descriptor& Describe(const ServiceBindingRequest*);

// The device of a volume mount.
struct ServiceBindingVolumeMountDevice {
  Optional<Object> MountConfig;
  Optional<std::string> VolumeID;
};
const Descriptor& Describe(const ServiceBindingVolumeMountDevice*);

// One volume that a binding mounts into the bound application.
struct ServiceBindingVolumeMount {
  Optional<std::string> ContainerDir;
  Optional<ServiceBindingVolumeMountDevice> Device;
  Optional<std::string> DeviceType;
  Optional<std::string> Driver;
  Optional<std::string> Mode;
};
const Descriptor& Describe(const ServiceBindingVolumeMount*);

// The 200 and 201 replies of binding.
struct ServiceBinding {
  Optional<Object> Credentials;
  std::string RouteServiceURL;
  std::string SyslogDrainURL;
  Optional<RecordList<ServiceBindingVolumeMount>> VolumeMounts;
};
const Descriptor& Describe(const ServiceBinding*);

// The 200 reply of reading a binding (GET
// "/v2/service_instances/{instance_id}/service_bindings/{binding_id}").
struct ServiceBindingResource {
  Optional<Object> Credentials;
  Optional<Object> Parameters;
  std::string RouteServiceURL;
  std::string SyslogDrainURL;
  Optional<RecordList<ServiceBindingVolumeMount>> VolumeMounts;
};
const Descriptor& Describe(const ServiceBindingResource*);

}  // namespace models
