#pragma once

// The columns of a record's tables: one list per record type serves the
// list table and the detail view, each column saying where it shows and how
// a record fills its cell. Headings are message ids, translated where the
// table is printed.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/date_time.hpp"
#include "plugin/i18n/i18n.hpp"

namespace plugin::commands::frame {

// One row of a detail table: the translated label and the value.
using DetailRow = std::pair<std::string, std::string>;

// A date-time cell: RFC 3339 with three fractional digits, "Z" for UTC.
std::string DateTimeCell(const base::DateTime& time);
// The same for a date-time the service may leave out: "-" when absent.
std::string OptionalDateTimeCell(const std::optional<base::DateTime>& time);
// A list cell from an optional list: its items joined with ", ", "-" when
// absent or empty.
std::string ListCell(const std::optional<std::vector<std::string>>& items);

// How a record of type T fills one cell.
template <class T>
using Cell = std::function<std::string(const T&)>;

// Where a column shows.
enum class Where {
  kBoth,        // in the list table and in the detail view
  kListOnly,    // in the list table only
  kDetailOnly,  // in the detail view only
};

template <class T>
struct Column {
  std::string_view heading;  // message id: the list table's heading, the detail view's label
  Cell<T> cell = {};
  Where where = Where::kBoth;
  // In the detail view: the row shows only for records this holds for.
  bool (*present)(const T&) = nullptr;
  // In the detail view, in place of the cell: one row under the heading for
  // each text given, none for none.
  std::vector<std::string> (*each)(const T&) = nullptr;
};

// The cell of a text field as the record holds it, empty when the service
// sent none.
template <class T>
Cell<T> Field(std::string T::*field) {
  return [field](const T& record) { return record.*field; };
}

// The cell of a field shown through `format` (PAtoA, PFtoA, ListCell...).
template <class T, class V, class Format>
Cell<T> Field(V T::*field, Format format) {
  return [field, format](const T& record) { return std::string(format(record.*field)); };
}

// The headings of a list table, and the cells of a record's row added to
// `cells`.
template <class T>
std::vector<std::string> ListHeadings(const std::vector<Column<T>>& columns) {
  std::vector<std::string> headings;
  for (const Column<T>& c : columns) {
    if (c.where != Where::kDetailOnly) headings.push_back(i18n::T(c.heading));
  }
  return headings;
}
template <class T>
void ListCells(const std::vector<Column<T>>& columns, const T& record,
               std::vector<std::string>& cells) {
  for (const Column<T>& c : columns) {
    if (c.where != Where::kDetailOnly) cells.push_back(c.cell(record));
  }
}

// The rows of a detail view, in column order.
template <class T>
std::vector<DetailRow> DetailRows(const std::vector<Column<T>>& columns, const T& record) {
  std::vector<DetailRow> rows;
  for (const Column<T>& c : columns) {
    if (c.where == Where::kListOnly || (c.present && !c.present(record))) continue;
    if (c.each) {
      for (std::string& text : c.each(record))
        rows.push_back({i18n::T(c.heading), std::move(text)});
      continue;
    }
    rows.push_back({i18n::T(c.heading), c.cell(record)});
  }
  return rows;
}

}  // namespace plugin::commands::frame
