/*
 * Maps the JSON keys of recorded events, their users and the list around them onto struct members.
 */
#include "models/event.hpp"

#include "base/record/fields.hpp"

namespace models {

// Email and name are plain strings and cannot tell a missing value from an empty one; userID is an
// Optional and can.
const Descriptor& Describe(const EventUser*) {
  using R = EventUser;
  static const Descriptor d{
      "EventUser",
      {
          Plain<&R::Email>("email"),
          Plain<&R::Name>("name"),
          Required<&R::UserID>("userID"),
      },
  };
  return d;
}

// The moment is carried twice, as a date in time and as a 64-bit integer in timestamp; the table
// does not tie the two together.
const Descriptor& Describe(const Event*) {
  using R = Event;
  static const Descriptor d{
      "Event",
      {
          Required<&R::Action>("action"),
          Required<&R::EventID>("eventID"),
          Required<&R::Level>("level").OneOf(R"(["notice","info","warning","error"])"),
          Required<&R::Message>("message"),
          WhenSet<&R::Metadata>("metadata"),
          Required<&R::Resource>("resource"),
          Required<&R::Time>("time"),
          Required<&R::Timestamp>("timestamp"),
          WhenSet<&R::User>("user"),
      },
  };
  return d;
}

const Descriptor& Describe(const Events*) {
  using R = Events;
  static const Descriptor d{
      "Events",
      {
          Required<&R::Events>("events"),
      },
  };
  return d;
}

}  // namespace models
