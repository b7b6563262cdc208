#include "sdk/skyrel/terminal/table.hpp"

#include <algorithm>
#include <cstring>

#include "platform/width.hpp"
#include "sdk/skyrel/terminal/color.hpp"

namespace sdk::skyrel::terminal {
namespace {

// Lines are handed to the writer in blocks of about this size: a listing of
// many rows is not one write per line, nor one text the size of the table.
constexpr size_t kBlockSize = 64 * 1024;
// Cell texts are kept in blocks of this size, small enough to come from the
// memory that the records a table is filled from give back; a text of more
// than a quarter of it gets a block of its own.
constexpr size_t kStoreBlockSize = 64 * 1024;
// The rows that PrintRows files before it makes the rest twice: those of
// a short listing, whose cells it then makes once.
constexpr size_t kKeptBytes = 64 * 1024;

int VisibleWidth(std::string_view text, bool east_asian) {
  if (text.find('\x1b') == std::string_view::npos) return platform::DisplayWidth(text, east_asian);
  return platform::DisplayWidth(Decolorize(text), east_asian);
}

// The line of `text` that starts at `*at`, moving `*at` past its line feed;
// past the last line `*at` is beyond the text and the line empty.
std::string_view NextLine(std::string_view text, size_t* at) {
  if (*at > text.size()) return {};
  const size_t start = *at;
  const void* feed =
      start < text.size() ? std::memchr(text.data() + start, '\n', text.size() - start) : nullptr;
  const size_t end =
      feed ? static_cast<size_t>(static_cast<const char*>(feed) - text.data()) : text.size();
  *at = end + 1;
  return text.substr(start, end - start);
}

}  // namespace

PrintableTable::PrintableTable(platform::OutputStream& writer, std::vector<std::string> headers,
                               bool east_asian_width)
    : writer_(writer),
      east_asian_(east_asian_width),
      headers_(std::move(headers)),
      max_sizes_(headers_.size(), 0) {
  header_widths_.reserve(headers_.size());
  for (const std::string& heading : headers_) {
    header_widths_.push_back(VisibleWidth(heading, east_asian_));
  }
}

std::string_view PrintableTable::Stored(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > kStoreBlockSize / 4) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
    std::memcpy(blocks_.back().get(), text.data(), text.size());
    return {blocks_.back().get(), text.size()};
  }
  if (left_ < text.size()) {
    // The block in use stays where it is, its rest unused.
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(kStoreBlockSize));
    free_ = blocks_.back().get();
    left_ = kStoreBlockSize;
  }
  std::memcpy(free_, text.data(), text.size());
  const std::string_view stored(free_, text.size());
  free_ += text.size();
  left_ -= text.size();
  return stored;
}

bool PrintableTable::Measure(std::vector<std::string>& texts, std::vector<Cell>& cells) const {
  // Cells hold what the service sent: a terminal shows its controls.
  const bool terminal = writer_.IsTerminal();
  bool multiline = false;
  cells.clear();
  for (std::string& text : texts) {
    if (terminal) text = ShowControls(text);
    int width = 0;
    if (text.find('\n') == std::string_view::npos) {
      width = VisibleWidth(text, east_asian_);
    } else {
      multiline = true;
      for (size_t at = 0; at <= text.size();) {
        const std::string_view line = NextLine(text, &at);
        if (!line.empty()) width = std::max(width, VisibleWidth(line, east_asian_));
      }
    }
    cells.push_back({text.data(), text.size(), width});
  }
  return multiline;
}

void PrintableTable::Add(std::vector<std::string> cells) {
  if (cells.empty()) return;
  std::vector<Cell> measured;
  const bool multiline = Measure(cells, measured);
  File(measured, multiline);
}

void PrintableTable::File(const std::vector<Cell>& cells, bool multiline) {
  for (const Cell& cell : cells) {
    const std::string_view text = Stored({cell.text, cell.size});
    cells_.push_back({text.data(), text.size(), cell.width});
    kept_ += text.size() + sizeof(Cell);
  }
  rows_.push_back({static_cast<uint32_t>(cells.size()), multiline});
}

template <class Cells>
void PrintableTable::Widen(Cells cells, size_t count) {
  for (size_t i = 0; i < count && i < max_sizes_.size(); ++i) {
    max_sizes_[i] = std::max(max_sizes_[i], cells[i].width);
  }
}

