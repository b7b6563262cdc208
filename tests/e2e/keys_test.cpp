// The SSH key commands run by the built program in its local mode, against
// the fake service on 127.0.0.1:8080.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/service_commands.hpp"

namespace {

using testing_support::ErrorReply;
using testing_support::Failed;
using testing_support::JsonReply;
using testing_support::ProgramResult;
using testing_support::Progress;
using KeyCommandsTest = testing_support::ServiceCommandsTest;

// The tenant is the account the host is logged in to.
constexpr char kKeys[] = "/wcloud/v1/tenants/5a1e0c2d9b/sshkeys";
// The caller supplies the leading slash and an already escaped name, since nothing is added or
// encoded here. The view is copied into a string because a char array and a string_view can't be
// joined with +.
std::string KeysAt(std::string_view rest) { return kKeys + std::string(rest); }

constexpr char kKey[] = R"({"name": "laptop", "sshKey": "ssh-rsa AAAA laptop@home",
  "creationDate": "2026-02-01T08:00:00Z"})";
// A cell in the first column is padded to the widest one plus three spaces, so "Name" gets five to
// match "laptop" (6 + 3 = 9). The last column isn't aligned; its cells just end in three spaces,
// which the exact comparison needs.
constexpr char kKeyTable[] =
    "Name     Key   \n"
    "laptop   ssh-rsa AAAA laptop@home   \n";

TEST_F(KeyCommandsTest, KeysListsNameAndKeyWithDashesForWhatIsAbsent) {
  // Three shapes of entry: complete, without sshKey, and null. The null entry still takes up a
  // row, with a dash in both columns.
  service_.Expect("GET", kKeys, JsonReply(200, R"({"sshKeys": [
      {"name": "laptop", "sshKey": "ssh-rsa AAAA laptop@home"}, {"name": "bare"}, null]})"));
  Expect(Run({"keys"}), Progress("Listing keys") +
                            "Name     Key   \n"
                            "laptop   ssh-rsa AAAA laptop@home   \n"
                            "bare     -   \n"
                            "-        -   \n");
  EXPECT_EQ(OnlyRequest().method, "GET");
}

TEST_F(KeyCommandsTest, KeysJsonIsTheListItself) {
  service_.Expect("GET", kKeys, JsonReply(200, R"({"sshKeys": [{"name": "a&b"}]})"));
  Expect(Run({"keys", "--json"}),
         "[\n    {\n        \"name\": \"a\\u0026b\",\n        \"sshKey\": null\n    }\n]\n");
  // An empty list and an absent one stay distinct: this reply prints [], while the bare {} below
  // prints null.
  service_.Expect("GET", kKeys, JsonReply(200, R"({"sshKeys": []})"));
  Expect(Run({"keys", "--json"}), "[]\n");
  service_.Expect("GET", kKeys, JsonReply(200, "{}"));
  Expect(Run({"keys", "--json"}), "null\n");
}

TEST_F(KeyCommandsTest, FailuresOfListGetAndCreateHaveAHeadingOnStandardError) {
  // Rows are filled by position, so the order of these members must match the order of the values
  // in each row.
  const struct {
    std::vector<std::string> args;
    const char* method;
    std::string target;
    std::string progress;
    const char* heading;
    // The bracketed part holds the path template with its placeholders, not the tenant or key name
    // that was really requested.
    std::string error;
  } cases[] = {
      {{"keys"},
       "GET",
       kKeys,
       Progress("Listing keys"),
       "Failed to list SSH keys.",
       "[GET /wcloud/v1/tenants/{tenant_id}/sshkeys][500] "
       "wcloudTenantsSshkeysGetallInternalServerError"
       "  &{Code:500 Description:d Error:e Message:boom}"},
      {{"key", "laptop"},
       "GET",
       KeysAt("/laptop"),
       Progress("Getting key laptop"),
       "Failed to get SSH key.",
       "[GET /wcloud/v1/tenants/{tenant_id}/sshkeys/{sshkey_name}][500] "
       "wcloudTenantsSshkeysGetInternalServerError  &{Code:500 Description:d Error:e "
       "Message:boom}"},
      {{"key-create", "laptop", "--key", "ssh-rsa X"},
       "POST",
       kKeys,
       Progress("Creating key laptop"),
       "Failed to create SSH key.",
       "[POST /wcloud/v1/tenants/{tenant_id}/sshkeys][500] "
       "wcloudTenantsSshkeysPostInternalServerError  &{Code:500 Description:d Error:e "
       "Message:boom}"},
  };
  for (const auto& c : cases) {
    // The 500 and "boom" given here come back as Code and Message in each row's error text.
    service_.Expect(c.method, c.target, ErrorReply(500, "boom"));
    // The two streams are compared separately: progress and the detailed error go to standard
    // output, the short heading to standard error, and the exit status is 1.
    Expect(Run(c.args), c.progress + Failed(c.error), Failed(c.heading), 1);
  }
}

TEST_F(KeyCommandsTest, KeyShowsTheOneKeyInTheKeyTable) {
  // The space must reach the service as %20, while the progress line keeps the name as typed. The
  // table is built from the reply, so it shows "laptop" although "my key" was asked for.
  service_.Expect("GET", KeysAt("/my%20key"), JsonReply(200, kKey));
  Expect(Run({"key", "my key"}), Progress("Getting key my key") + kKeyTable);
  EXPECT_EQ(OnlyRequest().target, KeysAt("/my%20key"));

  service_.Expect("GET", KeysAt("/laptop"), JsonReply(200, kKey));
  // The stored time 08:00:00Z is printed with milliseconds, as 08:00:00.000Z, so the date is
  // reformatted and not passed through. Unlike the list, a single key does include creationDate.
  Expect(Run({"key", "laptop", "--json"}),
         "{\n    \"creationDate\": \"2026-02-01T08:00:00.000Z\",\n    \"name\": \"laptop\",\n"
         "    \"sshKey\": \"ssh-rsa AAAA laptop@home\"\n}\n");
}

