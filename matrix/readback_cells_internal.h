// The panel cells of a computed read-back: rendering them through the compiled template,
// the BY groups' split tables they are rendered from, and the output registry's opener of
// what a cell produced.
// Shared by the read-back of computed columns and the heat-map bin scan; internal to them.
#pragma once

#include <vector>

#include "host/abi.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/data/readback.h"
#include "template/data/readback_common.h"
#include "template/graph_state.h"

namespace matrix_readback {

// A run whose renderer data object was never bound to the input would feed stale rows.
host::Status bind_input(GraphState& graph);

readback::RowSource input_source(GraphState& graph);

// Renders every panel cell (BY group of the source's rows) through the compiled template and
// returns the produced tables' names in cell order; the rows are rewound afterwards.
host::Status render_cells(HostObject* manager, HostObject* compiled, const readback::RowSource& source,
                          HostObject* context, const host::DynamicValues& dynamics,
                          std::vector<HostAtom>& cells);

// One BY group's split table, read cell by cell through a data object of its own; the
// binding, the table and the object go however the group ends.
class SplitTable {
 public:
  explicit SplitTable(HostObject* manager) : manager_(manager) {}
  ~SplitTable() { (void)close(); }
  SplitTable(const SplitTable&) = delete;
  SplitTable& operator=(const SplitTable&) = delete;

  host::Status open(HostAtom table, GraphState& graph);

  readback::RowSource source() const { return {rows_, binding_, data_.get()}; }

  host::Status close();

 private:
  host::Status label_unlabelled_columns();
  HostObject* manager_;
  DataSetHandle* rows_ = nullptr;
  host::Object data_;
  ObsBinding* binding_ = nullptr;
};

// A cell's produced table opened as a data set for one reading pass, whose pass ends with
// view_finish_table and which the manager then closes; both however the caller ends.
class CellTable {
 public:
  explicit CellTable(HostObject* manager) : manager_(manager) {}
  ~CellTable() { (void)finish(); }
  CellTable(const CellTable&) = delete;
  CellTable& operator=(const CellTable&) = delete;

  host::Status open(HostAtom table);
  DataSetHandle* rows() const { return rows_; }
  host::Status finish();

 private:
  HostObject* manager_;
  DataSetHandle* rows_ = nullptr;
};

// The split table of each BY group, in group order (none without BY split tables).
host::Status split_tables(GraphState& graph, std::vector<HostAtom>& tables);

// The output registry's opener of produced items (null when the limits context has none).
host::Status registry_opener(TextContext* limits, HostObject*& opener);

}  // namespace matrix_readback
