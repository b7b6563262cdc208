/*
 * Checks how the framework's records are read from JSON and written back. Reading goes through
 * ReadInto, which parses the text, fills a record the caller owns and returns the failure as text,
 * so a test can look at both the failure and what was filled in despite it. Writing is compared as
 * exact text, because field order and a left-out empty field are part of the format.
 */
#include "sdk/skyrel/models/models.hpp"

#include <gtest/gtest.h>

#include "base/json_reader.hpp"

namespace sdk::skyrel::models {
namespace {

// Reads `json` into `record` as the framework's files are read; the
// failure's text, or "" when there is none.
template <class R>
std::string ReadInto(std::string_view json, R& record) {
  base::Result<base::json::Value> document = base::json::Read(json);
  EXPECT_TRUE(document.ok()) << json;
  return ReadRecord(document.value(), record).Text();
}

TEST(FrameworkRecordTest, MembersMatchByKeyThenWithoutCaseAndTheLaterWins) {
  struct Case {
    const char* json;
    Account want;
  };
  // Document order decides between two spellings of one key: an exact "GUID" gets no preference
  // over a later "guid". Case is ignored but the whole key must match, so "GUIDs" is skipped like
  // any unknown member.
  const Case cases[] = {
      {R"({"GUID":"g","Name":"n","Owner":"o"})", {"g", "n", "o"}},
      {R"({"guid":"g","NAME":"n","oWnEr":"o"})", {"g", "n", "o"}},
      {R"({"GUID":"exact","guid":"later"})", {"later", "", ""}},
      {R"({"guid":"folded","GUID":"later"})", {"later", "", ""}},
      {R"({"Unknown":{"deep":[1]},"Guid":"g","GUIDs":"x"})", {"g", "", ""}},
  };
  for (const Case& c : cases) {
    Account account;
    EXPECT_EQ(ReadInto(c.json, account), "") << c.json;
    EXPECT_EQ(account, c.want) << c.json;
  }
}

TEST(FrameworkRecordTest, NullAndMissingMembersLeaveTheFieldsAsTheyWere) {
  ResourceGroup group{"g", "n", "active", true, "q"};
  EXPECT_EQ(ReadInto(R"({"GUID":null,"Default":null,"State":"gone"})", group), "");
  EXPECT_EQ(group, (ResourceGroup{"g", "n", "gone", true, "q"}));
  // The same record is read into again: a document that is null as a whole changes nothing, so
  // "gone" from the read before must still be there.
  EXPECT_EQ(ReadInto("null", group), "");
  EXPECT_EQ(group, (ResourceGroup{"g", "n", "gone", true, "q"}));
}

// A member that does not fit leaves its field; the rest is still read and
// the first failure in the document is given, its path starting at the
// document's record.
TEST(FrameworkRecordTest, AMemberThatDoesNotFitLeavesItsFieldAndTheRestIsRead) {
  struct Case {
    const char* json;
    const char* failure;
    OrganizationFields want;
  };
  // In the second case both memory_limit and the outer GUID are wrong, and only memory_limit,
  // which comes first, is reported. The "q" after it inside the nested record is still read, as is
  // "org" after that.
  const Case cases[] = {
      {R"({"GUID":1,"Name":"org"})",
       "json: cannot unmarshal number 1 into field OrganizationFields.GUID of type string",
       {"", "org", {}}},
      {R"({"QuotaDefinition":{"memory_limit":1.5,"name":"q"},"Name":"org","GUID":[]})",
       "json: cannot unmarshal number 1.5 into field "
       "OrganizationFields.QuotaDefinition.memory_limit of type int64",
       {"", "org", {"", "q", 0, 0, 0, 0, false, 0}}},
      {R"({"QuotaDefinition":"q","Name":"org"})",
       "json: cannot unmarshal string into field OrganizationFields.QuotaDefinition of type "
       "QuotaFields",
       {"", "org", {}}},
      {"[]", "json: cannot unmarshal array into a value of type OrganizationFields", {}},
  };
  for (const Case& c : cases) {
    OrganizationFields org;
    EXPECT_EQ(ReadInto(c.json, org), c.failure) << c.json;
    EXPECT_EQ(org, c.want) << c.json;
  }
}

TEST(FrameworkRecordTest, WrittenInFieldOrderWithTheQuotaIdentifierLeftOutWhileEmpty) {
  OrganizationFields org{"o-1", "org", {"", "free", 1, 2, 3, 4, true, 5}};
  EXPECT_EQ(base::record::ToJson(org).value(),
            R"({"GUID":"o-1","Name":"org","QuotaDefinition":{"name":"free","memory_limit":1,)"
            R"("instance_memory_limit":2,"total_routes":3,"total_services":4,)"
            R"("non_basic_services_allowed":true,"app_instance_limit":5}})");
  // Only the empty identifier was left out above; once set it is written first, under the
  // lower-case key "guid".
  org.QuotaDefinition.GUID = "q-1";
  EXPECT_NE(base::record::ToJson(org).value().find(R"("QuotaDefinition":{"guid":"q-1","name")"),
            std::string::npos);
}

}  // namespace
}  // namespace sdk::skyrel::models
