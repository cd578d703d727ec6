// The panel cells a template's panel layout forms from the rows of a table it draws, and
// the pages they fill. A data panel's cell is a combination of values of its class
// variables, a lattice's a row value with a column value. Under includeMissingClass=false a
// row with a missing value of one of them (a missing number, a blank text) is in no cell:
// it is not drawn, computed, checked or counted; otherwise a missing value makes a cell of
// its own.
#pragma once

#include <cstdint>
#include <vector>

#include "render/produced_table.h"

namespace emu {
struct Template;
}

namespace emu::render {

struct PanelCells {
  // The template has a panel layout whose class variables are columns of the table (one
  // that names another is not drawn at all).
  bool panel = false;
  // Per row: in no cell. Empty when every row is in a cell.
  std::vector<bool> left_out;
  uint64_t rows_left_out = 0;
  // The pages the cells fill on the layout's grid, at least 1: a data panel's cells
  // COLUMNS= times ROWS= a page, a lattice's column values COLUMNS= and its row values
  // ROWS= a page; without both sizes every cell is on the one page.
  int64_t pages = 0;

  // Rows were given and none of them is in a cell: nothing is drawn.
  bool draws_nothing(const Table& table) const {
    return rows_left_out > 0 && rows_left_out == table.row_count();
  }
};

// The cells of the template's panel layout (the first, when it has more than one).
PanelCells panel_cells(const Template& tmpl, const Table& table);

// The table without the rows in no cell: the same name, label, BY group and columns, each
// column counting the rows kept.
Table rows_in_cells(const Table& table, const PanelCells& cells);

}  // namespace emu::render
