#pragma once

// The list step that list commands are declared for: the progress line, the
// list call, the short table or the whole reply as JSON; with `--long` each
// listed item fetched by its identifier, then the long table or the fetched
// records as a JSON array.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/template.hpp"
#include "models/record.hpp"
#include "plugin/commands/frame/columns.hpp"
#include "plugin/commands/frame/frame.hpp"

namespace plugin::commands::frame {

// What a `--long` listing does with an item it cannot fetch.
enum class FetchPolicy {
  kSkipFailures,   // warn, leave it out and fetch the others
  kStopAtFailure,  // fail the command under the listing's failure heading
};

// An operation of the group client `Group`: its parameter record and the
// success record it brings.
template <class Group, class Params, class Reply>
using Operation = base::Result<std::optional<Reply>> (Group::*)(const Params*,
                                                                const client::Authorizer*) const;

// The record that the success record `Reply` carries.
template <class Reply>
using PayloadRecord =
    typename std::remove_cvref_t<decltype(std::declval<Reply>().Payload)>::value_type;

// A step's failure after a failed call: under the step's failure heading
// when it declares one.
inline base::Error FailStep(const Handler& handler, std::string_view heading,
                            const base::Error& error) {
  return heading.empty() ? handler.FailGot(error) : handler.FailGotUnder(heading, error);
}

// Calls `operation` of `group` with `argument` in the parameter `id`.
template <class Group, class Params, class Reply>
auto CallWithArgument(const Handler& handler, std::shared_ptr<Group> client::WexorIaas::*group,
                      Operation<Group, Params, Reply> operation, std::string Params::*id,
                      const std::string& argument) {
  Params params;
  params.*id = argument;
  return handler.Call(handler.Client.*group, operation, std::move(params));
}

// What a list command declares besides its operations. The list reply's
// references name the items; with `--long` each item is fetched by the get
// operation with the reference's `id` in the parameter `get_id`.
template <class Group, class ListParams, class Reference, class GetParams, class Record>
struct ListingFields {
  std::string_view progress = {};             // message id of the progress line
  base::TemplateValues progress_values = {};  // its values beside AccountName and Username
  std::string_view failure = {};              // failure heading of a failed call; empty for none

  std::shared_ptr<Group> client::WexorIaas::*group;
  ListParams list_params = {};
  models::Optional<std::string> Reference::*id;
  std::string GetParams::*get_id;

  std::vector<Column<Reference>> short_columns;
  std::vector<Column<Record>> long_columns;

  FetchPolicy policy = FetchPolicy::kSkipFailures;
  // kSkipFailures: the warning `T(warning)`, the identifier shown as
  // `warning_key`.
  std::string_view warning = {};
  std::string_view warning_key = {};
  // kStopAtFailure: the error of a listed item without its identifier.
  std::string_view without_id = {};
};

// A list command, declared by data: the list operation, the member of its
// reply's `Container` that holds the references, the get operation and the
// rest.
template <class Group, class ListParams, class ListReply, class Container, class Reference,
          class GetParams, class GetReply>
struct Listing : ListingFields<Group, ListParams, Reference, GetParams, PayloadRecord<GetReply>> {
  Operation<Group, ListParams, ListReply> list;
  models::Boxed<models::RecordList<Reference>> Container::*references;
  Operation<Group, GetParams, GetReply> get;
};

// The listing of the operations `list` and `get` and the references member
// `references`, their types deduced, with the rest set by name in `fields`.
template <class Group, class ListParams, class ListReply, class Container, class Reference,
          class GetParams, class GetReply>
Listing<Group, ListParams, ListReply, Container, Reference, GetParams, GetReply> ListingOf(
    Operation<Group, ListParams, ListReply> list,
    models::Boxed<models::RecordList<Reference>> Container::*references,
    Operation<Group, GetParams, GetReply> get,
    std::type_identity_t<
        ListingFields<Group, ListParams, Reference, GetParams, PayloadRecord<GetReply>>>
        fields) {
  return {std::move(fields), list, references, get};
}

// The list step of `listing` for one run of its command, `--long` and
// `--json` read from the invocation.
template <class Group, class ListParams, class ListReply, class Container, class Reference,
          class GetParams, class GetReply>
base::Error RunListing(const Handler& handler, const cli::Invocation& invocation,
                       const Listing<Group, ListParams, ListReply, Container, Reference, GetParams,
                                     GetReply>& listing) {
  const std::shared_ptr<Group>& group = handler.Client.*listing.group;

  handler.ProgressUnlessJSON(invocation, listing.progress, listing.progress_values);
  const auto listed = handler.Call(group, listing.list, listing.list_params);
  if (!listed.ok()) return FailStep(handler, listing.failure, listed.error());
  // The listed references stay where the reply holds them: a listing may be
  // large.
  static const models::RecordList<Reference> none;
  const models::RecordList<Reference>* references = &none;
  if (listed.value() && listed.value()->Payload) {
    const auto& held = (*listed.value()->Payload).*listing.references;
    if (held) references = &*held;
  }
  if (!invocation.Value(LongFlag({}))) {
    if (Handler::JSON(invocation)) return handler.WriteJSON(listed.value());
    handler.PrintTable(listing.short_columns, *references);
    return {};
  }

  std::vector<std::optional<std::string>> ids;
  ids.reserve(references->size());
  for (const auto& entry : *references) {
    ids.push_back(entry ? (*entry).*listing.id : std::nullopt);
  }
  const auto fetch = [&](const std::string& id) {
    return CallWithArgument(handler, listing.group, listing.get, listing.get_id, id);
  };
  std::vector<std::optional<PayloadRecord<GetReply>>> fetched;
  if (listing.policy == FetchPolicy::kSkipFailures) {
    fetched = handler.FetchEach(invocation, ids, listing.warning, listing.warning_key, fetch);
  } else {
    auto all = handler.FetchAll(ids, listing.without_id, fetch);
    if (!all.ok()) return FailStep(handler, listing.failure, all.error());
    fetched = std::move(all.value());
  }
  if (Handler::JSON(invocation)) return handler.WriteJSON(fetched);
  handler.PrintTable(listing.long_columns, fetched);
  return {};
}

}  // namespace plugin::commands::frame
