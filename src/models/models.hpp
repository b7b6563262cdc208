#pragma once

// Every record of the service data model. Each descriptor and enumeration
// list is built on the first use of its record, once, from any thread.

#include "models/async_operation.hpp"
#include "models/catalog.hpp"
#include "models/cloud_instance.hpp"
#include "models/error.hpp"
#include "models/event.hpp"
#include "models/hardware_platform.hpp"
#include "models/health.hpp"
#include "models/image.hpp"
#include "models/instances_response.hpp"
#include "models/network.hpp"
#include "models/open_stack.hpp"
#include "models/service_binding.hpp"
#include "models/service_instance.hpp"
#include "models/service_instance_provision.hpp"
#include "models/snapshot.hpp"
#include "models/ssh_key.hpp"
#include "models/storage_type.hpp"
#include "models/task.hpp"
#include "models/tenant.hpp"
#include "models/token.hpp"
#include "models/volume.hpp"
#include "models/w_vm_instance.hpp"
#include "models/w_vm_instance_create.hpp"
