#include "sdk/skyrel/terminal/table.hpp"

#include <algorithm>

#include "base/strings.hpp"
#include "platform/width.hpp"
#include "sdk/skyrel/terminal/color.hpp"

namespace sdk::skyrel::terminal {
namespace {

// Lines are handed to the writer in blocks of about this size: a listing of
// many rows is not one write per line, nor one text the size of the table.
constexpr size_t kBlockSize = 64 * 1024;

int VisibleWidth(std::string_view text, bool east_asian) {
  if (text.find('\x1b') == std::string_view::npos) return platform::DisplayWidth(text, east_asian);
  return platform::DisplayWidth(Decolorize(text), east_asian);
}

}  // namespace

PrintableTable::PrintableTable(platform::OutputStream& writer, std::vector<std::string> headers)
    : writer_(writer), east_asian_(platform::EastAsianConsole()), max_sizes_(headers.size(), 0) {
  headers_.reserve(headers.size());
  for (std::string& heading : headers) headers_.push_back(Measured(std::move(heading)));
}

PrintableTable::Cell PrintableTable::Measured(std::string text) const {
  const int width = VisibleWidth(text, east_asian_);
  return {std::move(text), width};
}

void PrintableTable::Add(std::vector<std::string> cells) {
  if (cells.empty()) return;
  // Cells hold what the service sent: a terminal shows its controls.
  const bool terminal = StdoutIsTerminal();
  for (std::string& cell : cells) {
    if (terminal) cell = ShowControls(cell);
  }
  size_t height = 1;
  for (const std::string& cell : cells) {
    height = std::max(height, static_cast<size_t>(std::count(cell.begin(), cell.end(), '\n')) + 1);
  }
  if (height == 1) {
    Line line;
    line.reserve(cells.size());
    for (std::string& cell : cells) line.push_back(Measured(std::move(cell)));
    lines_.push_back(std::move(line));
    return;
  }
  std::vector<std::vector<std::string>> parts;
  parts.reserve(cells.size());
  for (const std::string& cell : cells) parts.push_back(base::Split(cell, "\n"));
  for (size_t k = 0; k < height; ++k) {
    Line line;
    line.reserve(parts.size());
    for (std::vector<std::string>& cell_lines : parts) {
      line.push_back(Measured(k < cell_lines.size() ? std::move(cell_lines[k]) : std::string()));
    }
    lines_.push_back(std::move(line));
  }
}

void PrintableTable::RaiseWidths(const Line& cells) {
  for (size_t i = 0; i < cells.size() && i < max_sizes_.size(); ++i) {
    max_sizes_[i] = std::max(max_sizes_[i], cells[i].width);
  }
}

void PrintableTable::AppendLine(std::string& out, const Line& cells, bool heading) const {
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& cell = cells[i];
    int width = cell.width;
    if (heading || i == 0) {
      const std::string text =
          heading ? HeaderColor(cell.text) : TableContentHeaderColor(cell.text);
      if (text != cell.text) width = VisibleWidth(text, east_asian_);
      out += text;
    } else {
      out += cell.text;
    }
    if (i + 1 < headers_.size()) {
      const int fill = max_sizes_[i] - width;
      if (fill > 0) out.append(static_cast<size_t>(fill), ' ');
    }
    out += "   ";
  }
  out += '\n';
}

void PrintableTable::Print() {
  for (const Line& line : lines_) RaiseWidths(line);
  RaiseWidths(headers_);
  std::string block;
  block.reserve(kBlockSize + 1024);
  if (!header_printed_) {
    AppendLine(block, headers_, /*heading=*/true);
    header_printed_ = true;
  }
  for (const Line& line : lines_) {
    AppendLine(block, line, /*heading=*/false);
    if (block.size() >= kBlockSize) {
      (void)writer_.Write(block);
      block.clear();
    }
  }
  if (!block.empty()) (void)writer_.Write(block);
  lines_.clear();
}

std::unique_ptr<Table> NewTable(platform::OutputStream& writer, std::vector<std::string> headers) {
  return std::make_unique<PrintableTable>(writer, std::move(headers));
}

}  // namespace sdk::skyrel::terminal
