/*
 * Ties the JSON keys of the two asynchronous-operation replies to their struct members, one
 * descriptor per record, picked by pointer type.
 */
#include "models/async_operation.hpp"

#include "base/record/fields.hpp"

namespace models {

const Descriptor& Describe(const AsyncOperation*) {
  using R = AsyncOperation;
  static const Descriptor d{
      "AsyncOperation",
      {
          Plain<&R::Operation>("operation"),
      },
  };
  return d;
}

const Descriptor& Describe(const LastOperationResource*) {
  using R = LastOperationResource;
  // The R before the quoted list is the raw-string prefix, not the alias R above.
  static const Descriptor d{
      "LastOperationResource",
      {
          Plain<&R::Description>("description"),
          Required<&R::State>("state").OneOf(R"(["in progress","succeeded","failed"])"),
      },
  };
  return d;
}

}  // namespace models
