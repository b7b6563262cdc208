#pragma once

#include "models/record.hpp"

namespace models {

// The client registration of a service's dashboard.
struct DashboardClient {
  std::string ID;
  std::string RedirectURI;
  std::string Secret;
};
const Descriptor& Describe(const DashboardClient*);

// One parameter schema.
struct SchemaParameters {
  Optional<JSONSchemaObject> Parameters;
};
const Descriptor& Describe(const SchemaParameters*);

// The parameter schema for creating a binding.
struct ServiceBindingSchemaObject {
  Optional<SchemaParameters> Create;
};
const Descriptor& Describe(const ServiceBindingSchemaObject*);

// The parameter schemas for creating and for updating a service instance.
struct ServiceInstanceSchemaObject {
  Optional<SchemaParameters> Create;
  Optional<SchemaParameters> Update;
};
const Descriptor& Describe(const ServiceInstanceSchemaObject*);

// The parameter schemas of a plan, for its service instances and its bindings.
struct SchemasObject {
  Optional<ServiceBindingSchemaObject> ServiceBinding;
  Optional<ServiceInstanceSchemaObject> ServiceInstance;
};
const Descriptor& Describe(const SchemasObject*);

// One plan of a service.
struct Plan {
  bool Bindable = false;
  Optional<std::string> Description;
  Optional<bool> Free;
  Optional<std::string> ID;
  Optional<models::Metadata> Metadata;
  Optional<std::string> Name;
  Optional<SchemasObject> Schemas;
};
const Descriptor& Describe(const Plan*);

// One service offering of the catalog.
struct Service {
  Optional<bool> Bindable;
  Optional<models::DashboardClient> DashboardClient;
  Optional<std::string> Description;
  bool IamCompatible = false;
  Optional<std::string> ID;
  Optional<models::Metadata> Metadata;
  Optional<std::string> Name;
  bool PlanUpdateable = false;
  Optional<RecordList<Plan>> Plans;
  bool Provisionable = false;
  bool RcCompatible = false;
  Optional<TextList> Requires;
  Optional<TextList> Tags;
  bool UniqueAPIKey = false;
};
const Descriptor& Describe(const Service*);

// The broker's catalog.
struct Catalog {
  Optional<RecordList<Service>> Services;
};
const Descriptor& Describe(const Catalog*);

}  // namespace models
