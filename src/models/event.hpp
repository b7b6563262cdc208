#pragma once

#include "models/record.hpp"

namespace models {

// The user of an event.
struct EventUser {
  std::string Email;
  std::string Name;
  Optional<std::string> UserID;
};
const Descriptor& Describe(const EventUser*);

// One event recorded by the service for a cloud instance.
struct Event {
  Optional<std::string> Action;
  Optional<std::string> EventID;
  Optional<std::string> Level;
  Optional<std::string> Message;
  Optional<Object> Metadata;
  Optional<std::string> Resource;
  Optional<base::DateTime> Time;
  Optional<int64_t> Timestamp;
  Optional<EventUser> User;
};
const Descriptor& Describe(const Event*);

// A list of events.
struct Events {
  Optional<RecordList<Event>> Events;
};
const Descriptor& Describe(const Events*);

}  // namespace models