TEST_F(KeyCommandsTest, KeyCreateSendsNameAndKeyAndNamesTheReplyStatus) {
  // The reply status picks the wording: 201 gives "created" and 200 "already exists", while the
  // 202 at the end of this test is a failure.
  service_.Expect("POST", kKeys, JsonReply(201, kKey));
  Expect(Run({"key-create", "laptop", "--key", "ssh-rsa AAAA laptop@home"}),
         Progress("Creating key laptop") + "Key laptop created.\n" + kKeyTable);
  // The body ends in a real newline. It stands in a separate ordinary literal because \n inside a
  // raw string would be a backslash and an n.
  EXPECT_EQ(OnlyRequest().body, R"({"name":"laptop","sshKey":"ssh-rsa AAAA laptop@home"})"
                                "\n");

  // An existing key is shown as stored, whatever --key said.
  service_.Expect("POST", kKeys, JsonReply(200, kKey));
  Expect(Run({"key-create", "laptop", "--key", "ssh-rsa BBBB"}),
         Progress("Creating key laptop") + "Key laptop already exists.\n" + kKeyTable);

  service_.Expect("POST", kKeys, JsonReply(201, kKey));
  const ProgramResult json = Run({"key-create", "laptop", "--key", "k", "--json"});
  // rfind with position 0 can match only at the very start, so this is a prefix test. It also
  // proves that neither the progress line nor "created" precedes the JSON.
  EXPECT_EQ(json.out.rfind("{\n    \"creationDate\"", 0), 0u) << json.out;

  service_.Expect("POST", kKeys, JsonReply(202, "{}"));
  const ProgramResult odd = Run({"key-create", "laptop", "--key", "k"});
  EXPECT_EQ(odd.status, 1);
  EXPECT_THAT(odd.out, ::testing::StartsWith(Progress("Creating key laptop") + "FAILED\n"));
}

TEST_F(KeyCommandsTest, KeyUpdateReplacesNameAndKeyTogether) {
  // The path carries the old name and the body the new one, so mixing them up would fail either
  // here or in the body check below.
  service_.Expect("PUT", KeysAt("/laptop"),
                  JsonReply(200, R"({"name": "desk", "sshKey": "ssh-rsa CCCC"})"));
  Expect(Run({"key-update", "laptop", "--new-name", "desk", "--new-key", "ssh-rsa CCCC"}),
         Progress("Updating key laptop") + "Key laptop updated as desk.\n" +
             "Name   Key   \n"
             "desk   ssh-rsa CCCC   \n");
  EXPECT_EQ(OnlyRequest().body, R"({"name":"desk","sshKey":"ssh-rsa CCCC"})"
                                "\n");

  // No failure heading for an update.
  service_.Expect("PUT", KeysAt("/laptop"), ErrorReply(422, "bad key"));
  Expect(Run({"key-update", "laptop", "--new-name", "desk", "--new-key", "x"}),
         Progress("Updating key laptop") +
             Failed("[PUT /wcloud/v1/tenants/{tenant_id}/sshkeys/{sshkey_name}][422] "
                    "wcloudTenantsSshkeysPutUnprocessableEntity  &{Code:422 Description:d "
                    "Error:e Message:bad key}"),
         "", 1);
}

// Too many names give the same message as none. The messages differ in their final full stop and
// in the longer key-delete text, and are compared exactly.
TEST_F(KeyCommandsTest, ArgumentAndFlagChecksComeFirstAndSendNothing) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"key"}, "Key name is required"},
      {{"key", "a", "b"}, "Key name is required"},
      {{"key-create", "--key", "k"}, "Key name is required"},
      {{"key-create", "a"}, "Key is required."},
      {{"key-delete"}, "Key name is required. See the help text for details."},
      {{"key-update", "--new-name", "n", "--new-key", "k"}, "Key name is required"},
      {{"key-update", "a", "--new-key", "k"}, "New key name is required"},
      {{"key-update", "a", "--new-name", "n"}, "New key value is required"},
  };
  for (const auto& c : cases) Expect(Run(c.args), Failed(c.message), "", 1);
  // key-delete doesn't take --json, so this stops at flag parsing with the usage text instead of a
  // FAILED message, still with status 1.
  const ProgramResult usage = Run({"key-delete", "laptop", "--json"});
  EXPECT_EQ(usage.out.rfind("Incorrect Usage.\n\n", 0), 0u) << usage.out;
  EXPECT_EQ(usage.status, 1);
  EXPECT_TRUE(service_.requests().empty());
}

TEST_F(KeyCommandsTest, MessagesAndHeadingsInTheHostLocale) {
  session_.locale = "fr_FR";
  // The program reads its locale from the host configuration, so the changed session has to be
  // written before Run. ASSERT stops the test here, as the French texts below can't appear without
  // it.
  ASSERT_TRUE(WriteHostConfiguration(home_.config_dir(), session_));
  service_.Expect("GET", kKeys, JsonReply(200, R"({"sshKeys": [{"name": "a", "sshKey": "k"}]})"));
  Expect(Run({"keys"}),
         "Affichage de la liste des clés sous le compte Sample Account en tant qu'utilisateur "
         "user@example.com...\n"
         "Nom   Clé   \n"
         "a     k   \n");
  // The missing --new-key is noticed before any request, so no reply is prepared, and the message
  // is translated all the same.
  Expect(Run({"key-update", "a", "--new-name", "n"}),
         "ÉCHEC\nLa nouvelle valeur de clé est obligatoire\n\n", "", 1);
}

}  // namespace