void PrintableTable::AppendCell(std::string& out, size_t i, std::string_view text, int width,
                                bool heading) const {
  if (heading || i == 0) {
    const std::string coloured = heading ? HeaderColor(text) : TableContentHeaderColor(text);
    if (coloured != text) width = VisibleWidth(coloured, east_asian_);
    out += coloured;
  } else {
    out += text;
  }
  if (i + 1 < headers_.size()) {
    const int fill = max_sizes_[i] - width;
    if (fill > 0) out.append(static_cast<size_t>(fill), ' ');
  }
  out += "   ";
}

template <class Cells>
void PrintableTable::AppendRow(std::string& out, Cells cells, uint32_t count, bool multiline) {
  if (multiline) return AppendLines(out, cells, count);
  for (uint32_t i = 0; i < count; ++i) {
    AppendCell(out, i, {cells[i].text, cells[i].size}, cells[i].width, /*heading=*/false);
  }
  out += '\n';
  Flush(out, /*whole=*/false);
}

// Each printed line of a row whose cells hold line feeds: the next line of
// every cell, or an empty text once a cell has none left. An empty line of
// a cell prints the same at every line, so it is made once.
template <class Cells>
void PrintableTable::AppendLines(std::string& out, Cells cells, uint32_t count) {
  std::vector<size_t> at(count, 0);
  std::vector<std::string> empty(count);
  for (uint32_t i = 0; i < count; ++i) AppendCell(empty[i], i, {}, 0, /*heading=*/false);
  for (bool more = true; more;) {
    more = false;
    for (uint32_t i = 0; i < count; ++i) {
      const Cell& cell = cells[i];
      const std::string_view line = NextLine({cell.text, cell.size}, &at[i]);
      more = more || at[i] <= cell.size;
      if (line.empty()) {
        out += empty[i];
      } else {
        AppendCell(out, i, line, VisibleWidth(line, east_asian_), /*heading=*/false);
      }
    }
    out += '\n';
    Flush(out, /*whole=*/false);
  }
}

void PrintableTable::Flush(std::string& out, bool whole) {
  if (out.empty() || (!whole && out.size() < kBlockSize)) return;
  (void)writer_.Write(out);
  out.clear();
}

void PrintableTable::Print() { PrintRows(0, nullptr); }

void PrintableTable::PrintRows(size_t count, const RowCells& cells) {
  std::vector<std::string> texts;
  std::vector<Cell> row;
  // The next of the rows given, measured; false for one without cells,
  // which is not filed.
  const auto next = [&](size_t i, bool* multiline) {
    texts.clear();
    cells(i, texts);
    if (texts.empty()) return false;
    *multiline = Measure(texts, row);
    return true;
  };

  // The first rows given are filed while they take little, so that a short
  // listing makes its cells once; the rest are made again to be printed.
  size_t filed = 0;
  bool multiline = false;
  for (size_t i = 0; i < count; ++i) {
    if (!next(i, &multiline)) {
      if (filed == i) ++filed;
    } else if (filed == i && kept_ < kKeptBytes) {
      File(row, multiline);
      ++filed;
    } else {
      Widen(row.data(), row.size());
    }
  }
  size_t first = 0;
  for (const Row& r : rows_) {
    Widen(cells_.begin() + static_cast<std::ptrdiff_t>(first), r.cells);
    first += r.cells;
  }
  for (size_t i = 0; i < header_widths_.size(); ++i) {
    max_sizes_[i] = std::max(max_sizes_[i], header_widths_[i]);
  }
  std::string block;
  block.reserve(kBlockSize + 1024);
  if (!header_printed_) {
    for (size_t i = 0; i < headers_.size(); ++i) {
      AppendCell(block, i, headers_[i], header_widths_[i], /*heading=*/true);
    }
    block += '\n';
    header_printed_ = true;
  }
  first = 0;
  for (const Row& r : rows_) {
    AppendRow(block, cells_.begin() + static_cast<std::ptrdiff_t>(first), r.cells, r.multiline);
    first += r.cells;
  }
  for (size_t i = filed; i < count; ++i) {
    if (next(i, &multiline)) {
      AppendRow(block, row.data(), static_cast<uint32_t>(row.size()), multiline);
    }
  }
  Flush(block, /*whole=*/true);
  rows_.clear();
  cells_.clear();
  blocks_.clear();
  free_ = nullptr;
  left_ = 0;
  kept_ = 0;
}

std::unique_ptr<Table> NewTable(platform::OutputStream& writer, std::vector<std::string> headers,
                                bool east_asian_width) {
  return std::make_unique<PrintableTable>(writer, std::move(headers), east_asian_width);
}

}  // namespace sdk::skyrel::terminal
