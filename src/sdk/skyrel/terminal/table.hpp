#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.hpp"

namespace sdk::skyrel::terminal {

// Fills `cells`, given empty, with the cells of row `row`.
using RowCells = std::function<void(size_t row, std::vector<std::string>& cells)>;

// A column-aligned listing under a line of headings.
class Table {
 public:
  virtual ~Table() = default;
  // Files one logical row. A cell holding line feeds spans several printed
  // lines; the other cells continue on them with empty texts.
  virtual void Add(std::vector<std::string> cells) = 0;
  // Writes the heading line on the first call, then the rows filed since the
  // last call, aligned to the widths seen so far.
  virtual void Print() = 0;
  // As Add of `count` rows and then Print, keeping no more of them than a
  // short listing has: `cells` gives a row once or twice (to measure it and
  // to print it), the same each time. A listing costs its records and a
  // few blocks, however many rows it has.
  virtual void PrintRows(size_t count, const RowCells& cells) = 0;
};

// Columns are as wide as their widest cell in terminal columns, colour
// sequences not counted, ambiguous-width characters two columns wide only
// under `east_asian_width`; every cell but the last is filled to its
// column's width and every cell is followed by three blanks. Headings are
// bold, the first cell of each row cyan bold, when colours are on. Cells
// beyond the headings are printed after the last column without fill. Cells
// hold what the service sent: when the writer is a terminal, they show their
// control characters (ShowControls).
//
// A filed row costs its text and a few bytes a cell, however many lines its
// cells hold: the lines of a multi-line cell are cut out as they are
// printed.
class PrintableTable : public Table {
 public:
  PrintableTable(platform::OutputStream& writer, std::vector<std::string> headers,
                 bool east_asian_width = false);
  void Add(std::vector<std::string> cells) override;
  void Print() override;
  void PrintRows(size_t count, const RowCells& cells) override;

 private:
  // A filed cell: its text in the store and the width of its widest line.
  struct Cell {
    const char* text;
    size_t size;
    int width;
  };
  struct Row {
    uint32_t cells;
    bool multiline;
  };

  std::string_view Stored(std::string_view text);
  // The cells of `texts` as they are printed, and whether one holds a line feed.
  bool Measure(std::vector<std::string>& texts, std::vector<Cell>& cells) const;
  // Files a measured row, its texts copied into the store.
  void File(const std::vector<Cell>& cells, bool multiline);
  template <class Cells>
  void Widen(Cells cells, size_t count);
  void AppendCell(std::string& out, size_t i, std::string_view text, int width, bool heading) const;
  template <class Cells>
  void AppendRow(std::string& out, Cells cells, uint32_t count, bool multiline);
  template <class Cells>
  void AppendLines(std::string& out, Cells cells, uint32_t count);
  void Flush(std::string& out, bool whole);

  platform::OutputStream& writer_;
  const bool east_asian_;
  std::vector<std::string> headers_;
  std::vector<int> header_widths_;
  bool header_printed_ = false;
  std::vector<int> max_sizes_;

  // The rows filed since the last Print: their cells in order, and the
  // cells' texts in blocks that never move.
  std::deque<Row> rows_;
  std::deque<Cell> cells_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  size_t left_ = 0;
  // The bytes of the texts and cells filed.
  size_t kept_ = 0;
};

std::unique_ptr<Table> NewTable(platform::OutputStream& writer, std::vector<std::string> headers,
                                bool east_asian_width = false);

}  // namespace sdk::skyrel::terminal
