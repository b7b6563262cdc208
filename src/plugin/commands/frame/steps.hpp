#pragma once

// The show and delete steps that commands about one object are declared
// for. Show: the argument, the progress line, the get call, then the record
// as JSON or under its columns. Delete: the argument, the progress line even
// with `--json`, the delete call, then OK and the done message.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "plugin/commands/frame/call.hpp"
#include "plugin/commands/frame/columns.hpp"
#include "plugin/commands/frame/frame.hpp"
#include "plugin/commands/frame/listing.hpp"

namespace plugin::commands::frame {

// A message that shows the command's argument: its id and the placeholder
// that the argument fills.
struct ArgumentMessage {
  std::string_view id;
  std::string_view key;
};

// How a show command prints its record.
enum class Layout {
  kDetail,  // the detail view
  kTable,   // a list table of one row
};

// A show command, declared by data: the get operation `get` and the rest.
// A constant: the columns are made when they are printed.
template <auto get>
struct Showing {
  using Params = typename OperationTypes<decltype(get)>::Params;
  using Record = PayloadRecord<typename OperationTypes<decltype(get)>::Reply>;

  std::string_view required;       // message id: the argument is missing, or not alone
  ArgumentMessage progress;        // left out with --json
  Shown shown = Shown::kColoured;  // how the progress line shows the argument
  std::string_view failure = {};   // failure heading of a failed call; empty for none
  std::string Params::*id;         // the parameter that carries the argument
  Columns<Record> columns;
  Layout layout = Layout::kDetail;

  // What the show step reads besides the argument.
  static constexpr std::array<FlagRow, 1> step_flags = {kJSON};
};

// A delete command, declared by data: the delete operation `remove` and
// the rest.
template <auto remove>
struct Deletion {
  using Params = typename OperationTypes<decltype(remove)>::Params;

  std::string_view required;      // message id: the argument is missing, or not alone
  ArgumentMessage progress;       // printed even with --json
  std::string_view failure = {};  // failure heading of a failed call; empty for none
  std::string Params::*id;        // the parameter that carries the argument
  std::string_view missing;       // message id: a success reply without its record
  ArgumentMessage done;           // after OK, the argument as typed
};

// The show step of `show` for one run of its command.
template <auto get>
base::Error RunShow(const Handler& handler, const cli::Invocation& invocation,
                    const Showing<get>& show) {
  using Record = typename Showing<get>::Record;
  const std::optional<std::string> argument = Handler::OneArgument(invocation);
  if (!argument) return handler.Fail(i18n::T(show.required));
  handler.ProgressUnlessJSON(invocation, show.progress.id,
                             {{std::string(show.progress.key), *argument}}, show.shown);
  const auto got = CallWithArgument(handler, get, show.id, *argument);
  if (!got.ok()) return FailStep(handler, show.failure, got.error());
  const std::optional<Record> record = PayloadOf(got.value());
  if (Handler::JSON(invocation)) return handler.WriteJSON(record);
  if (show.layout == Layout::kTable) {
    handler.PrintTable(show.columns(), std::vector<std::optional<Record>>{record});
  } else {
    handler.PrintDetail(show.columns(), record.value_or(Record{}));
  }
  return {};
}

// The delete step of `deletion` for one run of its command.
template <auto remove>
base::Error RunDelete(const Handler& handler, const cli::Invocation& invocation,
                      const Deletion<remove>& deletion) {
  const std::optional<std::string> argument = Handler::OneArgument(invocation);
  if (!argument) return handler.Fail(i18n::T(deletion.required));
  handler.Progress(deletion.progress.id, {{std::string(deletion.progress.key), *argument}});
  const auto deleted = CallWithArgument(handler, remove, deletion.id, *argument);
  if (!deleted.ok()) return FailStep(handler, deletion.failure, deleted.error());
  if (!deleted.value()) return handler.Fail(i18n::T(deletion.missing));
  handler.UI->Ok();
  handler.UI->Say(i18n::T(deletion.done.id, {{std::string(deletion.done.key), *argument}}));
  return {};
}

// What a row runs for `show`, which lives as long as the program: the show
// step, reading --json.
template <auto get>
HandlerCall Show(const Showing<get>& show) {
  return StepCall<Showing<get>, RunShow<get>>(show, Showing<get>::step_flags);
}
template <auto get>
HandlerCall Show(const Showing<get>&&) = delete;

// What a row runs for `deletion`, which lives as long as the program: the
// delete step, which reads no flag, so that its progress line shows even
// with --json.
template <auto remove>
HandlerCall Delete(const Deletion<remove>& deletion) {
  return StepCall<Deletion<remove>, RunDelete<remove>>(deletion, {});
}
template <auto remove>
HandlerCall Delete(const Deletion<remove>&&) = delete;

}  // namespace plugin::commands::frame
