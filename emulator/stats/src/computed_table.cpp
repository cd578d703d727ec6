/*
 * Answers questions about a computed table whose columns may differ in length, and builds the
 * names its columns are found by.
 */
#include <algorithm>
#include <cmath>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"

namespace emu {

std::size_t ComputedTable::row_count() const {
  std::size_t rows = 0;
  for (const ComputedColumn& column : columns) rows = std::max(rows, column.values.size());
  return rows;
}

// Of columns with equal names the first wins. The pointer leads into `columns`, so it must not
// outlive them.
const ComputedColumn* ComputedTable::find(std::string_view name) const {
  for (const ComputedColumn& column : columns) {
    if (column.name == name) return &column;
  }
  return nullptr;
}

// Gives 0 when nothing is left after the missing values are skipped.
double largest_magnitude(std::span<const double> values) {
  double largest = 0;
  for (double v : values)
    if (!is_missing(v)) largest = std::max(largest, std::fabs(v));
  return largest;
}

std::string computed_column_name(std::string_view prefix, std::string_view plot_name,
                                 std::string_view suffix) {
  std::string name(prefix);
  name += plot_name;
  name += suffix;
  return name;
}

}  // namespace emu
