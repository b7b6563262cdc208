#pragma once

// The list step that list commands are declared for: the progress line, the
// list call, the short table or the whole reply as JSON; with `--long` each
// listed item fetched by its identifier, then the long table or the fetched
// records as a JSON array.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/template.hpp"
#include "models/record.hpp"
#include "plugin/commands/frame/call.hpp"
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

// The group client, parameter record and success record of an operation.
template <class Method>
struct OperationTypes;
template <class G, class P, class R>
struct OperationTypes<Operation<G, P, R>> {
  using Group = G;
  using Params = P;
  using Reply = R;
};

// The record that the success record `Reply` carries.
template <class Reply>
using PayloadRecord =
    typename std::remove_cvref_t<decltype(std::declval<Reply>().Payload)>::value_type;

// The reference type of a reply member that holds a list of references.
template <class Member>
struct ReferenceOf;
template <class Container, class Reference>
struct ReferenceOf<models::Boxed<models::RecordList<Reference>> Container::*> {
  using type = Reference;
};

// A step's failure after a failed call: under the step's failure heading
// when it declares one.
inline base::Error FailStep(const Handler& handler, std::string_view heading,
                            const base::Error& error) {
  return heading.empty() ? handler.FailGot(error) : handler.FailGotUnder(heading, error);
}

// Calls `operation` with `argument` in the parameter `id`, on the group
// client of the operation's class.
template <class Group, class Params, class Reply>
auto CallWithArgument(const Handler& handler, Operation<Group, Params, Reply> operation,
                      std::string Params::*id, const std::string& argument) {
  Params params;
  params.*id = argument;
  return handler.Call(handler.Client.*Group::kField, operation, std::move(params));
}

// A list command, declared by data: the list operation `list`, the member
// `references` of its reply's payload that holds the items' references, and
// the get operation `get`, which with `--long` fetches each item with the
// reference's `id` in the parameter `get_id`. A constant: the columns are
// made when they are printed.
template <auto list, auto references, auto get>
struct Listing {
  using ListParams = typename OperationTypes<decltype(list)>::Params;
  using Reference = typename ReferenceOf<decltype(references)>::type;
  using GetParams = typename OperationTypes<decltype(get)>::Params;
  using Record = PayloadRecord<typename OperationTypes<decltype(get)>::Reply>;

  std::string_view progress = {};  // message id of the progress line
  std::string_view failure = {};   // failure heading of a failed call; empty for none
  std::string_view long_help;      // message id: the help of this command's --long

  // A listing of one object's items: the list parameter that the command's
  // one argument fills (none for a listing of the cloud instance's), the
  // message id for an argument missing or not alone, and the progress line's
  // placeholder that shows the argument.
  std::string ListParams::*argument = nullptr;
  std::string_view required = {};
  std::string_view argument_key = {};

  models::Optional<std::string> Reference::*id;
  std::string GetParams::*get_id;

  Columns<Reference> short_columns;
  Columns<Record> long_columns;

  FetchPolicy policy = FetchPolicy::kSkipFailures;
  // kSkipFailures: the warning `T(warning)`, the identifier shown as
  // `warning_key`.
  std::string_view warning = {};
  std::string_view warning_key = {};
  // kStopAtFailure: the error of a listed item without its identifier.
  std::string_view without_id = {};

  // What the list step reads besides the arguments; never set by hand.
  std::array<FlagRow, 2> step_flags = {LongFlag(long_help), kJSON};
};

// The list step of `listing` for one run of its command, `--long` and
// `--json` read from the invocation.
template <auto list, auto references, auto get>
base::Error RunListing(const Handler& handler, const cli::Invocation& invocation,
                       const Listing<list, references, get>& listing) {
  using Group = typename OperationTypes<decltype(list)>::Group;
  using Reference = typename Listing<list, references, get>::Reference;
  using Record = typename Listing<list, references, get>::Record;

  typename Listing<list, references, get>::ListParams params;
  base::TemplateValues values;
  if (listing.argument) {
    const std::optional<std::string> argument = Handler::OneArgument(invocation);
    if (!argument) return handler.Fail(i18n::T(listing.required));
    params.*listing.argument = *argument;
    values.emplace(listing.argument_key, *argument);
  }
  handler.ProgressUnlessJSON(invocation, listing.progress, values);
  const auto listed = handler.Call(handler.Client.*Group::kField, list, std::move(params));
  if (!listed.ok()) return FailStep(handler, listing.failure, listed.error());
  // The listed references stay where the reply holds them: a listing may be
  // large.
  static const models::RecordList<Reference> none;
  const models::RecordList<Reference>* listed_references = &none;
  if (listed.value() && listed.value()->Payload) {
    const auto& held = (*listed.value()->Payload).*references;
    if (held) listed_references = &*held;
  }
  if (!invocation.Value(LongFlag(listing.long_help))) {
    if (Handler::JSON(invocation)) return handler.WriteJSON(listed.value());
    handler.PrintTable(listing.short_columns(), *listed_references);
    return {};
  }

  std::vector<std::optional<std::string>> ids;
  ids.reserve(listed_references->size());
  for (const auto& entry : *listed_references) {
    ids.push_back(entry ? (*entry).*listing.id : std::nullopt);
  }
  const auto fetch = [&](const std::string& id) {
    return CallWithArgument(handler, get, listing.get_id, id);
  };
  std::vector<std::optional<Record>> fetched;
  if (listing.policy == FetchPolicy::kSkipFailures) {
    fetched = handler.FetchEach(invocation, ids, listing.warning, listing.warning_key, fetch);
  } else {
    auto all = handler.FetchAll(ids, listing.without_id, fetch);
    if (!all.ok()) return FailStep(handler, listing.failure, all.error());
    fetched = std::move(all.value());
  }
  if (Handler::JSON(invocation)) return handler.WriteJSON(fetched);
  handler.PrintTable(listing.long_columns(), fetched);
  return {};
}

// What a row runs for `listing`, which lives as long as the program: the
// list step, reading --long and --json.
template <auto list, auto references, auto get>
HandlerCall List(const Listing<list, references, get>& listing) {
  return StepCall<Listing<list, references, get>, RunListing<list, references, get>>(
      listing, listing.step_flags);
}
template <auto list, auto references, auto get>
HandlerCall List(const Listing<list, references, get>&&) = delete;

}  // namespace plugin::commands::frame
