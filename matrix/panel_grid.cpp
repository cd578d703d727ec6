/*
 * Works out how many columns and rows of cells a page holds and how many pages a group needs, from
 * the arguments alone. Zero stands for a side not given. matrix_compute_panel_grid first fixes the
 * sides that a layout dictates, then leaves one-panel graphs, lattices and other layouts to
 * separate helpers that fill in what is open.
 */
#include "matrix/panel_grid.h"

#include <cmath>

namespace {

int64_t ceil_div(int64_t a, int64_t b) { return b <= 0 ? 0 : (a + b - 1) / b; }

// One of COLUMNS= and ROWS= given as g: the other side from the cell count m.
int64_t other_side(int64_t m, int64_t g) {
  if (g < 1) return 1;
  // Two lines are tried before three: for g = 2, m = 12 gives 2, m = 6 gives 3 and m = 2 gives 1.
  if (m % (2 * g) == 0) return 2;
  if (m % (3 * g) == 0) return 3;
  if (m % g == 0) return 1;
  // Compare how many cells the last page would leave empty with one, two or three lines.
  const int64_t d1 = g - m % g, d2 = 2 * g - m % (2 * g), d3 = 3 * g - m % (3 * g);
  // With g = 2, m = 11 leaves one cell empty in all three cases and takes 3; m = 9 has d1 = 1 but
  // d2 = d3 = 3 and takes 1.
  if (d3 == d2) return d2 == d1 ? 3 : 1;
  if (d2 < d1 && d2 < d3) return 2;
  if (d3 < d1 && d3 < d2) return 3;
  return 1;
}

// Neither given: rows and columns from the cell count m.
void free_grid(int64_t m, PanelGrid& grid) {
  auto set = [&grid](int64_t rows, int64_t columns) {
    grid.rows = rows;
    grid.columns = columns;
  };
  if (m <= 0) return set(0, 0);
  if (m == 1) return set(1, 1);
  if (m == 2) return set(1, 2);
  if (m <= 4) return set(2, 2);
  if (m <= 6) return set(2, 3);
  // From here m is at least 7, and 4 is tested before 6: 12 cells make three pages of 2 by 2, 18
  // make three of 2 by 3, 10 make five of 1 by 2.
  if (m % 4 == 0) return set(2, 2);
  if (m % 6 == 0) return set(2, 3);
  if (m % 2 == 0) return set(1, 2);
  // Odd counts: the page size of 2, 4 or 6 cells that leaves the fewest cells empty.
  const int64_t e2 = 1, e4 = 4 - m % 4, e6 = 6 - m % 6;
  // 2 by 3 needs e4 and e6 both at 1, as for m = 11; m = 7 and m = 9 get 1 by 2.
  if (e6 == e4) return e4 == e2 ? set(2, 3) : set(1, 2);
  if (e4 < e6) return e4 < e2 ? set(2, 2) : set(1, 2);
  return e6 < e2 ? set(2, 3) : set(1, 2);
}

void lattice_grid(const PanelGridRequest& r, int64_t given_columns, int64_t given_rows, PanelGrid& grid) {
  const int64_t lc = r.lattice_columns, lr = r.lattice_rows;
  if (given_columns != 0 && given_rows != 0) {
    if (given_columns == lc || given_rows == lr) return;
    if (given_columns > lc) {
      grid.columns = lc;
      grid.reduced_to_levels = true;
    } else if (given_rows > lr) {
      grid.rows = lr;
      grid.reduced_to_levels = true;
    }
    return;
  }
  if (given_columns != 0) {
    if (given_columns > lc) {
      grid.columns = lc;
      grid.reduced_to_levels = true;
    }
    grid.rows = lattice_level_rule(lr);
    return;
  }
  if (given_rows != 0) {
    grid.columns = lattice_level_rule(lc);
    if (grid.columns != lc && given_rows != lr && given_rows > lr) {
      grid.rows = lr;
      grid.reduced_to_levels = true;
    }
    return;
  }
  grid.columns = lattice_level_rule(lc);
  grid.rows = lattice_level_rule(lr);
  // The rule gives one cell a page when neither level count divides by 2 or 3. 5 column and 7 row
  // levels then get 2 columns by 3 rows, the longer side going to the larger count.
  if (grid.columns == 1 && grid.rows == 1) {
    if (lr < lc) {
      grid.columns = 3;
      grid.rows = 2;
    } else if (lc < lr) {
      grid.columns = 2;
      grid.rows = 3;
    } else {
      grid.columns = grid.rows = 2;
    }
  }
}

void one_panel_shape(int64_t m, PanelGrid& grid) {
  if (grid.columns != 0) {
    // p is the number of rows needed: 7 cells in 2 columns take 4, which is tall.
    const int64_t p = ceil_div(m, grid.columns);
    grid.design_shape = p == grid.columns ? kShapeSquare : grid.columns < p ? kShapeTall : kShapeNone;
    return;
  }
  if (grid.rows != 0) {
    const int64_t p = ceil_div(m, grid.rows);
    grid.design_shape = p == grid.rows ? kShapeSquare : p < grid.rows ? kShapeTall : kShapeNone;
    return;
  }
  if (m < 2) return;
  // The loops correct a rounded root, so k ends as the smallest number with k * k >= m. m = 7
  // gives 3 and a square, since 3 * 2 is too few; m = 6 also gives 3 but fits in two rows and gets
  // no shape.
  int64_t k = static_cast<int64_t>(std::sqrt(static_cast<double>(m)));
  while (k > 1 && (k - 1) * (k - 1) >= m) --k;
  while (k * k < m) ++k;
  grid.columns = k;
  grid.design_shape = k * (k - 1) < m ? kShapeSquare : kShapeNone;
}

}  // namespace

