/*
 * Carries out the SSH key commands: list, show, create, update and delete. KeyColumns gives them
 * one table layout, used for a whole list as well as for a single key, and KeyBody builds the
 * request for both creating and updating. Get and Delete are declarations run by the frame's
 * steps, while List, Create and Set make their calls here and then print either JSON or the table.
 * Create and Set check the argument and flags before they send anything.
 */
#include "plugin/commands/compute/keys.hpp"

#include "client/w_cloud_tenants_ssh_keys/w_cloud_tenants_ssh_keys_client.hpp"
#include "plugin/commands/frame/steps.hpp"
#include "sdk/skyrel/terminal/color.hpp"

namespace plugin::commands::compute {
namespace {

namespace keys = client::w_cloud_tenants_ssh_keys;
using KeysClient = keys::Client;
using frame::PayloadOf;
using sdk::skyrel::terminal::EntityNameColor;
using utils::PAtoA;

// For an update the name given here is the new one; the old name travels as a request parameter
// instead.
models::SSHKey KeyBody(const std::string& name, const std::string& key) {
  models::SSHKey body;
  body.Name = name;
  body.SSHKey = key;
  return body;
}

// The key table's columns: the list, the key shown and the key stored.
std::vector<frame::Column<models::SSHKey>> KeyColumns() {
  using frame::Field;
  return {{MessageId("Name"), Field(&models::SSHKey::Name, PAtoA)},
          {MessageId("Key"), Field(&models::SSHKey::SSHKey, PAtoA)}};
}

}  // namespace

// Takes a list even for one key, so Create and Set wrap theirs in braces to get a table of one
// row.
void Keys::printKeys(const models::RecordList<models::SSHKey>& keys) const {
  PrintTable(KeyColumns(), keys);
}

// Fetches the keys and prints them without copying the list. An absent list gives a table without
// rows.
base::Error Keys::List(const cli::Invocation& invocation) const {
  ProgressUnlessJSON(invocation, MessageId("Listing keys under account {{.AccountName}} as user "
                                           "{{.Username}}..."));
  const auto listed = Call(Client.WCloudTenantsSSHKeys, &KeysClient::WcloudTenantsSshkeysGetall,
                           keys::WcloudTenantsSshkeysGetallParams{});
  if (!listed.ok()) return FailGotUnder(MessageId("Failed to list SSH keys."), listed.error());
  // The list stays where the reply holds it: a listing may be large.
  static const models::Optional<models::RecordList<models::SSHKey>> none;
  // Reply and payload may each be missing, and both cases lead to `none`. As a static object of
  // the same type as SSHKeys, it lets the expression yield a reference; a temporary in its place
  // would make the other branch a copy. The reference points into `listed`, which must outlive it.
  const auto& list =
      listed.value() && listed.value()->Payload ? listed.value()->Payload->SSHKeys : none;
  // The list itself, not the reply that holds it.
  if (JSON(invocation)) return WriteJSON(list);
  // Static for the same reason: the choice below then yields a reference in both cases.
  static const models::RecordList<models::SSHKey> no_keys;
  printKeys(list ? *list : no_keys);
  return {};
}

// Uses the table layout, so a single key looks like a row of the list and not like a detail view.
base::Error Keys::Get(const cli::Invocation& invocation) const {
  return frame::RunShow(*this, invocation, &KeysClient::WcloudTenantsSshkeysGet,
                        {
                            .required = MessageId("Key name is required"),
                            .progress = {MessageId("Getting key {{.Name}} under account "
                                                   "{{.AccountName}} as user {{.Username}}..."),
                                         "Name"},
                            .failure = MessageId("Failed to get SSH key."),
                            .group = &client::WexorIaas::WCloudTenantsSSHKeys,
                            .id = &keys::WcloudTenantsSshkeysGetParams::SshkeyName,
                            .columns = KeyColumns(),
                            .layout = frame::Layout::kTable,
                        });
}

// Stores a key under the name given. A key that is already there is no failure: it is shown with a
// message of its own.
base::Error Keys::Create(const cli::Invocation& invocation) const {
  const std::optional<std::string> name = OneArgument(invocation);
  if (!name) return Fail(T("Key name is required"));
  const std::string key = invocation.Value(kKey);
  if (key.empty()) return Fail(T("Key is required."));
  ProgressUnlessJSON(invocation,
                     MessageId("Creating key {{.Name}} under account {{.AccountName}} as user "
                               "{{.Username}}..."),
                     {{"Name", *name}});
  const auto created = Call(Client.WCloudTenantsSSHKeys, &KeysClient::WcloudTenantsSshkeysPost,
                            keys::WcloudTenantsSshkeysPostParams{}.WithBody(KeyBody(*name, key)));
  // Goes first, because the branches below tell apart just the successful records.
  if (created.error) return FailGotUnder(MessageId("Failed to create SSH key."), created.error);

  // Points to the payload inside `created`, which must stay alive until the key is printed. The
  // payload itself may be empty, so a set pointer does not yet mean there is a key.
  const std::optional<models::SSHKey>* stored = nullptr;
  std::string_view message;
  if (created.OK) {
    stored = &created.OK->Payload;
    message = MessageId("Key {{.Name}} already exists.");
  } else if (created.Created) {
    stored = &created.Created->Payload;
    message = MessageId("Key {{.Name}} created.");
  } else {
    // Neither record came back, so `stored` is still null and must not be read.
    return Fail(T("Key creation failure, no key returned"));
  }
  // Returns before the message, so that JSON output holds nothing but the key.
  if (JSON(invocation)) return WriteJSON(*stored);
  UI->Say(T(message, {{"Name", EntityNameColor(*name)}}));
  printKeys({*stored});
  return {};
}

// Replaces the name and the value in one request, so both flags are required. To change the value
// alone, pass the current name again as the new one.
base::Error Keys::Set(const cli::Invocation& invocation) const {
  const std::optional<std::string> name = OneArgument(invocation);
  if (!name) return Fail(T("Key name is required"));
  const std::string new_name = invocation.Value(kNewName);
  if (new_name.empty()) return Fail(T("New key name is required"));
  const std::string new_key = invocation.Value(kNewKey);
  if (new_key.empty()) return Fail(T("New key value is required"));
  ProgressUnlessJSON(invocation,
                     MessageId("Updating key {{.Name}} under account {{.AccountName}} as user "
                               "{{.Username}}..."),
                     {{"Name", *name}});
  // The old name picks the key to change and the body says what it becomes. For a key "a" renamed
  // to "b", the parameter is "a" and the body's name is "b".
  const auto updated = Call(Client.WCloudTenantsSSHKeys, &KeysClient::WcloudTenantsSshkeysPut,
                            keys::WcloudTenantsSshkeysPutParams{}.WithSshkeyName(*name).WithBody(
                                KeyBody(new_name, new_key)));
  if (!updated.ok()) return FailGot(updated.error());
  const std::optional<models::SSHKey> key = PayloadOf(updated.value());
  if (JSON(invocation)) return WriteJSON(key);
  // Shows both names as typed; the table below shows what the service returned.
  UI->Say(T("Key {{.Name}} updated as {{.NewKeyName}}.",
            {{"Name", EntityNameColor(*name)}, {"NewKeyName", EntityNameColor(new_name)}}));
  printKeys({key});
  return {};
}

// Leaves the steps to the frame. The key "Name" must match the placeholder in both the progress
// and the final text.
base::Error Keys::Delete(const cli::Invocation& invocation) const {
  return frame::RunDelete(
      *this, invocation, &KeysClient::WcloudTenantsSshkeysDelete,
      {
          .required = MessageId("Key name is required. See the help text for details."),
          .progress = {MessageId("Deleting key {{.Name}} under account {{.AccountName}} as user "
                                 "{{.Username}}..."),
                       "Name"},
          .group = &client::WexorIaas::WCloudTenantsSSHKeys,
          .id = &keys::WcloudTenantsSshkeysDeleteParams::SshkeyName,
          .missing = MessageId("Key deletion failure, unknown error"),
          .done = {MessageId("Key {{.Name}} is deleted."), "Name"},
      });
}

}  // namespace plugin::commands::compute
