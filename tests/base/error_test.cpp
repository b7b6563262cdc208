#include "base/error.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace base {
namespace {

Result<std::string> NameOf(bool found) {
  if (!found) return Error::New("no such server", 404);
  return std::string("vm-1");
}

TEST(ResultTest, AValueIsReadEveryWay) {
  Result<std::string> r = NameOf(true);
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r.error());
  EXPECT_EQ(r.error().Text(), "");
  EXPECT_EQ(r.value(), "vm-1");
  EXPECT_EQ(*r, "vm-1");
  EXPECT_EQ(r->size(), 4u);
  r.value() += "-a";
  *r += "b";
  const Result<std::string>& held = r;
  EXPECT_EQ(held.value(), "vm-1-ab");
  EXPECT_EQ(held->front(), 'v');
}

TEST(ResultTest, TheValueMovesOut) {
  Result<std::unique_ptr<int>> by_value = std::make_unique<int>(7);
  std::unique_ptr<int> taken = std::move(by_value).value();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, 7);

  Result<std::unique_ptr<int>> by_star = std::make_unique<int>(8);
  taken = *std::move(by_star);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, 8);

  // The value of a temporary lives as long as the loop over it.
  std::string joined;
  for (const std::string& part : Result<std::vector<std::string>>({"a", "b"}).value()) {
    joined += part;
  }
  EXPECT_EQ(joined, "ab");
}

TEST(ResultTest, AFailureHoldsItsErrorAndNoValue) {
  Result<std::string> r = NameOf(false);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error().Text(), "no such server");
  EXPECT_EQ(r.error().HttpStatus(), 404);
  const Result<std::string> copy = r;
  EXPECT_EQ(copy.error().Text(), "no such server");

  // No value is made for a failure, so a type without a default needs none.
  struct Made {
    explicit Made(int n) : n(n) {}
    int n;
  };
  const Result<Made> failed = Error::New("none");
  EXPECT_FALSE(failed.ok());
  const Result<Made> made = Made(3);
  EXPECT_EQ(made->n, 3);
}

TEST(ResultDeathTest, ReadingTheValueOfAFailureEndsTheProcess) {
  Result<std::string> r = Error::New("disk full");
  const Result<std::string>& held = r;
  const char* message = "the value of a failure was read; its error: disk full";
  EXPECT_DEATH((void)r.value(), message);
  EXPECT_DEATH((void)held.value(), message);
  EXPECT_DEATH((void)*r, message);
  EXPECT_DEATH((void)r->size(), message);
  EXPECT_DEATH((void)held->size(), message);
  EXPECT_DEATH((void)std::move(r).value(), message);
  EXPECT_DEATH((void)*std::move(r), message);
}

TEST(ResultDeathTest, AnErrorThatIsNoErrorMakesNoResult) {
  EXPECT_DEATH((void)Result<int>(Error()), "made from an error that is no error");
}

}  // namespace
}  // namespace base
