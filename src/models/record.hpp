#pragma once

// The service's records are plain structs with one descriptor each, written,
// read and checked by the shared record mechanism, whose names they use as
// their own.

#include "base/json_value.hpp"
#include "base/record/fields.hpp"
#include "base/record/record.hpp"

namespace models {

// The record mechanism's names that the records and their operations use.
using base::record::Always;
using base::record::Boxed;
using base::record::Codec;
using base::record::DecodeJson;
using base::record::DecodeStraight;
using base::record::DecodeValue;
using base::record::DefaultFormats;
using base::record::Descriptor;
using base::record::EnumeratedText;
using base::record::EnumValues;
using base::record::Filled;
using base::record::FormatRegistry;
using base::record::FromJson;
using base::record::FromJsonText;
using base::record::kIsOptional;
using base::record::MarshalBinary;
using base::record::Optional;
using base::record::Mismatch;
using base::record::Plain;
using base::record::ReadContext;
using base::record::ReadRecord;
using base::record::RecordList;
using base::record::Required;
using base::record::TextList;
using base::record::TextMap;
using base::record::ToJson;
using base::record::UnmarshalBinary;
using base::record::Validate;
using base::record::WhenSet;
using base::record::WriteJson;

// An open JSON value, held as read; numbers keep their text.
using Object = base::json::Value;
// Open values of the broker records: a platform context, the metadata of a
// service or plan, a JSON schema of parameters.
using Context = Object;
using Metadata = Object;
using JSONSchemaObject = Object;

}  // namespace models
