#pragma once

// How the command-line application prints help: a template rendered with
// the data of a command or of the application, its tab-separated cells
// aligned into columns, written to a stream.

#include <functional>
#include <string>
#include <string_view>

#include "platform/process.hpp"
#include "plugin/cli/template.hpp"

namespace plugin::cli {

// Aligns the tab-separated cells of consecutive lines into columns: a cell
// that a tab ends is filled with blanks to the width of the widest such cell
// of its column block plus `padding`, at least `min_width`. The text after a
// line's last tab is written as it is. Widths count characters (code points).
std::string AlignColumns(std::string_view text, size_t min_width = 1, size_t padding = 2);

// Renders `template_text` with `data`, aligns the result and writes it to
// `out`. A template that does not render writes the failure on `err`
// instead.
using HelpPrinter = std::function<void(platform::OutputStream& out, platform::OutputStream& err,
                                       std::string_view template_text, const TemplateValue& data)>;
void DefaultHelpPrinter(platform::OutputStream& out, platform::OutputStream& err,
                        std::string_view template_text, const TemplateValue& data);

// The template of the help of one command, joined from its three headings
// and the fixed pieces between them. It shows the command's Name, Aliases,
// Description, Usage (the synopsis) and, when it has any, the help lines of
// its VisibleFlags.
std::string CommandHelpTemplate(std::string_view name_heading, std::string_view usage_heading,
                                std::string_view options_heading);

// The help of the application: Name, Usage, HelpName, Version, the
// Uncategorized commands and the Categories (Name, Commands) of the others,
// each command with its Names and Usage, and the help lines of the Flags.
inline constexpr std::string_view kAppHelpTemplate =
    "NAME:\n"
    "   {{.Name}} - {{.Usage}}\n"
    "\n"
    "USAGE:\n"
    "   {{.HelpName}} [global options] command [command options] [arguments...]\n"
    "\n"
    "VERSION:\n"
    "   {{.Version}}\n"
    "\n"
    "COMMANDS:\n"
    "{{range .Uncategorized}}   {{.Names}}\t{{.Usage}}\n{{end}}"
    "{{range .Categories}}\n   {{.Name}}:\n{{range .Commands}}     "
    "{{.Names}}\t{{.Usage}}\n{{end}}{{end}}"
    "\n"
    "GLOBAL OPTIONS:\n"
    "{{range .Flags}}   {{.}}\n{{end}}";

}  // namespace plugin::cli
