#include "plugin/commands/storage/types.hpp"

#include "client/storage_types/storage_types_client.hpp"

namespace plugin::commands::storage {
namespace {

namespace st = client::storage_types;

}  // namespace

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
    return FailGotUnder(MessageId("Failed to list storage types."), listed.error());
  }
  const models::StorageTypes regions = frame::PayloadOf(listed.value());
  // The region's name as the service spells it, case and all.
  const auto found = regions.find(region);
  const std::optional<models::RegionStorageTypes> types =
      found != regions.end() ? found->second : std::nullopt;
  if (JSON(invocation)) return WriteJSON(types);

  PrintTable({{MessageId("Type"), frame::Field(&models::StorageType::Type)},
              {MessageId("Description"), frame::Field(&models::StorageType::Description)}},
             types.value_or(models::RegionStorageTypes{}));
  return {};
}

}  // namespace plugin::commands::storage
