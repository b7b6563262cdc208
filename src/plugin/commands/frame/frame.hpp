#pragma once

// What every command handler shares: the handler record with its UI, plugin
// context and API client, built by one sequence, and the steps that handler
// methods are made of: the positional argument, the progress line, the
// operation call, the list and detail tables, the `--long` fetch, the JSON
// output and the failure report.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "base/template.hpp"
#include "client/wexor_iaas.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/commands/frame/columns.hpp"
#include "plugin/i18n/i18n.hpp"
#include "plugin/utils/formatters.hpp"
#include "plugin/utils/output.hpp"
#include "plugin/utils/service.hpp"
#include "sdk/plugin/plugin_context.hpp"
#include "sdk/skyrel/terminal/ui.hpp"

// The names that every handler group's declarations use.
namespace plugin::commands {
using cli::NumberFlag;
using cli::SwitchFlag;
using cli::TextFlag;
using i18n::MessageId;
using i18n::T;
}  // namespace plugin::commands

namespace plugin::commands::frame {

// The time limit that every handler request carries.
inline constexpr std::chrono::seconds kRequestTimeout{30};

// The switch of every command that can print its result as JSON.
inline constexpr cli::SwitchFlag kJSON{"json", i18n::MessageId("Format output in JSON")};
// The switch of a list command that fetches every item listed; each
// command has its own help text.
constexpr cli::SwitchFlag LongFlag(std::string_view help) { return {"long", help}; }

// The type of a handler's command methods: `Command List, Get;` in a
// handler record declares its methods List and Get.
using Command = base::Error(const cli::Invocation& invocation) const;

// How a progress line shows the values of its own: in the entity-name
// colour, as every progress line does but one, or as typed.
enum class Shown { kColoured, kAsTyped };

// The payload of a call's success record, or an empty one when the call
// brought none.
template <class R>
auto PayloadOf(const std::optional<R>& record) {
  using Payload = std::remove_cvref_t<decltype(record->Payload)>;
  return record ? record->Payload : Payload{};
}

// The record every handler is: its output channel, the run's plugin context
// and its own copy of the API client. Handler methods take the invocation
// and return the error that decides the exit status.
struct Handler {
  sdk::skyrel::terminal::UI* UI = nullptr;
  sdk::plugin::PluginContext* Context = nullptr;
  client::WexorIaas Client;

  // The single positional argument of a command that names one object;
  // absent when there are none or several.
  static std::optional<std::string> OneArgument(const cli::Invocation& invocation);
  static bool JSON(const cli::Invocation& invocation) { return invocation.Value(kJSON); }

  // The progress line `T(id)`, its placeholders AccountName, Username and
  // those of `values`, AccountName and Username in the entity-name colour,
  // the values as `shown` says.
  void Progress(std::string_view id, const base::TemplateValues& values = {},
                Shown shown = Shown::kColoured) const;
  // The same, left out when `--json` is given.
  void ProgressUnlessJSON(const cli::Invocation& invocation, std::string_view id,
                          const base::TemplateValues& values = {},
                          Shown shown = Shown::kColoured) const;

  // FAILED and the message on standard output; the error of exit status 1.
  base::Error Fail(std::string_view message) const;
  // Fail with a failed call's error text, or the re-login message for a 401.
  base::Error FailGot(const base::Error& error) const;
  // FailGot after the failure heading: FAILED, `T(heading)` and an empty
  // line on standard error.
  base::Error FailGotUnder(std::string_view heading, const base::Error& error) const;

  // The value as JSON indented by four blanks, <, > and & escaped.
  template <class V>
  base::Error WriteJSON(const V& value) const {
    return utils::WriteJSON(value, *UI);
  }

  // A table under `headings` with one row per item, in order.
  void PrintList(std::vector<std::string> headings,
                 std::vector<std::vector<std::string>> rows) const;
  // A table under two empty headings with one label and value per row.
  void PrintDetail(const std::vector<DetailRow>& rows) const;

