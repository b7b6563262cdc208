/*
 * Gives each catalog record a table that pairs JSON keys with struct members. The records nest:
 * Catalog holds services, Service holds plans, Plan holds schemas, and these end in
 * SchemaParameters. The Describe overloads differ in their pointer type and leave the unnamed
 * pointer unread, so a typed null pointer is enough to pick one. Each table is a function-local
 * static, so the returned reference stays valid until static destruction at exit.
 */
#include "models/catalog.hpp"

#include "base/record/fields.hpp"

namespace models {

const Descriptor& Describe(const DashboardClient*) {
  using R = DashboardClient;
  static const Descriptor d{
      "DashboardClient",
      {
          Plain<&R::ID>("id"),
          Plain<&R::RedirectURI>("redirect_uri"),
          Plain<&R::Secret>("secret"),
      },
  };
  return d;
}

const Descriptor& Describe(const SchemaParameters*) {
  using R = SchemaParameters;
  static const Descriptor d{
      "SchemaParameters",
      {
          WhenSet<&R::Parameters>("parameters"),
      },
  };
  return d;
}

const Descriptor& Describe(const ServiceBindingSchemaObject*) {
  using R = ServiceBindingSchemaObject;
  static const Descriptor d{
      "ServiceBindingSchemaObject",
      {
          WhenSet<&R::Create>("create"),
      },
  };
  return d;
}

const Descriptor& Describe(const ServiceInstanceSchemaObject*) {
  using R = ServiceInstanceSchemaObject;
  static const Descriptor d{
      "ServiceInstanceSchemaObject",
      {
          WhenSet<&R::Create>("create"),
          WhenSet<&R::Update>("update"),
      },
  };
  return d;
}

const Descriptor& Describe(const SchemasObject*) {
  using R = SchemasObject;
  static const Descriptor d{
      "SchemasObject",
      {
          WhenSet<&R::ServiceBinding>("service_binding"),
          WhenSet<&R::ServiceInstance>("service_instance"),
      },
  };
  return d;
}

// Bindable is a plain bool that starts false, so it cannot tell a missing value from false. Free
// is an Optional and keeps unset, false and true apart.
const Descriptor& Describe(const Plan*) {
  using R = Plan;
  static const Descriptor d{
      "Plan",
      {
          Plain<&R::Bindable>("bindable"),
          Required<&R::Description>("description"),
          WhenSet<&R::Free>("free"),
          Required<&R::ID>("id"),
          WhenSet<&R::Metadata>("metadata"),
          Required<&R::Name>("name"),
          WhenSet<&R::Schemas>("schemas"),
      },
  };
  return d;
}

// Unlike in Plan, bindable is an Optional here, so unset differs from false. Requires is a list of
// texts, yet its permitted words are given the same way as for a single text, as one JSON array.
const Descriptor& Describe(const Service*) {
  using R = Service;
  static const Descriptor d{
      "Service",
      {
          Required<&R::Bindable>("bindable"),
          WhenSet<&R::DashboardClient>("dashboard_client"),
          Required<&R::Description>("description"),
          Plain<&R::IamCompatible>("iam_compatible"),
          Required<&R::ID>("id"),
          WhenSet<&R::Metadata>("metadata"),
          Required<&R::Name>("name"),
          Plain<&R::PlanUpdateable>("plan_updateable"),
          Required<&R::Plans>("plans"),
          Plain<&R::Provisionable>("provisionable"),
          Plain<&R::RcCompatible>("rc_compatible"),
          Always<&R::Requires>("requires")
              .OneOf(R"(["syslog_drain","route_forwarding","volume_mount"])"),
          Always<&R::Tags>("tags"),
          Plain<&R::UniqueAPIKey>("unique_api_key"),
      },
  };
  return d;
}

const Descriptor& Describe(const Catalog*) {
  using R = Catalog;
  static const Descriptor d{
      "Catalog",
      {
          Always<&R::Services>("services"),
      },
  };
  return d;
}

}  // namespace models
