// The grid of panel cells on one page: how many columns and rows of cells a page holds,
// chosen from the PANELBY values and the largest cell count of any BY group, and how many
// pages a group of cells needs. Plain arithmetic in 64 bits, so that no product of a user's
// COLUMNS= and ROWS= can overflow.
#pragma once

#include <cstdint>

#include "matrix_options.h"

// The largest count a statement may give (COLUMNS=, ROWS=, SPACING=).
inline constexpr int64_t kLargestCount = 2147483647;

// A number of the statement as a whole count: truncated toward zero and limited to the
// 32-bit range; 0 for a value that is not a number.
int64_t limited_count(double value);

// The layout codes of PANELBY LAYOUT=; 0 when absent.
enum PanelLayout : int32_t {
  kLayoutNone = 0,
  kLayoutPanel = matrix_options::panelby::code::layout_panel,
  kLayoutLattice = matrix_options::panelby::code::layout_lattice,
  kLayoutRowLattice = matrix_options::panelby::code::layout_rowlattice,
  kLayoutColumnLattice = matrix_options::panelby::code::layout_columnlattice,
};

// Design shapes of a one-panel graph.
enum DesignShape : int32_t { kShapeNone = 0, kShapeTall = 1, kShapeSquare = 3 };

struct PanelGridRequest {
  int32_t layout_code = kLayoutNone;
  bool one_panel = false;
  int64_t columns = 0;                            // COLUMNS= (0: not given)
  int64_t rows = 0;                               // ROWS= (0: not given)
  int64_t largest_cells = 0;                      // the most cells any BY group has
  int64_t lattice_columns = 0, lattice_rows = 0;  // LATTICE: distinct column and row levels
};

struct PanelGrid {
  int64_t columns = 0;
  int64_t rows = 0;
  int32_t design_shape = kShapeNone;
  bool reduced_to_levels = false;  // LATTICE: COLUMNS= or ROWS= was larger than the levels
};

PanelGrid matrix_compute_panel_grid(const PanelGridRequest& request);

// The number of distinct levels a lattice side shows per page when not given: 3 for a
// multiple of 3, else 1 when odd, else 2.
int64_t lattice_level_rule(int64_t levels);

// Pages of a group: a lattice's column and row levels page by page, else its cells.
int64_t panel_pages_for_levels(int64_t column_levels, int64_t row_levels, int64_t columns, int64_t rows);
// 0 when the grid has no cell (nothing to page).
int64_t panel_pages_for_cells(int64_t cells, int64_t columns, int64_t rows);
