#include "sdk/skyrel/terminal/table.hpp"

#include <algorithm>

#include "base/strings.hpp"
#include "platform/width.hpp"
#include "sdk/skyrel/terminal/color.hpp"

namespace sdk::skyrel::terminal {
namespace {

int VisibleWidth(std::string_view text, bool east_asian) {
  return platform::DisplayWidth(Decolorize(text), east_asian);
}

}  // namespace

PrintableTable::PrintableTable(platform::OutputStream& writer, std::vector<std::string> headers)
    : writer_(writer), headers_(std::move(headers)), max_sizes_(headers_.size(), 0) {}

void PrintableTable::Add(std::vector<std::string> cells) {
  std::vector<std::vector<std::string>> lines;
  size_t height = 0;
  for (const std::string& cell : cells) {
    // Cells hold what the service sent: a terminal shows its controls.
    lines.push_back(base::Split(ShowControls(cell), "\n"));
    height = std::max(height, lines.back().size());
  }
  for (size_t k = 0; k < height; ++k) {
    std::vector<std::string> row;
    for (const std::vector<std::string>& cell_lines : lines) {
      row.push_back(k < cell_lines.size() ? cell_lines[k] : std::string());
    }
    rows_.push_back(std::move(row));
  }
}

void PrintableTable::RaiseWidths(const std::vector<std::string>& cells, bool east_asian) {
  for (size_t i = 0; i < cells.size() && i < max_sizes_.size(); ++i) {
    max_sizes_[i] = std::max(max_sizes_[i], VisibleWidth(cells[i], east_asian));
  }
}

void PrintableTable::PrintLine(const std::vector<std::string>& cells, bool heading,
                               bool east_asian) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    const std::string text = heading  ? HeaderColor(cells[i])
                             : i == 0 ? TableContentHeaderColor(cells[i])
                                      : cells[i];
    line += text;
    if (i + 1 < headers_.size()) {
      const int fill = max_sizes_[i] - VisibleWidth(text, east_asian);
      if (fill > 0) line.append(static_cast<size_t>(fill), ' ');
    }
    line += "   ";
  }
  line += '\n';
  (void)writer_.Write(line);
}

void PrintableTable::Print() {
  const bool east_asian = platform::EastAsianConsole();
  for (const std::vector<std::string>& row : rows_) RaiseWidths(row, east_asian);
  RaiseWidths(headers_, east_asian);
  if (!header_printed_) {
    PrintLine(headers_, /*heading=*/true, east_asian);
    header_printed_ = true;
  }
  for (const std::vector<std::string>& row : rows_) PrintLine(row, /*heading=*/false, east_asian);
  rows_.clear();
}

std::unique_ptr<Table> NewTable(platform::OutputStream& writer, std::vector<std::string> headers) {
  return std::make_unique<PrintableTable>(writer, std::move(headers));
}

}  // namespace sdk::skyrel::terminal
