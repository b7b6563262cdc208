/*
 * Pins down the text form of a CRN: ten segments separated by colons, the seventh of which holds a
 * scope as type/value. Parse turns text into fields and String writes them back, so most cases
 * check one against the other, including the scopes that have two spellings. The JSON tests build
 * on the same text form and also fix what a failed read leaves in its target.
 */
#include "crn/crn.hpp"

#include <gtest/gtest.h>

namespace crn {
namespace {

// Fills everything but the prefix and version, which New supplies; the scope is the only part that
// differs between callers.
CRN Make(std::string scope_type, std::string scope) {
  CRN c = New();
  c.CName = "c";
  c.CType = "t";
  c.ServiceName = "svc";
  c.Region = "r";
  c.ScopeType = std::move(scope_type);
  c.Scope = std::move(scope);
  c.ServiceInstance = "inst";
  c.ResourceType = "type";
  c.Resource = "res";
  return c;
}

TEST(CRNTest, ParsesEverySegmentAndWritesTheTextBack) {
  base::Result<CRN> r = Parse("crn:v1:c:t:svc:r:a/123:inst:type:res");
  ASSERT_TRUE(r.ok()) << r.error().Text();
  EXPECT_EQ(r.value(), Make("a", "123"));
  EXPECT_EQ(r.value().ScopeSegment(), "a/123");
  EXPECT_EQ(r.value().String(), "crn:v1:c:t:svc:r:a/123:inst:type:res");
}

// Without a slash the scope segment must be empty or exactly "global"; with one slash it splits
// into type and value, and either side may be empty.
TEST(CRNTest, ScopesThatParse) {
  struct Case {
    const char* text;
    const char* scope_type;
    const char* scope;
    const char* written;  // the text String gives back
  } cases[] = {
      {"crn:v1:c:t:svc:r:global:inst::", "", "global", "crn:v1:c:t:svc:r:global:inst::"},
      {"crn:v1:c:t:svc:r::inst::", "", "", "crn:v1:c:t:svc:r::inst::"},
      {"crn:v1:c:t:svc:r:a/:inst::", "a", "", "crn:v1:c:t:svc:r:a/:inst::"},
      {"crn:v1:c:t:svc:r:/x:inst::", "", "x", "crn:v1:c:t:svc:r:/x:inst::"},
      // No type and an empty or "global" value: the shorter text means the same.
      {"crn:v1:c:t:svc:r:/:inst::", "", "", "crn:v1:c:t:svc:r::inst::"},
      {"crn:v1:c:t:svc:r:/global:inst::", "", "global", "crn:v1:c:t:svc:r:global:inst::"},
      {"crn:::::::::", "", "", "crn:::::::::"},
  };
  for (const Case& c : cases) {
    base::Result<CRN> r = Parse(c.text);
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.error().Text();
    EXPECT_EQ(r.value().ScopeType, c.scope_type) << c.text;
    EXPECT_EQ(r.value().Scope, c.scope) << c.text;
    EXPECT_EQ(r.value().String(), c.written) << c.text;
    // The written text may differ from the input but must mean the same: "/global" gives an empty
    // type and the value "global", is written as "global", and parses to equal fields again.
    base::Result<CRN> again = Parse(r.value().String());
    ASSERT_TRUE(again.ok()) << c.text;
    EXPECT_EQ(again.value(), r.value()) << c.text;
  }
}

// Nine or eleven segments fail, and so does a first segment other than lower-case "crn", even when
// the count is right. A scope fails with two slashes, or with none unless it is empty or "global",
// which is case-sensitive too.
TEST(CRNTest, MalformedTextsFail) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"CRN:v1:c:t:svc:r:a/1:inst:type:res", "malformed CRN"},
      {"crn:v1:c:t:svc:r:a/1:inst:type", "malformed CRN"},
      {"crn:v1:c:t:svc:r:a/1:inst:type:res:extra", "malformed CRN"},
      {":::::::::", "malformed CRN"},
      {"crn", "malformed CRN"},
      {"crn:v1:c:t:svc:r:abc:inst:type:res", "malformed scope in CRN"},
      {"crn:v1:c:t:svc:r:a/b/c:inst:type:res", "malformed scope in CRN"},
      {"crn:v1:c:t:svc:r:Global:inst:type:res", "malformed scope in CRN"},
  };
  for (const Case& c : cases) {
    base::Result<CRN> r = Parse(c.text);
    EXPECT_EQ(r.error().Text(), c.error) << c.text;
  }
  EXPECT_EQ(Parse("crn:v1:c:t:svc:r:abc:inst:type:res").error().Text(), ErrMalformedScope().Text());
}

TEST(CRNTest, EmptyAndNewCRNs) {
  // Empty text is accepted and stands for the empty CRN, but that CRN is written as nine colons,
  // which Parse rejects because the first segment is not "crn". The round trip therefore does not
  // hold for CRN{}, though it does for New().
  base::Result<CRN> empty = Parse("");
  EXPECT_TRUE(empty.ok());
  EXPECT_EQ(empty.value(), CRN{});
  EXPECT_EQ(CRN{}.String(), ":::::::::");
  EXPECT_EQ(Parse(CRN{}.String()).error().Text(), "malformed CRN");
  EXPECT_EQ(New().String(), "crn:v1::::::::");
  EXPECT_TRUE(Parse(New().String()).ok());
}

TEST(CRNTest, WritesJSONAsItsText) {
  EXPECT_EQ(Make("a", "1").MarshalJSON(), R"("crn:v1:c:t:svc:r:a/1:inst:type:res")");
  EXPECT_EQ(CRN{}.MarshalJSON(), R"(":::::::::")");
  EXPECT_EQ(CRN{}.ToJSON(), base::json::Value::String(":::::::::"));
  CRN odd = New();
  odd.Resource = "<&>\"";
  EXPECT_EQ(odd.MarshalJSON(), R"("crn:v1::::::::\u003c\u0026\u003e\"")");
}

TEST(CRNTest, ReadsJSON) {
  const CRN earlier = Make("a", "1");
  struct Case {
    const char* json;
    const char* error;  // "" for none
    // Tells the two kinds of failure apart. JSON that is broken or holds no string leaves the
    // target as it was, while a string that is no valid CRN resets it to the empty CRN along with
    // the error. Null and "" reset it without an error.
    bool changed;
    CRN after;
  } cases[] = {
      {R"("crn:v1:c:t:svc:r:b/2:inst:type:res")", "", true, Make("b", "2")},
      {R"("")", "", true, CRN{}},
      {"null", "", true, CRN{}},
      {R"(":::::::::")", "malformed CRN", true, CRN{}},
      {R"("crn:v1:c:t:svc:r:a/b/c:inst:type:res")", "malformed scope in CRN", true, CRN{}},
      {"5", "json: cannot unmarshal number into value of type string", false, {}},
      {"{}", "json: cannot unmarshal object into value of type string", false, {}},
      {"[", "unexpected end of JSON input", false, {}},
  };
  for (const Case& c : cases) {
    // Starts from a filled CRN in each case, so that a reset and an untouched target can be told
    // apart.
    CRN target = earlier;
    base::Error err = target.UnmarshalJSON(c.json);
    EXPECT_EQ(err.Text(), c.error) << c.json;
    EXPECT_EQ(target, c.changed ? c.after : earlier) << c.json;
  }
}

}  // namespace
}  // namespace crn
