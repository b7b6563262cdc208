#include "sdk/skyrel/trace/sanitize.hpp"

#include <gtest/gtest.h>

namespace sdk::skyrel::trace {
namespace {

TEST(SanitizeTest, HidesCredentials) {
  const std::pair<std::string, std::string> cases[] = {
      // Header lines: the value and the carriage return before the line feed.
      {"Authorization: Bearer abc.def\r\nCrn: crn:v1:x\r\n",
       "Authorization: [PRIVATE DATA HIDDEN]\nCrn: crn:v1:x\r\n"},
      {"X-Auth-User-Token: Bearer t\r\nX-Auth-Refresh-Token: r\r\n",
       "X-Auth-User-Token: [PRIVATE DATA HIDDEN]\nX-Auth-Refresh-Token: [PRIVATE DATA HIDDEN]\n"},
      {"x-auth-user-token: t\r\n", "x-auth-user-token: t\r\n"},
      {"Cookie: session=abc\r\nSet-Cookie: id=1; HttpOnly\r\nSet-Cookie: b=2\r\n",
       "Cookie: [PRIVATE DATA HIDDEN]\nSet-Cookie: [PRIVATE DATA HIDDEN]\nSet-Cookie: [PRIVATE "
       "DATA "
       "HIDDEN]\n"},
      {"Proxy-Authorization: Basic dTpw\r\nX-Api-Key: k\r\nX-Cookie-Name: shown\r\n",
       "Proxy-Authorization: [PRIVATE DATA HIDDEN]\nX-Api-Key: [PRIVATE DATA "
       "HIDDEN]\nX-Cookie-Name: "
       "shown\r\n"},
      {"Basic-Authorization: x\r\n", "Basic-Authorization: x\r\n"},
      // Forms and queries: the key must end in the word, right before "=".
      {"grant_type=refresh_token&refresh_token=abc&response_type=cloud_iam",
       "grant_type=refresh_token&refresh_token=[PRIVATE DATA HIDDEN]&response_type=cloud_iam"},
      {"GET /v1/x?apikey=k HTTP/1.1\r\nHost: h\r\n\r\n", "GET /v1/x?apikey=[PRIVATE DATA HIDDEN]"},
      {"PassWord=a b&passcode=123&ApiKey=z",
       "PassWord=[PRIVATE DATA HIDDEN]&passcode=[PRIVATE DATA "
       "HIDDEN]&ApiKey=[PRIVATE DATA HIDDEN]"},
      {"password=\xff\xfe\x80&x=1", "password=[PRIVATE DATA HIDDEN]&x=1"},
      // JSON string members whose names hold a word with no underscore after it.
      {R"({"access_token":"a.b.c","token_type":"Bearer","expires_in":3600})",
       R"({"access_token":"[PRIVATE DATA HIDDEN]","token_type":"Bearer","expires_in":3600})"},
      {R"({"refresh_token": "r", "uaa_token" : "u"})",
       R"({"refresh_token":"[PRIVATE DATA HIDDEN]", "uaa_token":"[PRIVATE DATA HIDDEN]"})"},
      {R"({"password": 5, "apikey": null})",
       R"({"password":"[PRIVATE DATA HIDDEN]", "apikey":"[PRIVATE DATA HIDDEN]"})"},
      {R"({"userPassword":"p","name":"n"})",
       R"({"userPassword":"[PRIVATE DATA HIDDEN]","name":"n"})"},
      // Object storage secrets, also with an underscore after the word.
      {R"({"cloudStorageSecretKey":"S1","region":"us-east"})",
       R"({"cloudStorageSecretKey":"[PRIVATE DATA HIDDEN]","region":"us-east"})"},
      // The access key names the storage account and travels with its secret.
      {R"({"secretKey": "S2", "accessKey": "A"})",
       R"({"secretKey":"[PRIVATE DATA HIDDEN]", "accessKey":"[PRIVATE DATA HIDDEN]"})"},
      {R"({"secret_access_key":"S3","passcode_hint":"h"})",
       R"({"secret_access_key":"[PRIVATE DATA HIDDEN]","passcode_hint":"[PRIVATE DATA HIDDEN]"})"},
      {"api_key=k&private-key=p&Secret_Access_Key=s&pass_code=c&x=1",
       "api_key=[PRIVATE DATA HIDDEN]&private-key=[PRIVATE DATA HIDDEN]&Secret_Access_Key=[PRIVATE "
       "DATA HIDDEN]&pass_code=[PRIVATE DATA HIDDEN]&x=1"},
      {"client_secret=abc&secretKey=def&x=1",
       "client_secret=[PRIVATE DATA HIDDEN]&secretKey=[PRIVATE DATA HIDDEN]&x=1"},
      {"GET /v1/secrets/abc?x=1 HTTP/1.1", "GET /v1/secrets/abc?x=1 HTTP/1.1"},
      {"nothing to hide", "nothing to hide"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(Sanitize(in), want) << in;
}

// Member names match ignoring case, "_" and "-"; JSON white space may stand
// on either side of the colon; the whole value goes, whatever its kind.
TEST(SanitizeTest, HidesSecretMembersWhateverTheirSpellingAndKindOfValue) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"adminPassword" : "x", "n": 1})",
       R"({"adminPassword":"[PRIVATE DATA HIDDEN]", "n": 1})"},
      {"{\"password\"\r\n  :\t\"x\"}", R"({"password":"[PRIVATE DATA HIDDEN]"})"},
      {R"({"api_key":"k","private_key":"p","secret_access_key":"s","n":1})",
       R"({"api_key":"[PRIVATE DATA HIDDEN]","private_key":"[PRIVATE DATA HIDDEN]",)"
       R"("secret_access_key":"[PRIVATE DATA HIDDEN]","n":1})"},
      {R"({"API-KEY":"k","Private-Key":"p","pass_word":"w","Access-Token":"t"})",
       R"({"API-KEY":"[PRIVATE DATA HIDDEN]","Private-Key":"[PRIVATE DATA HIDDEN]",)"
       R"("pass_word":"[PRIVATE DATA HIDDEN]","Access-Token":"[PRIVATE DATA HIDDEN]"})"},
      {R"({"password": ["x", "y"], "n": 1})", R"({"password":"[PRIVATE DATA HIDDEN]", "n": 1})"},
      {R"({"token": {"v": "x", "w": [1, {"z": "}]"}]}, "n": 1})",
       R"({"token":"[PRIVATE DATA HIDDEN]", "n": 1})"},
      {R"({"token": [{"a": "\"]}"}, [[]]],"n":1})", R"({"token":"[PRIVATE DATA HIDDEN]","n":1})"},
      {R"({"passcode": true, "apikey": -1.5e3, "secret":null})",
       R"({"passcode":"[PRIVATE DATA HIDDEN]", "apikey":"[PRIVATE DATA HIDDEN]", )"
       R"("secret":"[PRIVATE DATA HIDDEN]"})"},
      {R"({"token":12"password":"x"})",
       R"({"token":"[PRIVATE DATA HIDDEN]""password":"[PRIVATE DATA HIDDEN]"})"},
      // Cut off by the end of the text: hidden to the end.
      {R"({"token": [1, "x", {"y": )", R"({"token":"[PRIVATE DATA HIDDEN]")"},
      {R"({"token": {"a": "x\)", R"({"token":"[PRIVATE DATA HIDDEN]")"},
      // Shown: a word followed by an underscore where that tells a kind or an
      // id, a secret word in a value, a member with no value.
      {R"({"token_type":"Bearer","api_key_id":"id-1","name":"password","password":})",
       R"({"token_type":"Bearer","api_key_id":"id-1","name":"password","password":})"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(Sanitize(in), want) << in;
}

// A planted value never survives, whatever it holds: the whole JSON string
// as JSON writes it, the whole form value up to the next "&".
TEST(SanitizeTest, HidesWholeValuesWhateverTheyHold) {
  const char* const json_names[] = {
      "password",  "access_token",         "apiKey", "secretKey", "passcode",
      "accessKey", "cloudStorageAccessKey"};
  const char* const json_values[] = {R"("SK,X")",
                                     R"("a\"b,c")",
                                     R"("back\\slash,\\")",
                                     R"("},{\"x\":\"y\"}")",
                                     "\"Gr\u00fc\u00dfe,\u79d8\"",
                                     R"("\u0022,\n")",
                                     R"("")"};
  for (const char* name : json_names) {
    for (const char* value : json_values) {
      const std::string in = std::string(R"({")") + name + R"(":)" + value + R"(,"next":"shown"})";
      EXPECT_EQ(Sanitize(in),
                std::string(R"({")") + name + R"(":"[PRIVATE DATA HIDDEN]","next":"shown"})")
          << in;
    }
  }
  const char* const form_names[] = {"password",  "refresh_token",        "apikey",
                                    "passcode",  "client_secret",        "secretKey",
                                    "accessKey", "cloudStorageAccessKey"};
  const char* const form_values[] = {"SK,X", "a\"b", "back\\", "}{,]", "Gr\u00fc\u00dfe", "%2C%26"};
  for (const char* name : form_names) {
    for (const char* value : form_values) {
      const std::string in = std::string(name) + "=" + value + "&next=shown";
      EXPECT_EQ(Sanitize(in), std::string(name) + "=[PRIVATE DATA HIDDEN]&next=shown") << in;
    }
  }
}

// A member is hidden whatever stands before it: a match that starts at a
// quotation mark closing a string, a form rule whose value runs into the
// member, a value that the end of the text cuts off.
TEST(SanitizeTest, HidesAMemberWhateverStandsBeforeIt) {
  const std::pair<std::string, std::string> cases[] = {
      {R"(""token":""password":"SK")",
       R"(""token":"[PRIVATE DATA HIDDEN]"password":"[PRIVATE DATA HIDDEN]")"},
      {R"(""token":"x, "secretKey":"SK"})",
       R"(""token":"[PRIVATE DATA HIDDEN]"secretKey":"[PRIVATE DATA HIDDEN]"})"},
      {R"(token="password":"a&SK")", "token=[PRIVATE DATA HIDDEN]"},
      {R"(x=1&apikey={"secret":"a&SK"})", "x=1&apikey=[PRIVATE DATA HIDDEN]"},
      {R"({"password":"SK)", R"({"password":"[PRIVATE DATA HIDDEN])"},
      // A value whose quotation marks pair otherwise than its writer's ends
      // inside the member after it, which is still hidden whole.
      {R"({"a"0secret": [2,"b}"api_key":[1, "SK},SK2"]})",
       R"({"a"0secret":"[PRIVATE DATA HIDDEN]"})"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(Sanitize(in), want) << in;
}

// Secret members nested too deep to scan each one hide the rest of the text.
TEST(SanitizeTest, ValuesTooDeepToScanHideTheRestOfTheText) {
  std::string nested;
  for (int i = 0; i < 3000; ++i) nested += R"({"token":[)";
  for (int i = 0; i < 3000; ++i) nested += "]}";
  EXPECT_EQ(Sanitize(nested + R"(,"name":"shown"})"), R"({"token":"[PRIVATE DATA HIDDEN]")");
  EXPECT_EQ(Sanitize(R"({"token":[{"token":[1]}],"name":"shown"})"),
            R"({"token":"[PRIVATE DATA HIDDEN]","name":"shown"})");
}

// A large body is scanned to its end; its speed is measured by
// bench/sanitize.
TEST(SanitizeTest, LargeBodiesAreSanitisedToTheirEnd) {
  std::string body = "{\"items\":[";
  while (body.size() < 1024 * 1024) body += R"({"name":"image","id":"0123456789","size":1},)";
  body += R"({"access_token":"last"}]})";
  const std::string out = Sanitize(body);
  EXPECT_TRUE(out.ends_with(R"({"access_token":"[PRIVATE DATA HIDDEN]"}]})"));
  EXPECT_EQ(out.size(), body.size() + 17);
}

}  // namespace
}  // namespace sdk::skyrel::trace