int64_t limited_count(double value) {
  // The checks come before the cast, which is undefined for NaN and for values the target type
  // cannot hold.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(kLargestCount)) return kLargestCount;
  if (value <= -static_cast<double>(kLargestCount) - 1) return -kLargestCount - 1;
  return static_cast<int64_t>(value);
}

int64_t lattice_level_rule(int64_t levels) {
  if (levels % 3 == 0) return 3;
  return levels % 2 != 0 ? 1 : 2;
}

PanelGrid matrix_compute_panel_grid(const PanelGridRequest& r) {
  PanelGrid grid;
  // The values given: a row lattice has one column, a column lattice one row.
  if (r.layout_code == kLayoutRowLattice) {
    grid.rows = r.rows;
    grid.columns = 1;
  } else {
    grid.columns = r.columns;
    grid.rows = r.layout_code == kLayoutColumnLattice ? 1 : r.rows;
  }
  const bool lattice = r.layout_code == kLayoutLattice;
  const int64_t m = r.largest_cells;
  if (r.one_panel) {
    if (!lattice) one_panel_shape(m, grid);
    return grid;
  }
  if (lattice) {
    lattice_grid(r, grid.columns, grid.rows, grid);
    return grid;
  }
  if (grid.columns != 0 && grid.rows != 0) return grid;
  if (grid.columns != 0 || grid.rows != 0) {
    const bool columns_given = grid.columns != 0;
    const int64_t other = other_side(m, columns_given ? grid.columns : grid.rows);
    (columns_given ? grid.rows : grid.columns) = other;
    return grid;
  }
  free_grid(m, grid);
  return grid;
}

int64_t panel_pages_for_levels(int64_t column_levels, int64_t row_levels, int64_t columns, int64_t rows) {
  if (columns < 1 || rows < 1) return 0;
  // The sides page separately: 7 column and 5 row levels on a page of 3 columns by 2 rows take 3 *
  // 3 = 9 pages.
  return ceil_div(column_levels, columns) * ceil_div(row_levels, rows);
}

int64_t panel_pages_for_cells(int64_t cells, int64_t columns, int64_t rows) {
  if (cells <= 0 || columns < 1 || rows < 1) return 0;
  // Both sides are at most 2^31 - 1, so their product fits in 64 bits.
  return ceil_div(cells, columns * rows);
}
