/*
 * Checks the two token clients, one for IAM and one for UAA, by the HTTP requests they send and by
 * what they make of the replies. Most tests set a canned reply on a local fake service, call the
 * repository, and then read the last request or the resulting token or error. The reply must be
 * set before the call, and it stays in force until another is set, which lets a loop reuse it.
 * Request bodies are compared as whole strings, so the order and escaping of form fields are fixed
 * too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "base/base64.hpp"
#include "build_settings.hpp"
#include "sdk/skyrel/authentication/iam_auth_repository.hpp"
#include "sdk/skyrel/authentication/uaa_repository.hpp"
#include "support/fake_round_trip.hpp"
#include "support/fake_service.hpp"
#include "support/http_servers.hpp"

namespace sdk::skyrel::authentication {
namespace {

using testing_support::FakeService;
using testing_support::JsonReply;
using testing_support::ServiceRequest;

class IAMAuthRepositoryTest : public ::testing::Test {
 protected:
  // Declared before repo_, whose initialiser asks it for a URL; swapping the two would use the
  // service before it is built.
  FakeService service_;
  IAMAuthRepository repo_ =
      NewIAMAuthRepository({service_.Url("/identity/token")},
                           common::rest::NewClient(testing_support::LoopbackTransport()));
};

TEST_F(IAMAuthRepositoryTest, RefreshSendsTheOAuthFormAsTheHostClient) {
  service_.ServeAny(JsonReply(200,
                              R"({"access_token":"A","refresh_token":"R2","token_type":"Bearer",)"
                              R"("expires_in":3600})"));
  // The token holds characters with a meaning in forms: the blank must become +, & must become %26
  // and = must become %3D, or the service would read extra fields.
  auto token = repo_.RefreshToken("R1 &=");
  ASSERT_TRUE(token.ok()) << token.error().Text();
  EXPECT_EQ(token.value().AccessToken, "A");
  EXPECT_EQ(token.value().RefreshToken, "R2");
  EXPECT_EQ(token.value().TokenText(), "Bearer A");

  const ServiceRequest seen = service_.last();
  EXPECT_EQ(seen.target, "/identity/token");
  // The id and secret are string-literal macros set at build time, joined around ":" by the
  // compiler and then encoded as HTTP Basic credentials.
  EXPECT_EQ(seen.Header("Authorization"),
            "Basic " + base::Base64Encode(WEXOR_IAM_CLIENT_ID ":" WEXOR_IAM_CLIENT_SECRET));
  EXPECT_EQ(seen.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(seen.Header("Accept"), "application/json");
  // Fields come out sorted by name, not in the order in which a grant adds them; the other
  // expected bodies follow the same rule.
  EXPECT_EQ(seen.body, "grant_type=refresh_token&refresh_token=R1+%26%3D&response_type=cloud_iam");
}

TEST_F(IAMAuthRepositoryTest, EveryGrantSendsItsForm) {
  struct Row {
    // Each lambda reduces its result to the error, so calls that return different token types fit
    // in one table.
    std::function<base::Error()> call;
    const char* body;
  };
  const Row rows[] = {
      {[&] { return repo_.AuthenticatePassword("me@example.com", "p w").error(); },
       "grant_type=password&password=p+w&response_type=cloud_iam&username=me%40example.com"},
      {[&] { return repo_.AuthenticateAPIKey("K").error(); },
       "apikey=K&grant_type=urn%3Avelto%3Aparams%3Aoauth%3Agrant-type%3Aapikey&"
       "response_type=cloud_iam"},
      {[&] { return repo_.AuthenticateSSO("P").error(); },
       "grant_type=urn%3Avelto%3Aparams%3Aoauth%3Agrant-type%3Apasscode&passcode=P&"
       "response_type=cloud_iam"},
      {[&] { return repo_.RefreshTokenToLinkAccounts("R", "acc", "zun").error(); },
       "bss_account=acc&grant_type=refresh_token&refresh_token=R&response_type=cloud_iam&"
       "zun_account=zun"},
      {[&] { return repo_.GetUAAToken("IAM").error(); },
       "access_token=IAM&grant_type=urn%3Avelto%3Aparams%3Aoauth%3Agrant-type%3Aderive&"
       "response_type=uaa&uaa_client_id=cf&uaa_client_secret="},
      {[&] { return repo_.RefreshTokenToLinkAccountsAndGetUAAToken("R", "acc", "zun").error(); },
       "grant_type=refresh_token&refresh_token=R&response_type=cloud_iam%2Cuaa&"
       "uaa_client_id=cf&uaa_client_secret="},
  };
  // One reply serves each row, including those that ask for a UAA token, because members that a
  // reply leaves out do not count as an error.
  service_.ServeAny(JsonReply(200, R"({"access_token":"A"})"));
  for (const Row& row : rows) {
    // An Error converts to true when it holds a failure, so false means that the grant succeeded.
    EXPECT_FALSE(row.call());
    EXPECT_EQ(service_.last().body, row.body);
  }
}

// One reply can carry two token pairs. The UAA token is read from uaa_token and uaa_refresh_token,
// the IAM token from access_token and refresh_token, and token_type is shared, which gives "bearer
// A" and "bearer U".
TEST_F(IAMAuthRepositoryTest, UAATokensComeFromTheirOwnMembers) {
  service_.ServeAny(JsonReply(200, R"({"access_token":"A","refresh_token":"R","uaa_token":"U",)"
                                   R"("uaa_refresh_token":"UR","token_type":"bearer"})"));
  auto uaa = repo_.GetUAAToken("IAM");
  ASSERT_TRUE(uaa.ok());
  EXPECT_EQ(uaa.value().TokenText(), "bearer U");
  EXPECT_EQ(uaa.value().RefreshToken, "UR");
  auto both = repo_.RefreshTokenToLinkAccountsAndGetUAAToken("R", "", "");
  ASSERT_TRUE(both.ok());
  EXPECT_EQ(both.value().IAM.TokenText(), "bearer A");
  EXPECT_EQ(both.value().UAA.TokenText(), "bearer U");

  // With no token_type the text is the token alone: no blank stands in front for the missing type,
  // and the blanks around the token are trimmed.
  service_.ServeAny(JsonReply(200, R"({"access_token":"  A  "})"));
  EXPECT_EQ(repo_.RefreshToken("R").value().TokenText(), "A");
}

// Reply members are matched as the service's records are: by key, else
// without regard to case, the later of two winning; null leaves a member
// empty and unknown members are ignored.
TEST_F(IAMAuthRepositoryTest, ReplyMembersMatchWithoutCaseAndNullLeavesThemEmpty) {
  // ACCESS_TOKEN first gives A, then the later access_token replaces it with B. Token_Type matches
  // despite its capitals, so the text is "bearer B".
  service_.ServeAny(JsonReply(200,
                              R"({"ACCESS_TOKEN":"A","Token_Type":"bearer","refresh_token":null,)"
                              R"("access_token":"B","expires_in":3600})"));
  auto token = repo_.RefreshToken("R");
  ASSERT_TRUE(token.ok()) << token.error().Text();
  EXPECT_EQ(token.value().TokenText(), "bearer B");
  EXPECT_EQ(token.value().RefreshToken, "");
  service_.ServeAny(
      JsonReply(400, R"({"ErrorCode":"KXNIM0407E","ERRORMESSAGE":"M","errorDetails":null})"));
  // Error replies are matched in the same loose way, and the null errorDetails counts as empty, so
  // the message falls back to M.
  EXPECT_EQ(repo_.RefreshToken("R").error().Text(), "Invalid token: M");
}

TEST_F(IAMAuthRepositoryTest, ServiceErrorsMapToFrameworkErrors) {
  struct Row {
    int status;
    const char* body;
    const char* want;
  };
  // The error code decides the kind: KXNIM0407E means an invalid token, and another code a remote
  // server error. Details win over the message when they are not empty, so M with D reports D. A
  // body without a code, or one that is not JSON, is quoted whole in the general error. A 200
  // reply still fails when its body is empty or a member has the wrong type.
  const Row rows[] = {
      {400, R"({"errorCode":"KXNIM0407E","errorMessage":"M","errorDetails":""})",
       "Invalid token: M"},
      {400, R"({"errorCode":"KXNIM0407E","errorMessage":"M","errorDetails":"D"})",
       "Invalid token: D"},
      {400, R"({"errorCode":"C","errorMessage":"M","errorDetails":"D"})",
       "Remote server error. Status code: 400, error code: C, message: D"},
      {500, "upstream failed",
       "Error response from server. Status code: 500; message: upstream failed"},
      {400, R"({"errorMessage":"no code"})",
       R"(Error response from server. Status code: 400; message: {"errorMessage":"no code"})"},
      {200, "", "empty response body"},
      {200, R"({"access_token":7})",
       "json: cannot unmarshal number into tokenResponse.access_token of type string"},
  };
  for (const Row& row : rows) {
    service_.ServeAny(JsonReply(row.status, row.body));
    auto token = repo_.RefreshToken("R");
    EXPECT_EQ(token.error().Text(), row.want) << row.body;
  }
  service_.ServeAny(JsonReply(400, R"({"errorCode":"KXNIM0407E","errorMessage":"M"})"));
  // Callers can tell errors apart by type and not just by text: As gives null when the error is of
  // another type.
  EXPECT_NE(repo_.RefreshToken("R").error().As<InvalidTokenError>(), nullptr);
  service_.ServeAny(JsonReply(403, R"({"errorCode":"C","errorMessage":"M"})"));
  const base::Error e = repo_.RefreshToken("R").error();
  ASSERT_NE(e.As<ServerError>(), nullptr);
  // The error carries the HTTP status of the reply, so 403 here shows that it is not a fixed 400.
  EXPECT_EQ(e.As<ServerError>()->StatusCode, 403);
}

// The identity client has no timeout: the transport is handed no deadline,
// so a slow service is waited for.
TEST_F(IAMAuthRepositoryTest, WaitsForASlowService) {
  // A fake transport replaces the loopback one because the deadline is handed to the transport and
  // never appears in the HTTP request. The test keeps its own shared pointer so that it can look
  // at the recorded requests afterwards.
  auto fake = std::make_shared<testing_support::FakeRoundTrip>();
  fake->On("POST", "https://iam.example/identity/token",
           testing_support::FakeRoundTrip::Reply(200, R"({"access_token":"A"})"));
  IAMAuthRepository repo =
      NewIAMAuthRepository({"https://iam.example/identity/token"}, common::rest::NewClient(fake));
  EXPECT_TRUE(repo.RefreshToken("R").ok());
  // Stops the test unless exactly one request was recorded, since the next line indexes the first.
  ASSERT_EQ(fake->requests().size(), 1u);
  EXPECT_FALSE(fake->requests()[0].deadline.has_value());
}

class UAARepositoryTest : public ::testing::Test {
 protected:
  FakeService service_;
  // Takes only the base address and adds the paths itself, whereas the IAM repository is given the
  // full token URL.
  UAARepository repo_ = NewUAARepository(
      {service_.Url("")}, common::rest::NewClient(testing_support::LoopbackTransport()));
};

TEST_F(UAARepositoryTest, SendsTheFormsAsTheCloudFoundryClient) {
  struct Row {
    std::function<base::Error()> call;
    const char* body;
  };
  // An API key travels as the password of the user "apikey", and a one-time passcode uses the
  // password grant with passcode in place of a password. The variants that connect IAM differ from
  // the plain ones by one added field, connect_to_iam_token.
  const Row rows[] = {
      {[&] { return repo_.RefreshToken("R").error(); },
       "grant_type=refresh_token&refresh_token=R&scope="},
      {[&] { return repo_.AuthenticatePassword("u", "p").error(); },
       "grant_type=password&password=p&scope=&username=u"},
      {[&] { return repo_.AuthenticatePasswordAndConnectIAM("u", "p", "I").error(); },
       "connect_to_iam_token=I&grant_type=password&password=p&scope=&username=u"},
      {[&] { return repo_.AuthenticateSSO("P").error(); }, "grant_type=password&passcode=P&scope="},
      {[&] { return repo_.AuthenticateSSOAndConnectIAM("P", "I").error(); },
       "connect_to_iam_token=I&grant_type=password&passcode=P&scope="},
      {[&] { return repo_.AuthenticateAPIKey("K").error(); },
       "grant_type=password&password=K&scope=&username=apikey"},
      {[&] { return repo_.AuthenticateWithIAMToken("I").error(); },
       "grant_type=iam_token&iam_token=I&scope="},
  };
  service_.ServeAny(
      JsonReply(200, R"({"access_token":"A","token_type":"bearer","refresh_token":"R"})"));
  for (const Row& row : rows) {
    EXPECT_FALSE(row.call());
    const ServiceRequest seen = service_.last();
    EXPECT_EQ(seen.target, "/oauth/token");
    // The client credentials are the same for each grant and, unlike those for IAM, do not come
    // from the build settings.
    EXPECT_EQ(seen.Header("Authorization"), "Basic Y2Y6");
    EXPECT_EQ(seen.body, row.body);
  }
  EXPECT_EQ(repo_.RefreshToken("R").value().TokenText(), "bearer A");
}

// The argument becomes the whole Authorization header, so the caller must include the token type.
// An empty 200 reply counts as success here, though the IAM token request treats the same reply as
// an error.
TEST_F(UAARepositoryTest, DisconnectSendsTheTokenAsItIs) {
  service_.ServeAny(JsonReply(200, ""));
  EXPECT_FALSE(repo_.DisconnectIAM("bearer T"));
  const ServiceRequest seen = service_.last();
  EXPECT_EQ(seen.target, "/oauth/token/disconnect");
  EXPECT_EQ(seen.Header("Authorization"), "bearer T");
  EXPECT_EQ(seen.Header("Content-Type"), "application/json");
  EXPECT_EQ(seen.body, "");
}

TEST_F(UAARepositoryTest, ServiceErrorsMapToFrameworkErrors) {
  // The code is matched as the service spells it, with an underscore in invalid_grant but a hyphen
  // in invalid-token. Another code gives the remote server error with its status, and a body
  // without a code is quoted as it came.
  const std::pair<const char*, const char*> rows[] = {
      {R"({"error":"invalid_grant","error_description":"D"})", "Invalid grant type: D"},
      {R"({"error":"invalid-token","error_description":"D"})", "Invalid token: D"},
      {R"({"error":"unauthorized","error_description":"D"})",
       "Remote server error. Status code: 401, error code: unauthorized, message: D"},
      {"{}", "Error response from server. Status code: 401; message: {}"},
  };
  for (const auto& [body, want] : rows) {
    service_.ServeAny(JsonReply(401, body));
    EXPECT_EQ(repo_.RefreshToken("R").error().Text(), want);
    // Disconnecting shares the error mapping with the token calls, so one expected text serves
    // both; it returns the error directly because it has no value to give.
    EXPECT_EQ(repo_.DisconnectIAM("T").Text(), want);
  }
}

}  // namespace
}  // namespace sdk::skyrel::authentication
