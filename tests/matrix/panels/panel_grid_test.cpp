// The grid of panel cells on a page: cells per BY group and the PANELBY values give the
// columns and rows of a page, the design shape of a one-panel graph, and the pages.
#include <gtest/gtest.h>

#include <limits>

#include "matrix/panel_grid.h"

namespace {

// Checks the grid arithmetic with plain numbers, without a data set or run record. Three builders,
// cells, one_panel and lattice, fill a request, and a table pairs each request with the expected
// page. A single loop runs matrix_compute_panel_grid over that table. The remaining tests cover
// the page counts and the conversion of statement numbers into limited counts.
struct GridCase {
  const char* what;
  PanelGridRequest request;
  // The expected sides of a page. With ONEPANEL a side that the request left open may stay 0.
  int64_t columns, rows;
  int32_t shape;
  // True when a given COLUMNS= or ROWS= was cut down to the number of lattice levels.
  bool reduced;
};

// A side of 0 stands for an option that was not given, so a case names just the sides it needs.
PanelGridRequest cells(int64_t m, int64_t columns = 0, int64_t rows = 0, int32_t layout = kLayoutNone) {
  PanelGridRequest r;
  r.largest_cells = m;
  r.columns = columns;
  r.rows = rows;
  r.layout_code = layout;
  return r;
}
PanelGridRequest one_panel(int64_t m, int64_t columns = 0, int64_t rows = 0) {
  PanelGridRequest r = cells(m, columns, rows);
  r.one_panel = true;
  return r;
}
// The cell count is the full product of the levels, so lattice(5, 3) asks for 15 cells, and the
// levels are also passed separately because they limit the sides.
PanelGridRequest lattice(int64_t lc, int64_t lr, int64_t columns = 0, int64_t rows = 0) {
  PanelGridRequest r = cells(lc * lr, columns, rows, kLayoutLattice);
  r.lattice_columns = lc;
  r.lattice_rows = lr;
  return r;
}

// The ONEPANEL rows follow from rounding up: ten cells take 4 columns since 3 by 3 holds nine. The
// shape compares the given side with the other side it implies: nine cells in 2 columns need 5
// rows and are tall, in 3 columns 3 rows and square, in 5 columns 2 rows and none. The last case
// needs 46341 columns, whose square no longer fits in 32 bits. With a lattice at most one side is
// reduced: 5 by 4 over 3 by 2 levels becomes 3 by 4.
const GridCase kGridCases[] = {
    // Neither COLUMNS= nor ROWS=: rows by columns from the cell count.
    {"no cell", cells(0), 0, 0, kShapeNone, false},
    {"one cell", cells(1), 1, 1, kShapeNone, false},
    {"two cells", cells(2), 2, 1, kShapeNone, false},
    {"three cells", cells(3), 2, 2, kShapeNone, false},
    {"four cells", cells(4), 2, 2, kShapeNone, false},
    {"five cells", cells(5), 3, 2, kShapeNone, false},
    {"six cells", cells(6), 3, 2, kShapeNone, false},
    {"seven cells: 1 row by 2 columns", cells(7), 2, 1, kShapeNone, false},
    {"eight cells: 2 by 2", cells(8), 2, 2, kShapeNone, false},
    {"nine cells: 1 by 2", cells(9), 2, 1, kShapeNone, false},
    {"ten cells: even, 1 by 2", cells(10), 2, 1, kShapeNone, false},
    {"eleven cells: 2 rows by 3 columns", cells(11), 3, 2, kShapeNone, false},
    {"twelve cells: 2 by 2", cells(12), 2, 2, kShapeNone, false},
    {"thirteen cells: odd, 1 by 2", cells(13), 2, 1, kShapeNone, false},
    {"eighteen cells: 2 rows by 3 columns", cells(18), 3, 2, kShapeNone, false},
    // One side given.
    {"COLUMNS=3, ten cells: the last page comparison gives one row", cells(10, 3), 3, 1, kShapeNone, false},
    {"COLUMNS=3, twelve cells: a multiple of 6 gives two rows", cells(12, 3), 3, 2, kShapeNone, false},
    {"COLUMNS=3, nine cells: a multiple of 9 gives three rows", cells(9, 3), 3, 3, kShapeNone, false},
    {"COLUMNS=4, eighteen cells: as few empty with 2 as with 3 rows", cells(18, 4), 4, 1, kShapeNone, false},
    {"ROWS=2, seven cells: one column", cells(7, 0, 2), 1, 2, kShapeNone, false},
    {"ROWS=2, eleven cells: as few empty with 1, 2 or 3", cells(11, 0, 2), 3, 2, kShapeNone, false},
    {"both given are kept", cells(40, 5, 7), 5, 7, kShapeNone, false},
    {"COLUMNLATTICE: one row, columns from the count", cells(6, 0, 9, kLayoutColumnLattice), 2, 1, kShapeNone,
     false},
    {"ROWLATTICE with ROWS=: one column", cells(6, 0, 3, kLayoutRowLattice), 1, 3, kShapeNone, false},
    // LATTICE.
    {"5 by 5 levels: 2 by 2", lattice(5, 5), 2, 2, kShapeNone, false},
    {"5 columns, 3 rows of levels", lattice(5, 3), 1, 3, kShapeNone, false},
    {"7 columns, 5 rows of levels: 3 columns by 2 rows", lattice(7, 5), 3, 2, kShapeNone, false},
    {"5 columns, 7 rows of levels: 2 columns by 3 rows", lattice(5, 7), 2, 3, kShapeNone, false},
    {"COLUMNS= above the levels is reduced", lattice(3, 2, 5), 3, 2, kShapeNone, true},
    {"COLUMNS= and ROWS= both larger: columns reduced", lattice(3, 2, 5, 4), 3, 4, kShapeNone, true},
    {"COLUMNS= smaller, ROWS= larger: rows reduced", lattice(3, 2, 2, 4), 2, 2, kShapeNone, true},
    {"COLUMNS= equal to the levels: both kept", lattice(3, 2, 3, 9), 3, 9, kShapeNone, false},
    {"only ROWS= larger than levels", lattice(4, 2, 0, 5), 2, 2, kShapeNone, true},
    // ONEPANEL: only the design shape (and without COLUMNS=/ROWS= the columns).
    {"ONEPANEL ten cells", one_panel(10), 4, 0, kShapeNone, false},
    {"ONEPANEL nine cells", one_panel(9), 3, 0, kShapeSquare, false},
    {"ONEPANEL eleven cells", one_panel(11), 4, 0, kShapeNone, false},
    {"ONEPANEL one cell", one_panel(1), 0, 0, kShapeNone, false},
    {"ONEPANEL COLUMNS=3 nine cells: square", one_panel(9, 3), 3, 0, kShapeSquare, false},
    {"ONEPANEL COLUMNS=2 nine cells: tall", one_panel(9, 2), 2, 0, kShapeTall, false},
    {"ONEPANEL COLUMNS=5 nine cells: none", one_panel(9, 5), 5, 0, kShapeNone, false},
    {"ONEPANEL ROWS=5 nine cells: tall", one_panel(9, 0, 5), 0, 5, kShapeTall, false},
    {"ONEPANEL ROWS=3 nine cells: square", one_panel(9, 0, 3), 0, 3, kShapeSquare, false},
    {"the largest counts do not overflow", one_panel(kLargestCount), 46341, 0, kShapeSquare, false},
};

// The checks do not stop the loop, so one run reports each failing case by its text.
TEST(PanelGrid, ColumnsRowsAndShapeFromTheCellCount) {
  for (const GridCase& c : kGridCases) {
    const PanelGrid grid = matrix_compute_panel_grid(c.request);
    EXPECT_EQ(grid.columns, c.columns) << c.what;
    EXPECT_EQ(grid.rows, c.rows) << c.what;
    EXPECT_EQ(grid.design_shape, c.shape) << c.what;
    EXPECT_EQ(grid.reduced_to_levels, c.reduced) << c.what;
  }
}

// Pages round up: 10 cells on a page of 4 take 3. No cells give 0 pages, and so does a side of 0,
// which must not become a divisor.
TEST(PanelGrid, PagesOfAGroup) {
  EXPECT_EQ(panel_pages_for_cells(10, 2, 2), 3);
  EXPECT_EQ(panel_pages_for_cells(4, 2, 2), 1);
  EXPECT_EQ(panel_pages_for_cells(0, 2, 2), 0);
  EXPECT_EQ(panel_pages_for_cells(5, 0, 2), 0);
  // Sides as large as a statement may give: the product is taken in 64 bits.
  EXPECT_EQ(panel_pages_for_cells(kLargestCount, kLargestCount, kLargestCount), 1);
  // A lattice is paged along each side separately: 5 levels by 2 take 3 pages each way, so 9,
  // whereas 25 cells by 4 would give 7.
  EXPECT_EQ(panel_pages_for_levels(5, 5, 2, 2), 9);
  EXPECT_EQ(panel_pages_for_levels(3, 2, 3, 2), 1);
}

// Fractions are cut off and large values are held at the 32-bit limits, because converting a
// double outside the target range to an integer is undefined in C++.
TEST(PanelGrid, StatementNumbersAsCounts) {
  EXPECT_EQ(limited_count(3.9), 3);
  EXPECT_EQ(limited_count(5e9), kLargestCount);
  EXPECT_EQ(limited_count(-5e9), -kLargestCount - 1);
  // NaN compares false with both limits, so it needs a result of its own, which is 0.
  EXPECT_EQ(limited_count(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(limited_count(std::numeric_limits<double>::infinity()), kLargestCount);
}

}  // namespace
