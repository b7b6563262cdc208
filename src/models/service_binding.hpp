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
  std::optional<ServiceBindingResourceObject> BindResource;
  std::optional<models::Context> Context;
  std::optional<Object> Parameters;
  std::optional<std::string> PlanID;
  std::optional<std::string> ServiceID;
};
const Descriptor& Describe(const ServiceBindingRequest*);

// The device of a volume mount.
struct ServiceBindingVolumeMountDevice {
  std::optional<Object> MountConfig;
  std::optional<std::string> VolumeID;
};
const Descriptor& Describe(const ServiceBindingVolumeMountDevice*);

// One volume that a binding mounts into the bound application.
struct ServiceBindingVolumeMount {
  std::optional<std::string> ContainerDir;
  std::optional<ServiceBindingVolumeMountDevice> Device;
  std::optional<std::string> DeviceType;
  std::optional<std::string> Driver;
  std::optional<std::string> Mode;
};
const Descriptor& Describe(const ServiceBindingVolumeMount*);

// The 200 and 201 replies of binding.
struct ServiceBinding {
  std::optional<Object> Credentials;
  std::string RouteServiceURL;
  std::string SyslogDrainURL;
  std::optional<RecordList<ServiceBindingVolumeMount>> VolumeMounts;
};
const Descriptor& Describe(const ServiceBinding*);

// The 200 reply of reading a binding (GET
// "/v2/service_instances/{instance_id}/service_bindings/{binding_id}").
struct ServiceBindingResource {
  std::optional<Object> Credentials;
  std::optional<Object> Parameters;
  std::string RouteServiceURL;
  std::string SyslogDrainURL;
  std::optional<RecordList<ServiceBindingVolumeMount>> VolumeMounts;
};
const Descriptor& Describe(const ServiceBindingResource*);

}  // namespace models
