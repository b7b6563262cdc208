/*
 * Writes the host's configuration and the plugin's store as JSON files under a given folder, from
 * a session's fields or from ready text. WriteHostConfiguration builds both documents and hands
 * them to WriteHostConfig and WritePluginStore, which make the folders they need before writing.
 * Failures of the file system come back as false, and the first one stops the rest.
 */
#include "support/host_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/json_value.hpp"
#include "base/json_writer.hpp"
#include "support/tokens.hpp"

namespace testing_support {
namespace {

using base::json::Value;

// Makes one level only, so callers go from the outermost folder inwards. A path that already
// exists counts as success.
bool MakeFolder(const std::string& path) {
  return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// The files hold a token, so they are kept to their owner as the host keeps
// them, a file written over included.
bool WriteConfigFile(const std::string& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The mode given to open applies only to a file it creates, so an older file is narrowed here,
  // before the token is written.
  bool ok = ::fchmod(fd, 0600) == 0;
  // A write may take only part of the text, so what was taken is cut off and the rest is tried
  // again; an interrupted call is repeated.
  while (ok && !text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) text.remove_prefix(static_cast<size_t>(n));
  }
  // close comes first in the condition so that the descriptor is released even after a failed
  // write.
  return ::close(fd) == 0 && ok;
}

std::string IndentedJson(const Value& document) {
  return base::json::Write(document, {.escape_html = true, .indent = 2}).value();
}

}  // namespace

// A token given by the session is used as it stands behind "Bearer "; otherwise one is made from
// claims that carry the session's email and account.
std::string StoredToken(const HostSession& session) {
  if (!session.token.empty()) return "Bearer " + session.token;
  Value claims = Value::MakeObject();
  claims.Set("email", Value::String(session.user_email));
  claims.Set("account", Value::MakeObject({{"bss", Value::String(session.account_guid)}}));
  claims.Set("exp", Value::Integer(4102444800));  // 2100-01-01
  return MakeToken(base::json::Write(claims).value());
}

std::string HostConfigText(const HostSession& session) {
  Value host = Value::MakeObject();
  host.Set("APIEndpoint", Value::String(session.api_endpoint));
  host.Set("CloudType", Value::String(session.cloud_type));
  host.Set("Region", Value::String(session.region));
  host.Set("IAMToken", Value::String(StoredToken(session)));
  host.Set("IAMRefreshToken", Value::String("sample-refresh-token"));
  host.Set("Account", Value::MakeObject({{"GUID", Value::String(session.account_guid)},
                                         {"Name", Value::String(session.account_name)},
                                         {"Owner", Value::String("")}}));
  host.Set("Locale", Value::String(session.locale));
  host.Set("SDKVersion", Value::String("0.2.0"));
  return IndentedJson(host);
}

bool WriteHostConfiguration(const std::string& config_dir, const HostSession& session) {
  if (!WriteHostConfig(config_dir, HostConfigText(session))) return false;
  // Without a service CRN the plugin's store is not written, and one left from an earlier call
  // stays as it is.
  if (session.service_crn.empty()) return true;
  Value store = Value::MakeObject({{"ServiceCRN", Value::String(session.service_crn)}});
  return WritePluginStore(config_dir, IndentedJson(store));
}

bool WriteHostConfig(const std::string& config_dir, std::string_view json) {
  return MakeFolder(config_dir) && WriteConfigFile(config_dir + "/config.json", json);
}

bool WritePluginStore(const std::string& config_dir, std::string_view json) {
  const std::string plugin_dir = config_dir + "/plugins/wexor-iaas";
  return MakeFolder(config_dir) && MakeFolder(config_dir + "/plugins") && MakeFolder(plugin_dir) &&
         WriteConfigFile(plugin_dir + "/config.json", json);
}

}  // namespace testing_support
