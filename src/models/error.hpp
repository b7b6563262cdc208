#pragma once

#include "base/format.hpp"
#include "models/record.hpp"

namespace models {

// The error body of every error reply of the service and of its broker.
struct Error {
  int64_t Code = 0;
  std::string Description;
  std::string Error;
  std::string Message;
};
const Descriptor& Describe(const Error*);

// The record with its field names, as error texts show it:
// "&{Code:409 Description:d Error:e Message:m}"; "<nil>" when absent.
std::string FieldsText(const Error* e);

// The record as a format value: %+v gives FieldsText, %v "&{409 d e m}".
base::FormatArg FormatArgOf(const Error* e);

}  // namespace models
