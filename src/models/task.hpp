#pragma once

#include "models/record.hpp"

namespace models {

// One task of the service.
struct Task {
  std::optional<std::string> CloudInstanceID;
  std::optional<std::string> ComponentID;
  std::optional<std::string> ComponentType;
  std::optional<base::DateTime> CreationDate;
  std::optional<base::DateTime> LastUpdateDate;
  std::optional<std::string> Operation;
  std::optional<std::string> Status;
  std::optional<std::string> StatusDetail;
  std::optional<std::string> TaskID;
};
const Descriptor& Describe(const Task*);

// A reference to a task.
struct TaskReference {
  std::optional<std::string> Href;
  std::optional<std::string> TaskID;
};
const Descriptor& Describe(const TaskReference*);

}  // namespace models
