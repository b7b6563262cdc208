/*
 * Runs a command by building a new handler from the UI and context, then passing it to the stored
 * function with its declaration.
 */
#include "plugin/commands/frame/call.hpp"

#include "plugin/commands/frame/frame.hpp"

namespace plugin::commands::frame {

base::Error HandlerCall::operator()(sdk::skyrel::terminal::UI& ui,
                                    sdk::plugin::PluginContext& context,
                                    const cli::Invocation& invocation) const {
  return function_(NewHandler<Handler>(ui, context), declaration_, invocation);
}

}  // namespace plugin::commands::frame
