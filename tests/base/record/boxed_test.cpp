/*
 * Checks a nullable value kept behind a single pointer: that it copies, compares and converts as
 * std::optional does, and that empty values made by SetEmpty share one object until somebody
 * changes theirs. The sharing is observed by comparing addresses through const access.
 */
#include "base/record/boxed.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace base::record {
namespace {

using Text = Boxed<std::string>;

// Optional chooses the representation by type: the boxed one for a string, plain std::optional for
// a double.
static_assert(sizeof(Text) == sizeof(void*));
static_assert(std::is_same_v<Optional<std::string>, Text>);
static_assert(std::is_same_v<Optional<double>, std::optional<double>>);

// A copy owns its own value: changing either leaves the other.
TEST(BoxedTest, CopiesAreDeepAndAssignmentsKeepTheValue) {
  Text a = "one";
  Text b = a;
  *b += "!";
  EXPECT_EQ(*a, "one");
  EXPECT_EQ(*b, "one!");
  b = a;
  EXPECT_EQ(*b, "one");
  a = std::nullopt;
  b = a;
  EXPECT_FALSE(b);
  b = std::string("two");
  Text moved = std::move(b);
  EXPECT_EQ(moved, "two");
  const Text& same = moved;
  // Self-assignment through an alias: the old value must not be released before it has been
  // copied.
  moved = same;
  EXPECT_EQ(moved, "two");
}

TEST(BoxedTest, ComparesAndConvertsAsAnOptional) {
  const Text unset;
  const Text empty = "";
  const Text set = "x";
  EXPECT_TRUE(unset == std::nullopt);
  EXPECT_FALSE(empty == std::nullopt);
  EXPECT_FALSE(unset == empty);
  EXPECT_TRUE(set == Text("x"));
  EXPECT_TRUE(set == std::string("x"));
  EXPECT_FALSE(unset == std::string());
  EXPECT_EQ(unset.value_or("none"), "none");
  EXPECT_EQ(set.value_or("none"), "x");
  EXPECT_THROW((void)unset.value(), std::bad_optional_access);
  const std::optional<std::string> as_optional = set;
  EXPECT_EQ(as_optional, "x");
  EXPECT_EQ(Text(std::optional<std::string>()), std::nullopt);
  EXPECT_TRUE(unset == std::optional<std::string>());
  EXPECT_FALSE(empty == std::optional<std::string>());
  EXPECT_TRUE(set == std::optional<std::string>("x"));

  Boxed<std::vector<int>> list;
  // The arguments go to the vector's constructor as a count and a value, giving three sevens, not
  // the two elements 3 and 7.
  list.emplace(3, 7);
  EXPECT_EQ(list->size(), 3u);
  list.reset();
  EXPECT_FALSE(list.has_value());
}

// An empty value set by SetEmpty is shared until it is changed: a change
// through any access that may change it, or a copy's, reaches no other.
TEST(BoxedTest, AnEmptyValueIsSharedUntilItIsChanged) {
  Text a;
  a.SetEmpty();
  Text b;
  b.SetEmpty();
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a, std::string());
  // as_const is needed because access through a non-const box may change the value, and so would
  // give each box its own copy before the addresses were compared.
  EXPECT_EQ(&*std::as_const(a), &*std::as_const(b));

  Text copy = a;
  *copy += "c";
  a->append("a");
  b.value() += "b";
  EXPECT_EQ(a, "a");
  EXPECT_EQ(b, "b");
  EXPECT_EQ(copy, "c");
  Text fresh;
  fresh.SetEmpty();
  EXPECT_EQ(fresh, std::string());

  b = fresh;
  EXPECT_EQ(&*std::as_const(b), &*std::as_const(fresh));
  b = std::string("set");
  EXPECT_EQ(fresh, std::string());
  b.SetEmpty();
  Text moved = std::move(b);
  // Unlike a moved-from std::optional, which still has a value, a moved-from box is unset.
  EXPECT_FALSE(b.has_value());
  EXPECT_EQ(moved, std::string());
  moved.reset();
  fresh.reset();
  EXPECT_FALSE(moved.has_value());
  // Resetting boxes that held the shared empty value must not destroy it, or this later SetEmpty
  // would point to a dead object.
  Text again;
  again.SetEmpty();
  EXPECT_EQ(again, std::string());
}

}  // namespace
}  // namespace base::record
