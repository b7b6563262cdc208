#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/process.hpp"

namespace sdk::skyrel::terminal {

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
};

// Columns are as wide as their widest cell in terminal columns, colour
// sequences not counted; every cell but the last is filled to its column's
// width and every cell is followed by three blanks. Headings are bold, the
// first cell of each row cyan bold, when colours are on. Cells beyond the
// headings are printed after the last column without fill.
class PrintableTable : public Table {
 public:
  PrintableTable(platform::OutputStream& writer, std::vector<std::string> headers);
  void Add(std::vector<std::string> cells) override;
  void Print() override;

 private:
  // A cell of one printed line, with its width measured once.
  struct Cell {
    std::string text;
    int width = 0;
  };
  using Line = std::vector<Cell>;

  Cell Measured(std::string text) const;
  void RaiseWidths(const Line& cells);
  void AppendLine(std::string& out, const Line& cells, bool heading) const;

  platform::OutputStream& writer_;
  const bool east_asian_;
  Line headers_;
  bool header_printed_ = false;
  std::vector<int> max_sizes_;
  std::vector<Line> lines_;
};

std::unique_ptr<Table> NewTable(platform::OutputStream& writer, std::vector<std::string> headers);

}  // namespace sdk::skyrel::terminal
