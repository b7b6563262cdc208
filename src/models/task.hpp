#pragma once

#include "models/record.hpp"

namespace models {

// One task of the service.
struct Task {
  Optional<std::string> CloudInstanceID;
  Optional<std::string> ComponentID;
  Optional<std::string> ComponentType;
  Optional<base::DateTime> CreationDate;
  Optional<base::DateTime> LastUpdateDate;
  Optional<std::string> Operation;
  Optional<std::string> Status;
  Optional<std::string> StatusDetail;
  Optional<std::string> TaskID;
};
const Descriptor& Describe(const Task*);

// A reference to a task.
struct TaskReference {
  Optional<std::string> Href;
  Optional<std::string> TaskID;
};
const Descriptor& Describe(const TaskReference*);

}  // namespace models
