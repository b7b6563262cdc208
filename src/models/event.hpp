#pragma once

#include "models/record.hpp"

namespace models {

// The user of an event.
struct EventUser {
  std::string Email;
  std::string Name;
  std::optional<std::string> UserID;
};
const Descriptor& Describe(const EventUser*);

// One event recorded by the service for a cloud instance.
struct Event {
  std::optional<std::string> Action;
  std::optional<std::string> EventID;
  std::optional<std::string> Level;
  std::optional<std::string> Message;
  std::optional<Object> Metadata;
  std::optional<std::string> Resource;
  std::optional<base::DateTime> Time;
  std::optional<int64_t> Timestamp;
  std::optional<EventUser> User;
};
const Descriptor& Describe(const Event*);

// A list of events.
struct Events {
  std::optional<RecordList<Event>> Events;
};
const Descriptor& Describe(const Events*);

}  // namespace models
