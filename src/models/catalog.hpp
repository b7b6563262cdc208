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
  std::optional<JSONSchemaObject> Parameters;
};
const Descriptor& Describe(const SchemaParameters*);

// The parameter schema for creating a binding.
struct ServiceBindingSchemaObject {
  std::optional<SchemaParameters> Create;
};
const Descriptor& Describe(const ServiceBindingSchemaObject*);

// The parameter schemas for creating and for updating a service instance.
struct ServiceInstanceSchemaObject {
  std::optional<SchemaParameters> Create;
  std::optional<SchemaParameters> Update;
};
const Descriptor& Describe(const ServiceInstanceSchemaObject*);

// The parameter schemas of a plan, for its service instances and its bindings.
struct SchemasObject {
  std::optional<ServiceBindingSchemaObject> ServiceBinding;
  std::optional<ServiceInstanceSchemaObject> ServiceInstance;
};
const Descriptor& Describe(const SchemasObject*);

// One plan of a service.
struct Plan {
  bool Bindable = false;
  std::optional<std::string> Description;
  std::optional<bool> Free;
  std::optional<std::string> ID;
  std::optional<models::Metadata> Metadata;
  std::optional<std::string> Name;
  std::optional<SchemasObject> Schemas;
};
const Descriptor& Describe(const Plan*);

// One service offering of the catalog.
struct Service {
  std::optional<bool> Bindable;
  std::optional<models::DashboardClient> DashboardClient;
  std::optional<std::string> Description;
  bool IamCompatible = false;
  std::optional<std::string> ID;
  std::optional<models::Metadata> Metadata;
  std::optional<std::string> Name;
  bool PlanUpdateable = false;
  std::optional<RecordList<Plan>> Plans;
  bool Provisionable = false;
  bool RcCompatible = false;
  std::optional<TextList> Requires;
  std::optional<TextList> Tags;
  bool UniqueAPIKey = false;
};
const Descriptor& Describe(const Service*);

// The broker's catalog.
struct Catalog {
  std::optional<RecordList<Service>> Services;
};
const Descriptor& Describe(const Catalog*);

}  // namespace models
