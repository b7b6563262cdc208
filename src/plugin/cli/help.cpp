/*
 * Prints help by rendering a template to a string, aligning its tab-separated cells and writing
 * the result to a stream. Alignment splits the text into lines of cells, then works through the
 * columns recursively, keeping the widths found so far as a stack and appending finished lines to
 * one string. The cells are views into the input text, which has to outlive the alignment.
 */
#include "plugin/cli/help.hpp"

#include <vector>

#include "base/strings.hpp"

namespace plugin::cli {
namespace {

size_t CodePoints(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += base::DecodeRune(s, i).length) ++n;
  return n;
}

using Line = std::vector<std::string_view>;  // cells; all but the last ended by a tab

struct Aligner {
  const std::vector<Line>& lines;
  size_t min_width;
  size_t padding;
  std::vector<size_t> widths;  // of the columns of the block being written
  std::string out;

  void WriteLines(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      const Line& line = lines[i];
      for (size_t j = 0; j < line.size(); ++j) {
        out += line[j];
        if (j < widths.size() && j + 1 < line.size()) {
          const size_t w = CodePoints(line[j]);
          if (widths[j] > w) out.append(widths[j] - w, ' ');
        }
      }
      out += '\n';
    }
  }

  // Lines [from, to) share the columns before `widths.size()`; finds the
  // blocks of consecutive lines that have a cell ended by a tab in the next
  // column, and writes each with that column's width.
  void Format(size_t from, size_t to) {
    const size_t column = widths.size();
    for (size_t i = from; i < to; ++i) {
      if (column + 1 >= lines[i].size()) continue;
      // The lines skipped so far have no tab-ended cell in this column, so the widths already on
      // the stack cover them. They go out before the block because `out` only grows at its end.
      WriteLines(from, i);
      const size_t block = i;
      size_t width = min_width;
      for (; i < to && column + 1 < lines[i].size(); ++i) {
        // With a minimum of 1 and a padding of 2, the cells "a" and "long" give max(1, 1 + 2) = 3,
        // then max(3, 4 + 2) = 6, so "a" is followed by five blanks.
        width = std::max(width, CodePoints(lines[i][column]) + padding);
      }
      // The pushed width makes the recursion search the next column within this block alone; the
      // pop restores the widths for the lines after it.
      widths.push_back(width);
      Format(block, i);
      widths.pop_back();
      from = i;
      --i;
    }
    WriteLines(from, to);
  }
};

}  // namespace

std::string AlignColumns(std::string_view text, size_t min_width, size_t padding) {
  std::vector<std::string_view> raw = [&] {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t nl = text.find('\n'); nl != std::string_view::npos; nl = text.find('\n', start)) {
      out.push_back(text.substr(start, nl - start));
      start = nl + 1;
    }
    out.push_back(text.substr(start));
    return out;
  }();
  // The remainder is pushed even when empty, so `back()` exists. "a\n" splits into "a" and "";
  // dropping the "" avoids a second line end, since WriteLines ends each line itself.
  const bool ends_with_line_end = raw.back().empty();
  if (ends_with_line_end) raw.pop_back();

  std::vector<Line> lines;
  for (std::string_view l : raw) {
    Line cells;
    size_t start = 0;
    for (size_t tab = l.find('\t'); tab != std::string_view::npos; tab = l.find('\t', start)) {
      cells.push_back(l.substr(start, tab - start));
      start = tab + 1;
    }
    cells.push_back(l.substr(start));
    lines.push_back(std::move(cells));
  }

  Aligner aligner{lines, min_width, padding, {}, {}};
  aligner.Format(0, lines.size());
  if (!ends_with_line_end && !aligner.out.empty()) aligner.out.pop_back();
  return aligner.out;
}

void DefaultHelpPrinter(platform::OutputStream& out, platform::OutputStream& err,
                        std::string_view template_text, const TemplateValue& data) {
  base::Result<std::string> text = RenderTemplate(template_text, data);
  if (!text.ok()) {
    (void)err.Write("help template: " + text.error().Text() + "\n");
    return;
  }
  (void)out.Write(AlignColumns(text.value()));
}

std::string CommandHelpTemplate(std::string_view name_heading, std::string_view usage_heading,
                                std::string_view options_heading) {
  std::string t(name_heading);
  t += "\n{{.Name}}{{with .Aliases}}{{range .}}, {{.}}{{end}}{{end}} - {{.Description}}\n\n";
  t += usage_heading;
  // "with" drops the options heading together with the list when there are no flags.
  t += "\n{{.Usage}}\n{{with .VisibleFlags}}\n";
  t += options_heading;
  t += "\n{{range .}}   {{.}}\n{{end}}{{end}}\n";
  return t;
}

}  // namespace plugin::cli
