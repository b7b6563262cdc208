#pragma once

// The service's records are plain structs with one descriptor each, written,
// read and checked by the shared record mechanism, whose names they use as
// their own.

#include "base/json_value.hpp"
#include "base/record/record.hpp"

namespace models {

using namespace base::record;

// An open JSON value, held as read; numbers keep their text.
using Object = base::json::Value;
// Open values of the broker records: a platform context, the metadata of a
// service or plan, a JSON schema of parameters.
using Context = Object;
using Metadata = Object;
using JSONSchemaObject = Object;

}  // namespace models
