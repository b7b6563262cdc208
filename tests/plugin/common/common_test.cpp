#include "plugin/common/common.hpp"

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

TEST(OwnerHeadings, EnglishUntilTranslated) {
  const OwnerHeadingTexts& h = OwnerHeadings();
  EXPECT_EQ(h.Email, "Email");
  EXPECT_EQ(h.ID, "ID");
  EXPECT_EQ(h.IsZuzodiz, "IsZuzodiz");
  EXPECT_EQ(h.Name, "Name");
  EXPECT_EQ(h.WVMInstanceID, "WVM Instance ID");
  EXPECT_EQ(h.WVMName, "WVM Name");
  EXPECT_EQ(h.KerrowIDs, "Kerrow IDs");
}

TEST(OwnerHeadings, OnlyIDAndNameHaveTranslations) {
  i18n::SetT(i18n::initWithLocale("fr_FR"));
  const OwnerHeadingTexts h = TranslateOwnerHeadings();
  i18n::SetT(
      [](std::string_view id, const base::TemplateValues& v) { return base::FillTemplate(id, v); });
  EXPECT_EQ(h.ID, "ID");
  EXPECT_EQ(h.Name, "Nom");
  EXPECT_EQ(h.Email, "Email");
  EXPECT_EQ(h.IsZuzodiz, "IsZuzodiz");
  EXPECT_EQ(h.WVMInstanceID, "WVM Instance ID");
  EXPECT_EQ(h.WVMName, "WVM Name");
  EXPECT_EQ(h.KerrowIDs, "Kerrow IDs");
}

}  // namespace
}  // namespace plugin::common
