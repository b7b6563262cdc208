#pragma once

// The twenty group clients of the aggregate, for the code that uses them all.

#include "client/authentication/authentication_client.hpp"
#include "client/catalog/catalog_client.hpp"
#include "client/hardware_platforms/hardware_platforms_client.hpp"
#include "client/iaas_service_broker/iaas_service_broker_client.hpp"
#include "client/open_stacks/open_stacks_client.hpp"
#include "client/service_bindings/service_bindings_client.hpp"
#include "client/service_instances/service_instances_client.hpp"
#include "client/skyrel_service_instances/skyrel_service_instances_client.hpp"
#include "client/storage_types/storage_types_client.hpp"
#include "client/swagger_spec/swagger_spec_client.hpp"
#include "client/w_cloud_events/w_cloud_events_client.hpp"
#include "client/w_cloud_images/w_cloud_images_client.hpp"
#include "client/w_cloud_instances/w_cloud_instances_client.hpp"
#include "client/w_cloud_networks/w_cloud_networks_client.hpp"
#include "client/w_cloud_snapshots/w_cloud_snapshots_client.hpp"
#include "client/w_cloud_tasks/w_cloud_tasks_client.hpp"
#include "client/w_cloud_tenants/w_cloud_tenants_client.hpp"
#include "client/w_cloud_tenants_ssh_keys/w_cloud_tenants_ssh_keys_client.hpp"
#include "client/w_cloud_volumes/w_cloud_volumes_client.hpp"
#include "client/w_cloud_w_vm_instances/w_cloud_w_vm_instances_client.hpp"
