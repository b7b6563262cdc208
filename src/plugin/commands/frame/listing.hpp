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

// A list command, declared by data. The list reply holds a `Container`
// whose `references` name the items; each item is fetched by the get
// operation with the reference's `id` in the parameter `get_id`.
template <class Group, class ListParams, class ListReply, class Container, class Reference,
          class GetParams, class GetReply>
struct Listing {
  std::string_view progress = {};             // message id of the progress line
  base::TemplateValues progress_values = {};  // its values beside AccountName and Username
  std::string_view failure = {};              // failure heading of a failed call; empty for none

  std::shared_ptr<Group> client::WexorIaas::*group;
  Operation<Group, ListParams, ListReply> list;
  ListParams list_params = {};
  models::Boxed<models::RecordList<Reference>> Container::*references;
  models::Optional<std::string> Reference::*id;
  Operation<Group, GetParams, GetReply> get;
  std::string GetParams::*get_id;

  std::vector<Column<Reference>> short_columns;
  std::vector<Column<PayloadRecord<GetReply>>> long_columns;

  FetchPolicy policy = FetchPolicy::kSkipFailures;
  // kSkipFailures: the warning `T(warning)`, the identifier shown as
  // `warning_key`.
  std::string_view warning = {};
  std::string_view warning_key = {};
  // kStopAtFailure: the error of a listed item without its identifier.
  std::string_view without_id = {};
};

// The Listing of the list operation type `List`, the references member
// type `References` and the get operation type `Get`. Declarations name it,
// as clang before 17 does not deduce the arguments of an aggregate.
template <class List, class References, class Get>
struct ListingTypeOf;
template <class Group, class ListParams, class ListReply, class Container, class Reference,
          class GetParams, class GetReply>
struct ListingTypeOf<Operation<Group, ListParams, ListReply>,
                     models::Boxed<models::RecordList<Reference>> Container::*,
                     Operation<Group, GetParams, GetReply>> {
  using type = Listing<Group, ListParams, ListReply, Container, Reference, GetParams, GetReply>;
};
template <class List, class References, class Get>
using ListingFor = typename ListingTypeOf<List, References, Get>::type;

// The list step of `listing` for one run of its command, `--long` and
// `--json` read from the invocation.
template <class Group, class ListParams, class ListReply, class Container, class Reference,
          class GetParams, class GetReply>
base::Error RunListing(const Handler& handler, const cli::Invocation& invocation,
                       const Listing<Group, ListParams, ListReply, Container, Reference, GetParams,
                                     GetReply>& listing) {
  const auto fail = [&](const base::Error& error) {
    return listing.failure.empty() ? handler.FailGot(error)
                                   : handler.FailGotUnder(listing.failure, error);
  };
  const std::shared_ptr<Group>& group = handler.Client.*listing.group;

  handler.ProgressUnlessJSON(invocation, listing.progress, listing.progress_values);
  const auto listed = handler.Call(group, listing.list, listing.list_params);
  if (!listed.ok()) return fail(listed.error);
  // The listed references stay where the reply holds them: a listing may be
  // large.
  static const models::RecordList<Reference> none;
  const models::RecordList<Reference>* references = &none;
  if (listed.value && listed.value->Payload) {
    const auto& held = (*listed.value->Payload).*listing.references;
    if (held) references = &*held;
  }
  if (!invocation.Bool("long")) {
    if (Handler::JSON(invocation)) return handler.WriteJSON(listed.value);
    handler.PrintTable(listing.short_columns, *references);
    return {};
  }

  std::vector<std::optional<std::string>> ids;
  ids.reserve(references->size());
  for (const std::optional<Reference>& entry : *references) {
    ids.push_back(entry ? (*entry).*listing.id : std::nullopt);
  }
  const auto fetch = [&](const std::string& id) {
    GetParams params;
    params.*listing.get_id = id;
    return handler.Call(group, listing.get, std::move(params));
  };
  models::RecordList<PayloadRecord<GetReply>> fetched;
  if (listing.policy == FetchPolicy::kSkipFailures) {
    fetched = handler.FetchEach(ids, listing.warning, listing.warning_key, fetch);
  } else {
    auto all = handler.FetchAll(ids, listing.without_id, fetch);
    if (!all.ok()) return fail(all.error);
    fetched = std::move(all.value);
  }
  if (Handler::JSON(invocation)) return handler.WriteJSON(fetched);
  handler.PrintTable(listing.long_columns, fetched);
  return {};
}

}  // namespace plugin::commands::frame
