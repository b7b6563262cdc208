/*
 * Turns date-times and optional lists into the text of table cells, with a missing list formatted
 * just as an empty one is.
 */
#include "plugin/commands/frame/columns.hpp"

#include "plugin/utils/formatters.hpp"

namespace plugin::commands::frame {

std::string DateTimeCell(const base::DateTime& time) { return time.Format(); }

std::string OptionalDateTimeCell(const std::optional<base::DateTime>& time) {
  return time ? DateTimeCell(*time) : "-";
}

std::string ListCell(const std::optional<std::vector<std::string>>& items) {
  return utils::FormatList(items.value_or(std::vector<std::string>{}));
}

}  // namespace plugin::commands::frame
