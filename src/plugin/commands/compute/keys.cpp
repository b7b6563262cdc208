#include "plugin/commands/compute/keys.hpp"

#include "client/w_cloud_tenants_ssh_keys/w_cloud_tenants_ssh_keys_client.hpp"
#include "plugin/commands/compute/headings.hpp"
#include "sdk/skyrel/terminal/color.hpp"

namespace plugin::commands::compute {
namespace {

namespace keys = client::w_cloud_tenants_ssh_keys;
using KeysClient = keys::Client;
using frame::PayloadOf;
using i18n::MessageId;
using i18n::T;
using sdk::skyrel::terminal::EntityNameColor;
using utils::PAtoA;

models::SSHKey KeyBody(const std::string& name, const std::string& key) {
  models::SSHKey body;
  body.Name = name;
  body.SSHKey = key;
  return body;
}

}  // namespace

Keys NewKeys(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context) {
  return frame::NewHandler<Keys>(ui, context);
}

void Keys::printKeys(const models::RecordList<models::SSHKey>& keys) const {
  using frame::Field;
  PrintTable({{Headings().Name, Field(&models::SSHKey::Name, PAtoA)},
              {Headings().Key, Field(&models::SSHKey::SSHKey, PAtoA)}},
             keys);
}

base::Error Keys::List(const cli::Invocation& invocation) const {
  ProgressUnlessJSON(invocation, MessageId("Listing keys under account {{.AccountName}} as user "
                                           "{{.Username}}..."));
  const auto listed = Call(Client.WCloudTenantsSSHKeys, &KeysClient::WcloudTenantsSshkeysGetall,
                           keys::WcloudTenantsSshkeysGetallParams{});
  if (!listed.ok()) return FailGotUnder(MessageId("Failed to list SSH keys."), listed.error);
  const std::optional<models::SSHKeys> payload = PayloadOf(listed.value);
  const std::optional<models::RecordList<models::SSHKey>> list =
      payload ? payload->SSHKeys : std::nullopt;
  // The list itself, not the reply that holds it.
  if (JSON(invocation)) return WriteJSON(list);
  printKeys(list.value_or(models::RecordList<models::SSHKey>{}));
  return {};
}

base::Error Keys::Get(const cli::Invocation& invocation) const {
  const std::optional<std::string> name = OneArgument(invocation);
  if (!name) return Fail(T("Key name is required"));
  ProgressUnlessJSON(invocation,
                     MessageId("Getting key {{.Name}} under account {{.AccountName}} as user "
                               "{{.Username}}..."),
                     {{"Name", *name}});
  const auto got = Call(Client.WCloudTenantsSSHKeys, &KeysClient::WcloudTenantsSshkeysGet,
                        keys::WcloudTenantsSshkeysGetParams{}.WithSshkeyName(*name));
  if (!got.ok()) return FailGotUnder(MessageId("Failed to get SSH key."), got.error);
  const std::optional<models::SSHKey> key = PayloadOf(got.value);
  if (JSON(invocation)) return WriteJSON(key);
  printKeys({key});
  return {};
}

base::Error Keys::Create(const cli::Invocation& invocation) const {
  const std::optional<std::string> name = OneArgument(invocation);
  if (!name) return Fail(T("Key name is required"));
  const std::string key = invocation.String("key");
  if (key.empty()) return Fail(T("Key is required."));
  ProgressUnlessJSON(invocation,
                     MessageId("Creating key {{.Name}} under account {{.AccountName}} as user "
                               "{{.Username}}..."),
                     {{"Name", *name}});
  const auto created = Call(Client.WCloudTenantsSSHKeys, &KeysClient::WcloudTenantsSshkeysPost,
                            keys::WcloudTenantsSshkeysPostParams{}.WithBody(KeyBody(*name, key)));
  if (created.error) return FailGotUnder(MessageId("Failed to create SSH key."), created.error);

  const std::optional<models::SSHKey>* stored = nullptr;
  std::string_view message;
  if (created.OK) {
    stored = &created.OK->Payload;
    message = MessageId("Key {{.Name}} already exists.");
  } else if (created.Created) {
    stored = &created.Created->Payload;
    message = MessageId("Key {{.Name}} created.");
  } else {
    return Fail(T("Key creation failure, no key returned"));
  }
  if (JSON(invocation)) return WriteJSON(*stored);
  UI->Say(T(message, {{"Name", EntityNameColor(*name)}}));
  printKeys({*stored});
  return {};
}

base::Error Keys::Set(const cli::Invocation& invocation) const {
  const std::optional<std::string> name = OneArgument(invocation);
  if (!name) return Fail(T("Key name is required"));
  const std::string new_name = invocation.String("new-name");
  if (new_name.empty()) return Fail(T("New key name is required"));
  const std::string new_key = invocation.String("new-key");
  if (new_key.empty()) return Fail(T("New key value is required"));
  ProgressUnlessJSON(invocation,
                     MessageId("Updating key {{.Name}} under account {{.AccountName}} as user "
                               "{{.Username}}..."),
                     {{"Name", *name}});
  const auto updated = Call(Client.WCloudTenantsSSHKeys, &KeysClient::WcloudTenantsSshkeysPut,
                            keys::WcloudTenantsSshkeysPutParams{}.WithSshkeyName(*name).WithBody(
                                KeyBody(new_name, new_key)));
  if (!updated.ok()) return FailGot(updated.error);
  const std::optional<models::SSHKey> key = PayloadOf(updated.value);
  if (JSON(invocation)) return WriteJSON(key);
  UI->Say(T("Key {{.Name}} updated as {{.NewKeyName}}.",
            {{"Name", EntityNameColor(*name)}, {"NewKeyName", EntityNameColor(new_name)}}));
  printKeys({key});
  return {};
}

base::Error Keys::Delete(const cli::Invocation& invocation) const {
  const std::optional<std::string> name = OneArgument(invocation);
  if (!name) return Fail(T("Key name is required. See the help text for details."));
  Progress(MessageId("Deleting key {{.Name}} under account {{.AccountName}} as user "
                     "{{.Username}}..."),
           {{"Name", *name}});
  const auto deleted = Call(Client.WCloudTenantsSSHKeys, &KeysClient::WcloudTenantsSshkeysDelete,
                            keys::WcloudTenantsSshkeysDeleteParams{}.WithSshkeyName(*name));
  if (!deleted.ok()) return FailGot(deleted.error);
  if (!deleted.value) return Fail(T("Key deletion failure, unknown error"));
  UI->Ok();
  UI->Say(T("Key {{.Name}} is deleted.", {{"Name", *name}}));
  return {};
}

}  // namespace plugin::commands::compute
