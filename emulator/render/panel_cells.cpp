#include "render/panel_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/template_compiler.h"
#include "render/reference_checks.h"
#include "render/template_names.h"

namespace emu::render {
namespace {

// The largest grid size a layout may give, as the procedures limit their counts.
constexpr double kLargestGridSize = 2147483647;

// The first layout that draws a cell per value of its class variables.
const Statement* find_panel_layout(const Statements& statements) {
  for (const Statement& statement : statements) {
    if (statement.is("layout") && !layout_class_variables(statement).empty()) return &statement;
    if (const Statement* inner = find_panel_layout(statement.children)) return inner;
  }
  return nullptr;
}

std::optional<size_t> column_named(const Table& table, std::string_view name) {
  for (size_t c = 0; c < table.columns.size(); ++c)
    if (same_word(table.columns[c].name, name)) return c;
  return std::nullopt;
}

bool is_missing_value(const Table& table, uint64_t row, size_t column) {
  if (is_text_type(table.columns[column].type)) return table.text(row, column).empty();
  return std::isnan(table.number(row, column));
}

// A class column's values as the cells compare them: the texts as stored, or the numbers
// with every missing value one value, before all others.
struct ClassValues {
  bool text = false;
  std::vector<std::string_view> texts;
  std::span<const double> numbers;  // as stored: the rows after them hold the column's missing value
  double missing = 0;

  ClassValues(const Table& table, size_t column)
      : text(is_text_type(table.columns[column].type)), numbers(table.stored_numbers(column)) {
    if (!text) {
      if (numbers.size() < table.row_count()) missing = table.number(numbers.size(), column);
      return;
    }
    texts.reserve(table.row_count());
    for (uint64_t r = 0; r < table.row_count(); ++r) texts.push_back(table.text(r, column));
  }
  double number(uint64_t row) const { return row < numbers.size() ? numbers[row] : missing; }
  // Below 0, 0 or above 0 as row a's value is before, the same as or after row b's.
  int compare(uint64_t a, uint64_t b) const {
    if (text) return texts[a].compare(texts[b]);
    const double x = number(a), y = number(b);
    if (std::isnan(x) || std::isnan(y)) return std::isnan(x) == std::isnan(y) ? 0 : std::isnan(x) ? -1 : 1;
    return x < y ? -1 : y < x ? 1 : 0;
  }
};

// The distinct combinations of values of the columns among the rows in a cell; one when
// there is no column. The rows are taken in the order of their values, so that equal
// combinations stand together.
int64_t distinct_values(const Table& table, const std::vector<size_t>& columns,
                        const std::vector<bool>& left_out) {
  if (columns.empty()) return 1;
  std::vector<ClassValues> values;
  for (size_t column : columns) values.emplace_back(table, column);
  const auto compare = [&values](uint64_t a, uint64_t b) {
    for (const ClassValues& column : values)
      if (const int order = column.compare(a, b); order != 0) return order;
    return 0;
  };
  std::vector<uint64_t> rows;
  rows.reserve(table.row_count());
  for (uint64_t r = 0; r < table.row_count(); ++r)
    if (left_out.empty() || !left_out[r]) rows.push_back(r);
  // The panel procedure hands over its rows sorted by their cells already.
  const auto before = [&compare](uint64_t a, uint64_t b) { return compare(a, b) < 0; };
  if (!std::is_sorted(rows.begin(), rows.end(), before)) std::sort(rows.begin(), rows.end(), before);
  int64_t distinct = 0;
  for (size_t k = 0; k < rows.size(); ++k)
    if (k == 0 || compare(rows[k - 1], rows[k]) != 0) ++distinct;
  return distinct;
}

// A grid size the layout gives (COLUMNS=, ROWS=) as a whole count of at least 1.
std::optional<int64_t> grid_size(const Statement& layout, std::string_view option) {
  const Entry* entry = layout.find(option);
  if (entry == nullptr || entry->value.kind != ValueKind::Number || entry->value.is_missing())
    return std::nullopt;
  const double size = std::trunc(entry->value.number);
  if (!(size >= 1)) return std::nullopt;
  return static_cast<int64_t>(std::min(size, kLargestGridSize));
}

int64_t ceil_div(int64_t a, int64_t b) { return (a + b - 1) / b; }

}  // namespace

PanelCells panel_cells(const Template& tmpl, const Table& table) {
  PanelCells cells;
  const Statement* layout = find_panel_layout(tmpl.graph.children);
  if (layout == nullptr) return cells;
  std::vector<size_t> class_columns, row_columns, column_columns;
  for (const ClassVariable& variable : layout_class_variables(*layout)) {
    const std::optional<size_t> column = column_named(table, variable.name->text);
    if (!column) return cells;
    if (std::find(class_columns.begin(), class_columns.end(), *column) == class_columns.end())
      class_columns.push_back(*column);
    if (variable.option == "rowvar") row_columns.push_back(*column);
    if (variable.option == "columnvar") column_columns.push_back(*column);
  }
  cells.panel = true;
  const Entry* keep_missing = layout->find("includeMissingClass");
  if (keep_missing != nullptr && same_word(keep_missing->value.text, "false")) {
    const uint64_t rows = table.row_count();
    for (uint64_t r = 0; r < rows; ++r) {
      const bool out = std::any_of(class_columns.begin(), class_columns.end(),
                                   [&](size_t column) { return is_missing_value(table, r, column); });
      if (!out) continue;
      if (cells.left_out.empty()) cells.left_out.assign(rows, false);
      cells.left_out[r] = true;
      ++cells.rows_left_out;
    }
  }
  cells.pages = 1;
  const std::optional<int64_t> across = grid_size(*layout, "columns"), down = grid_size(*layout, "rows");
  if (!across || !down) return cells;
  const bool lattice = !row_columns.empty() || !column_columns.empty();
  const int64_t pages =
      lattice ? ceil_div(distinct_values(table, column_columns, cells.left_out), *across) *
                    ceil_div(distinct_values(table, row_columns, cells.left_out), *down)
              : ceil_div(distinct_values(table, class_columns, cells.left_out), *across * *down);
  cells.pages = std::max<int64_t>(pages, 1);
  return cells;
}

Table rows_in_cells(const Table& table, const PanelCells& cells) {
  Table kept;
  kept.name = table.name;
  kept.label = table.label;
  kept.by_group = table.by_group;
  for (const ColumnDescription& column : table.columns) kept.add_column(column, 0);
  for (uint64_t r = 0; r < table.row_count(); ++r) {
    if (!cells.left_out.empty() && cells.left_out[r]) continue;
    const uint64_t row = kept.append_row();
    for (size_t c = 0; c < table.columns.size(); ++c) {
      if (is_text_type(table.columns[c].type))
        kept.set_text(row, c, table.text(r, c));
      else
        kept.set_number(row, c, table.number(r, c));
    }
  }
  kept.fill_value_counts();
  return kept;
}

}  // namespace emu::render
