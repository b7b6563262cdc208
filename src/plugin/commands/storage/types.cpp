#include "plugin/commands/storage/types.hpp"

#include "client/storage_types/storage_types_client.hpp"
#include "plugin/commands/storage/headings.hpp"

namespace plugin::commands::storage {
namespace {

namespace st = client::storage_types;
using i18n::MessageId;

}  // namespace

Types NewTypes(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context) {
  return frame::NewHandler<Types>(ui, context);
}

base::Error Types::List(const cli::Invocation& invocation) const {
  const std::string region = Context->CurrentRegion().Name;
  ProgressUnlessJSON(invocation, MessageId("Listing storage types in region {{.RegionName}}..."),
                     {{"RegionName", region}});
  // The service lists its storage types to anyone: the request goes without
  // credentials, and this command needs no targeted service instance.
  const auto listed =
      CallWithoutAuthorizer(Client.StorageTypes, &st::Client::ServiceBrokerStoragetypesGet,
                            st::ServiceBrokerStoragetypesGetParams{});
  if (!listed.ok()) {
    return FailGotUnder(MessageId("Failed to list storage types."), listed.error);
  }
  const models::StorageTypes regions = frame::PayloadOf(listed.value);
  // The region's name as the service spells it, case and all.
  const auto found = regions.find(region);
  const std::optional<models::RegionStorageTypes> types =
      found != regions.end() ? found->second : std::nullopt;
  if (JSON(invocation)) return WriteJSON(types);

  const HeadingTexts& h = Headings();
  PrintTable({{h.Type, frame::Field(&models::StorageType::Type)},
              {h.Description, frame::Field(&models::StorageType::Description)}},
             types.value_or(models::RegionStorageTypes{}));
  return {};
}

}  // namespace plugin::commands::storage
