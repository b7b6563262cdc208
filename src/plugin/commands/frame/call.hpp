#pragma once

// What a command row runs: a handler method bound by Bind, or a list, show
// or delete declaration run by its step (listing.hpp, steps.hpp), which
// brings the flags it reads.

#include <span>
#include <string_view>

#include "base/error.hpp"
#include "plugin/cli/flags.hpp"
#include "sdk/plugin/plugin_context.hpp"
#include "sdk/skyrel/terminal/ui.hpp"

namespace plugin::commands::frame {

struct Handler;

// One flag as the command table writes it: a flag declared for the command
// and its handler; `help` is a message id.
struct FlagRow {
  template <cli::FlagKind K>
  constexpr FlagRow(const cli::DeclaredFlag<K>& flag)  // NOLINT: a declaration is its row
      : kind(K), name(flag.name), help(flag.help) {}
  cli::FlagKind kind;
  std::string_view name;
  std::string_view help;
};

// What runs a command: it makes the command's handler for this one run and
// runs its method or its declaration's step; the error decides how the
// process ends. It has no empty value, so a row of the table cannot leave
// its handler out.
class HandlerCall {
 public:
  // Runs on a handler record made from `made`; `declaration` is the step's
  // declaration, null for a method.
  using Function = base::Error (*)(const Handler& made, const void* declaration,
                                   const cli::Invocation& invocation);
  constexpr HandlerCall(Function function, const void* declaration,
                        std::span<const FlagRow> step_flags)
      : function_(function), declaration_(declaration), step_flags_(step_flags) {}

  // The run of a command: a handler made by the one sequence of every
  // handler, for this call alone.
  base::Error operator()(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context,
                         const cli::Invocation& invocation) const;
  // The same on a handler that the caller made, for tests.
  base::Error On(const Handler& made, const cli::Invocation& invocation) const {
    return function_(made, declaration_, invocation);
  }
  // The flags that the step reads, in their order; none for a method, which
  // leaves its flags to its row.
  std::span<const FlagRow> StepFlags() const { return step_flags_; }

 private:
  Function function_;
  const void* declaration_;
  std::span<const FlagRow> step_flags_;
};

namespace internal {
template <class Method>
struct HandlerOfMethod;
template <class H>
struct HandlerOfMethod<base::Error (H::*)(const cli::Invocation&) const> {
  using type = H;
};
}  // namespace internal

// The call of the handler method `Method`, base::Error (H::*)(const
// cli::Invocation&) const, of a handler record H (a frame::Handler).
template <auto Method>
constexpr HandlerCall Bind() {
  using H = typename internal::HandlerOfMethod<decltype(Method)>::type;
  return HandlerCall(
      [](const Handler& made, const void*, const cli::Invocation& invocation) {
        const H handler{made};
        return (handler.*Method)(invocation);
      },
      nullptr, {});
}

// The call of the step `Run` on `declaration`, which lives as long as the
// program, with the flags `step_flags` that the step reads.
template <class Declaration,
          base::Error (*Run)(const Handler&, const cli::Invocation&, const Declaration&)>
constexpr HandlerCall StepCall(const Declaration& declaration,
                               std::span<const FlagRow> step_flags) {
  return HandlerCall(
      [](const Handler& made, const void* declared, const cli::Invocation& invocation) {
        return Run(made, invocation, *static_cast<const Declaration*>(declared));
      },
      &declaration, step_flags);
}

}  // namespace plugin::commands::frame
