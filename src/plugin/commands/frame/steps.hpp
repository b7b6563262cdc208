#pragma once

// The show and delete steps that commands about one object are declared
// for. Show: the argument, the progress line, the get call, then the record
// as JSON or under its columns. Delete: the argument, the progress line even
// with `--json`, the delete call, then OK and the done message.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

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

// What a show command declares besides its get operation.
template <class Group, class Params, class Record>
struct Show {
  std::string_view required;       // message id: the argument is missing, or not alone
  ArgumentMessage progress;        // left out with --json
  Shown shown = Shown::kColoured;  // how the progress line shows the argument
  std::string_view failure = {};   // failure heading of a failed call; empty for none
  std::shared_ptr<Group> client::WexorIaas::*group;
  std::string Params::*id;  // the parameter that carries the argument
  std::vector<Column<Record>> columns;
  Layout layout = Layout::kDetail;
};

// What a delete command declares besides its delete operation.
template <class Group, class Params>
struct Delete {
  std::string_view required;      // message id: the argument is missing, or not alone
  ArgumentMessage progress;       // printed even with --json
  std::string_view failure = {};  // failure heading of a failed call; empty for none
  std::shared_ptr<Group> client::WexorIaas::*group;
  std::string Params::*id;   // the parameter that carries the argument
  std::string_view missing;  // message id: a success reply without its record
  ArgumentMessage done;      // after OK, the argument as typed
};

// The show step of the operation `get`, declared by `show`, for one run.
template <class Group, class Params, class Reply>
base::Error RunShow(const Handler& handler, const cli::Invocation& invocation,
                    Operation<Group, Params, Reply> get,
                    const std::type_identity_t<Show<Group, Params, PayloadRecord<Reply>>>& show) {
  using Record = PayloadRecord<Reply>;
  const std::optional<std::string> argument = Handler::OneArgument(invocation);
  if (!argument) return handler.Fail(i18n::T(show.required));
  handler.ProgressUnlessJSON(invocation, show.progress.id,
                             {{std::string(show.progress.key), *argument}}, show.shown);
  const auto got = CallWithArgument(handler, show.group, get, show.id, *argument);
  if (!got.ok()) return FailStep(handler, show.failure, got.error());
  const std::optional<Record> record = PayloadOf(got.value());
  if (Handler::JSON(invocation)) return handler.WriteJSON(record);
  if (show.layout == Layout::kTable) {
    handler.PrintTable(show.columns, std::vector<std::optional<Record>>{record});
  } else {
    handler.PrintDetail(show.columns, record.value_or(Record{}));
  }
  return {};
}

// The delete step of the operation `remove`, declared by `deletion`, for
// one run.
template <class Group, class Params, class Reply>
base::Error RunDelete(const Handler& handler, const cli::Invocation& invocation,
                      Operation<Group, Params, Reply> remove,
                      const std::type_identity_t<Delete<Group, Params>>& deletion) {
  const std::optional<std::string> argument = Handler::OneArgument(invocation);
  if (!argument) return handler.Fail(i18n::T(deletion.required));
  handler.Progress(deletion.progress.id, {{std::string(deletion.progress.key), *argument}});
  const auto deleted = CallWithArgument(handler, deletion.group, remove, deletion.id, *argument);
  if (!deleted.ok()) return FailStep(handler, deletion.failure, deleted.error());
  if (!deleted.value()) return handler.Fail(i18n::T(deletion.missing));
  handler.UI->Ok();
  handler.UI->Say(i18n::T(deletion.done.id, {{std::string(deletion.done.key), *argument}}));
  return {};
}

}  // namespace plugin::commands::frame
