/*
 * Sends a command's progress lines, failures, tables and warnings to the user through the
 * handler's UI. UI and Context start out null, so both must be set, as NewHandler does, before
 * these methods run. The failure methods print first and return an error, which the caller has to
 * return in turn for the command to end with it.
 */
#include "plugin/commands/frame/frame.hpp"

#include "sdk/skyrel/terminal/color.hpp"

namespace plugin::commands::frame {

using sdk::skyrel::terminal::EntityNameColor;

std::optional<std::string> Handler::OneArgument(const cli::Invocation& invocation) {
  if (invocation.Args().size() != 1) return std::nullopt;
  return invocation.Args().front();
}

void Handler::Progress(std::string_view id, const base::TemplateValues& values, Shown shown) const {
  base::TemplateValues filled = {
      {"AccountName", EntityNameColor(Context->CurrentAccount().Name)},
      {"Username", EntityNameColor(Context->UserEmail())},
  };
  // The caller's values go in last and replace what is there, so a value keyed "Username"
  // overrides the signed-in user's address.
  for (const auto& [key, value] : values) {
    if (shown == Shown::kAsTyped) {
      filled.insert_or_assign(key, value);
    } else {
      filled.insert_or_assign(key, EntityNameColor(base::PlainText(value)));
    }
  }
  UI->Say(i18n::T(id, filled));
}

void Handler::ProgressUnlessJSON(const cli::Invocation& invocation, std::string_view id,
                                 const base::TemplateValues& values, Shown shown) const {
  if (!JSON(invocation)) Progress(id, values, shown);
}

base::Error Handler::Fail(std::string_view message) const {
  return utils::FailWithError(message, *UI);
}

base::Error Handler::FailGot(const base::Error& error) const {
  return utils::FailGotError(error, *UI);
}

base::Error Handler::FailGotUnder(std::string_view heading, const base::Error& error) const {
  // The heading is an argument of "%s", so a percent sign in a translation is printed as it
  // stands.
  UI->Failed("%s", {i18n::T(heading)});
  return FailGot(error);
}

void Handler::PrintList(std::vector<std::string> headings,
                        std::vector<std::vector<std::string>> rows) const {
  std::unique_ptr<sdk::skyrel::terminal::Table> table = UI->Table(std::move(headings));
  // The rows are this method's own copy, so their cells can be moved into the table.
  for (std::vector<std::string>& row : rows) table->Add(std::move(row));
  table->Print();
}

void Handler::PrintDetail(const std::vector<DetailRow>& rows) const {
  std::unique_ptr<sdk::skyrel::terminal::Table> table = UI->Table({"", ""});
  for (const auto& [label, value] : rows) table->Add({label, value});
  table->Print();
}

void Handler::Warn(const cli::Invocation& invocation, std::string_view id, std::string_view key,
                   const std::string& value) const {
  // Given as a value, not as the format: an identifier may hold a "%".
  const std::string warning = i18n::T(id, {{std::string(key), EntityNameColor(value)}});
  if (JSON(invocation)) {
    UI->WarnOnErrorOutput("%s", {warning});
  } else {
    UI->Warn("%s", {warning});
  }
}

}  // namespace plugin::commands::frame
