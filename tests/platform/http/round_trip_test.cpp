#include "platform/http/round_trip.hpp"

#include <gtest/gtest.h>

#include "support/fake_round_trip.hpp"

namespace platform::http {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using testing_support::FakeRoundTrip;

// The deadline the transport is handed: the earlier of the request's own and
// the client's timeout from now. A timeout longer than the clock can count
// from now sets no limit of its own, so it can neither wrap round to a
// deadline in the past nor cut the request's own short.
TEST(RoundTripClientTest, SendsUnderTheEarlierOfItsDeadlineAndTheTimeout) {
  enum class Limit { kNone, kOwn, kTimeout };
  struct Case {
    const char* name;
    std::optional<milliseconds> timeout;
    std::optional<milliseconds> own;  // the request's deadline, from now
    Limit limit;
  };
  const milliseconds beyond_the_clock =
      std::chrono::duration_cast<milliseconds>(Clock::duration::max()) + 1000h;
  const Case cases[] = {
      {"no timeout, no deadline", std::nullopt, std::nullopt, Limit::kNone},
      {"no timeout", std::nullopt, 1h, Limit::kOwn},
      {"timeout alone", 5min, std::nullopt, Limit::kTimeout},
      {"own deadline sooner", 5min, 1min, Limit::kOwn},
      {"timeout sooner", 1min, 1h, Limit::kTimeout},
      {"9.3e9 seconds", std::chrono::seconds(9'300'000'000), 1min, Limit::kOwn},
      {"1e10 seconds", std::chrono::seconds(10'000'000'000), std::nullopt, Limit::kNone},
      {"beyond the clock", beyond_the_clock, 1min, Limit::kOwn},
      {"the most milliseconds", milliseconds::max(), std::nullopt, Limit::kNone},
      {"the most milliseconds", milliseconds::max(), 1min, Limit::kOwn},
  };
  for (const Case& c : cases) {
    auto fake = std::make_shared<FakeRoundTrip>();
    fake->On("GET", "https://h.example/x", FakeRoundTrip::Reply(200, "{}"));
    Request request = testing_support::MakeRequest("GET", "https://h.example/x");
    const Clock::time_point before = Clock::now();
    if (c.own) request.deadline = before + *c.own;
    const Client client{fake, c.timeout};
    ASSERT_TRUE(client.Do(request).ok()) << c.name;
    const Clock::time_point after = Clock::now();
    ASSERT_EQ(fake->requests().size(), 1u) << c.name;
    const std::optional<Clock::time_point> sent = fake->requests()[0].deadline;
    switch (c.limit) {
      case Limit::kNone:
        EXPECT_FALSE(sent) << c.name;
        break;
      case Limit::kOwn:
        EXPECT_EQ(sent, request.deadline) << c.name;
        break;
      case Limit::kTimeout:
        ASSERT_TRUE(sent) << c.name;
        EXPECT_GE(*sent, before + *c.timeout) << c.name;
        EXPECT_LE(*sent, after + *c.timeout) << c.name;
        break;
    }
  }
}

// Zero has run out already; a negative timeout, down to the least the type
// holds, has too, and does not wrap round to a deadline in the future.
TEST(RoundTripClientTest, ATimeoutOfZeroOrLessHasRunOut) {
  for (const milliseconds timeout : {0ms, -5ms, milliseconds::min()}) {
    auto fake = std::make_shared<FakeRoundTrip>();
    fake->On("GET", "https://h.example/x", FakeRoundTrip::Reply(200, "{}"));
    const Client client{fake, timeout};
    ASSERT_TRUE(client.Do(testing_support::MakeRequest("GET", "https://h.example/x")).ok());
    ASSERT_EQ(fake->requests().size(), 1u);
    ASSERT_TRUE(fake->requests()[0].deadline) << timeout.count();
    EXPECT_LE(*fake->requests()[0].deadline, Clock::now()) << timeout.count();
  }
}

}  // namespace
}  // namespace platform::http
