/*
 * Builds the field descriptors of the two task records. The type of the pointer argument picks the
 * overload and the pointer itself is not read; a descriptor is built on the first call, and later
 * calls return the same object.
 */
#include "models/task.hpp"

#include "base/record/fields.hpp"

namespace models {

const Descriptor& Describe(const Task*) {
  using R = Task;
  static const Descriptor d{
      "Task",
      {
          Required<&R::CloudInstanceID>("cloudInstanceID"),
          Required<&R::ComponentID>("componentID"),
          Required<&R::ComponentType>("componentType"),
          Required<&R::CreationDate>("creationDate"),
          Required<&R::LastUpdateDate>("lastUpdateDate"),
          Required<&R::Operation>("operation"),
          Required<&R::Status>("status"),
          Required<&R::StatusDetail>("statusDetail"),
          Required<&R::TaskID>("taskID"),
      },
  };
  return d;
}

const Descriptor& Describe(const TaskReference*) {
  using R = TaskReference;
  static const Descriptor d{
      "TaskReference",
      {
          Required<&R::Href>("href"),
          Required<&R::TaskID>("taskID"),
      },
  };
  return d;
}

}  // namespace models
