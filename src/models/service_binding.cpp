/*
 * Maps the bodies of the service binding calls to JSON, with one descriptor per record, built on
 * the first call of its Describe overload and shared from then on. The records nest: a binding
 * holds volume mounts, and a mount holds its device. Reading forgives a difference in letter case
 * but not a missing underscore, so "APP_GUID" is matched and "appGuid" is skipped.
 */
#include "models/service_binding.hpp"

#include "base/record/fields.hpp"

namespace models {

const Descriptor& Describe(const ServiceBindingResourceObject*) {
  using R = ServiceBindingResourceObject;
  static const Descriptor d{
      "ServiceBindingResourceObject",
      {
          Plain<&R::AppGUID>("app_guid"),
          Plain<&R::Route>("route"),
      },
  };
  return d;
}

const Descriptor& Describe(const ServiceBindingRequest*) {
  using R = ServiceBindingRequest;
  // An absent app_guid leaves its plain string empty in a fresh request, the same as one sent
  // empty. The other members are Optional and can show that nothing came.
  static const Descriptor d{
      "ServiceBindingRequest",
      {
          Plain<&R::AppGUID>("app_guid"),
          WhenSet<&R::BindResource>("bind_resource"),
          WhenSet<&R::Context>("context"),
          WhenSet<&R::Parameters>("parameters"),
          Required<&R::PlanID>("plan_id"),
          Required<&R::ServiceID>("service_id"),
      },
  };
  return d;
}

const Descriptor& Describe(const ServiceBindingVolumeMountDevice*) {
  using R = ServiceBindingVolumeMountDevice;
  static const Descriptor d{
      "ServiceBindingVolumeMountDevice",
      {
          WhenSet<&R::MountConfig>("mount_config"),
          Required<&R::VolumeID>("volume_id"),
      },
  };
  return d;
}

const Descriptor& Describe(const ServiceBindingVolumeMount*) {
  using R = ServiceBindingVolumeMount;
  // OneOf parses its text while the table is being built, so a malformed list ends the process at
  // the first call, not at a later check.
  static const Descriptor d{
      "ServiceBindingVolumeMount",
      {
          Required<&R::ContainerDir>("container_dir"),
          Required<&R::Device>("device"),
          Required<&R::DeviceType>("device_type").OneOf(R"(["shared"])"),
          Required<&R::Driver>("driver"),
          Required<&R::Mode>("mode").OneOf(R"(["r","rw"])"),
      },
  };
  return d;
}

const Descriptor& Describe(const ServiceBinding*) {
  using R = ServiceBinding;
  static const Descriptor d{
      "ServiceBinding",
      {
          WhenSet<&R::Credentials>("credentials"),
          Plain<&R::RouteServiceURL>("route_service_url"),
          Plain<&R::SyslogDrainURL>("syslog_drain_url"),
          Always<&R::VolumeMounts>("volume_mounts"),
      },
  };
  return d;
}

const Descriptor& Describe(const ServiceBindingResource*) {
  using R = ServiceBindingResource;
  // These are the keys of ServiceBinding plus parameters, so a change to a shared key concerns
  // both tables.
  static const Descriptor d{
      "ServiceBindingResource",
      {
          WhenSet<&R::Credentials>("credentials"),
          WhenSet<&R::Parameters>("parameters"),
          Plain<&R::RouteServiceURL>("route_service_url"),
          Plain<&R::SyslogDrainURL>("syslog_drain_url"),
          Always<&R::VolumeMounts>("volume_mounts"),
      },
  };
  return d;
}

}  // namespace models