  // The list table of `records` (a list of optional records) under
  // `columns`, a record that is absent shown as an empty one. Its cells are
  // made as they are printed, never held.
  template <class Records, class T = typename Records::value_type::value_type>
  void PrintTable(const std::vector<Column<std::type_identity_t<T>>>& columns,
                  const Records& records) const {
    static const T empty{};
    std::unique_ptr<sdk::skyrel::terminal::Table> table = UI->Table(ListHeadings(columns));
    table->PrintRows(records.size(), [&](size_t i, std::vector<std::string>& cells) {
      const auto& record = records[i];
      ListCells(columns, record ? *record : empty, cells);
    });
  }
  // The detail view of `record` under `columns`.
  template <class T>
  void PrintDetail(const std::vector<Column<T>>& columns, const T& record) const {
    PrintDetail(DetailRows(columns, record));
  }

  // Calls one operation of `group` with `params` completed as every handler
  // request is: the 30-second time limit, the cloud instance id of the
  // targeted service instance or the tenant of the current account, and a
  // request authoriser made for this request alone.
  template <class Group, class Method, class Params>
  auto Call(const std::shared_ptr<Group>& group, Method method, Params params) const {
    params.SetTimeout(kRequestTimeout);
    if constexpr (requires { params.CloudInstanceID; }) {
      params.CloudInstanceID = utils::GetInstanceID(*Context);
    }
    if constexpr (requires { params.TenantID; }) params.TenantID = utils::GetTenant(*Context);
    const client::AuthorizerFunc authorizer = utils::BearerTokenAndCRN(*Context);
    return ((*group).*method)(&params, &authorizer);
  }

  // Calls an operation that the service answers without credentials: the
  // 30-second time limit alone, no request authoriser, so the request
  // carries neither the token nor the service instance's CRN.
  template <class Group, class Method, class Params>
  auto CallWithoutAuthorizer(const std::shared_ptr<Group>& group, Method method,
                             Params params) const {
    params.SetTimeout(kRequestTimeout);
    return ((*group).*method)(&params);
  }

  // The `--long` fetch: `fetch` for each identifier in turn; one whose call
  // fails or brings no record is skipped after the warning `T(warning)`
  // with the identifier in the entity-name colour as `key`. An absent
  // identifier is skipped the same way, shown as "-". The warnings go to
  // standard error with `--json`, which leaves standard output to the JSON
  // alone. The payloads fetched, in list order.
  template <class Fetch>
  auto FetchEach(const cli::Invocation& invocation,
                 const std::vector<std::optional<std::string>>& ids, std::string_view warning,
                 std::string_view key, Fetch fetch) const {
    using Reply = typename std::remove_cvref_t<decltype(fetch(std::string()).value())>::value_type;
    std::vector<std::remove_cvref_t<decltype(std::declval<Reply>().Payload)>> fetched;
    for (const std::optional<std::string>& id : ids) {
      if (id) {
        auto got = fetch(*id);
        if (got.ok() && got.value()) {
          fetched.push_back(std::move(got.value()->Payload));
          continue;
        }
      }
      Warn(invocation, warning, key, utils::PAtoA(id));
    }
    return fetched;
  }

  // The `--long` fetch that stops at the first item it cannot fetch: the
  // payloads in list order, or the error of the first call that failed. An
  // absent identifier fails with `without_id`, as asking for it would name
  // nothing in the path; a call that brings no record gives an absent one.
  template <class Fetch>
  auto FetchAll(const std::vector<std::optional<std::string>>& ids, std::string_view without_id,
                Fetch fetch) const {
    using Reply = typename std::remove_cvref_t<decltype(fetch(std::string()).value())>::value_type;
    using Payload = std::remove_cvref_t<decltype(std::declval<Reply>().Payload)>;
    std::vector<Payload> fetched;
    for (const std::optional<std::string>& id : ids) {
      if (!id) return base::Result<std::vector<Payload>>(base::Error::New(std::string(without_id)));
      auto got = fetch(*id);
      if (!got.ok()) return base::Result<std::vector<Payload>>(got.error());
      fetched.push_back(got.value() ? std::move(got.value()->Payload) : Payload{});
    }
    return base::Result<std::vector<Payload>>(std::move(fetched));
  }

 private:
  void Warn(const cli::Invocation& invocation, std::string_view id, std::string_view key,
            const std::string& value) const;
};

// Builds a handler record of type `H` for one run, by the one sequence.
template <class H>
H NewHandler(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context) {
  H handler;
  handler.UI = &ui;
  handler.Context = &context;
  handler.Client = utils::NewServiceClient(context);
  return handler;
}

}  // namespace plugin::commands::frame
