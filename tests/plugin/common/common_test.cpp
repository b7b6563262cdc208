/*
 * Checks the owner table printed for a host's instances, and its headings in English and French.
 * The helpers build records whose optional parts may be absent, and the fixture's UI writes to
 * captured streams, so that the layout is compared blank for blank.
 */
#include "plugin/common/common.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fakes.hpp"
#include "support/input.hpp"
#include "support/translation.hpp"

namespace plugin::common {
namespace {

models::HostWVMInstance Instance(const char* id, const char* name,
                                 std::optional<models::OwnerInfo> owner) {
  models::HostWVMInstance i;
  i.WvmInstanceID = id;
  i.WvmName = name;
  i.Owner = std::move(owner);
  return i;
}

// The flag and the list are optional so that a test can tell false from unknown, and an empty list
// from an absent one.
models::OwnerInfo Owner(const char* email, std::optional<bool> zuzodiz,
                        std::optional<models::TextList> kerrow_ids) {
  models::OwnerInfo o;
  o.Email = email;
  o.IsZuzodiz = zuzodiz;
  o.KerrowIDs = std::move(kerrow_ids);
  return o;
}

class OwnerTest : public ::testing::Test {
 protected:
  OwnerTest() : ui_(sdk::skyrel::terminal::NewUI(in_, out_, err_)) {}
  // The streams are declared before ui_, so they exist when it is built on them and outlive it.
  testing_support::ScriptedInput in_;
  testing_support::CapturedStream out_, err_;
  std::unique_ptr<sdk::skyrel::terminal::UI> ui_;
};

TEST_F(OwnerTest, OneRowPerInstanceWithItsOwner) {
  models::HostInfo host;
  host.WvmInstances = models::RecordList<models::HostWVMInstance>{
      Instance("i-1", "web", Owner("a@example.com", true, models::TextList{"k1", "k2"})),
      Instance("i-2", "db", Owner("b@example.com", false, models::TextList{})),
      Instance("i-3", "cache", Owner("c@example.com", std::nullopt, std::nullopt)),
      Instance("i-4", "orphan", std::nullopt),
      std::nullopt,
  };
  PrintHostOwnerInfo(*ui_, host);
  // A column is as wide as its widest cell plus three blanks: "orphan" makes Name 6 + 3 = 9 wide.
  // The last column is not padded to a common width. An empty list and an absent one both print
  // "-", and the absent record still takes a row.
  EXPECT_EQ(out_.text(),
            "ID    Name     Email           IsZuzodiz   Kerrow IDs   \n"
            "i-1   web      a@example.com   true        k1, k2   \n"
            "i-2   db       b@example.com   false       -   \n"
            "i-3   cache    c@example.com   -           -   \n"
            "i-4   orphan   -               -           -   \n"
            "-     -        -               -           -   \n");
  EXPECT_EQ(err_.text(), "");
}

TEST_F(OwnerTest, AHostWithoutInstancesPrintsTheHeadings) {
  PrintHostOwnerInfo(*ui_, models::HostInfo{});
  EXPECT_EQ(out_.text(), "ID   Name   Email   IsZuzodiz   Kerrow IDs   \n");
}

// Lines the texts up in one fixed order, so that a single matcher can compare them.
std::vector<std::string> InOrder(const OwnerHeadingTexts& h) {
  return {h.Email, h.ID, h.IsZuzodiz, h.Name, h.WVMInstanceID, h.WVMName, h.KerrowIDs};
}

TEST(OwnerHeadings, OnlyIDAndNameHaveTranslations) {
  EXPECT_THAT(InOrder(OwnerHeadings()),
              ::testing::ElementsAre("Email", "ID", "IsZuzodiz", "Name", "WVM Instance ID",
                                     "WVM Name", "Kerrow IDs"));
  // Just Name changes: ID reads the same in French, and the other five headings are in no
  // catalogue.
  testing_support::ScopedLocale french("fr_FR");
  EXPECT_THAT(InOrder(TranslateOwnerHeadings()),
              ::testing::ElementsAre("Email", "ID", "IsZuzodiz", "Nom", "WVM Instance ID",
                                     "WVM Name", "Kerrow IDs"));
}

}  // namespace
}  // namespace plugin::common
