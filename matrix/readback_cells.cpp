/*
 * Renders the panel cells of a read-back and manages the tables this needs. Rows come from the
 * input or from a BY group's split table, both offered as a RowSource, so render_cells() treats
 * them alike. It publishes the rows one BY group at a time and collects the name of what each cell
 * produced; CellTable then opens such a name for reading. SplitTable and CellTable hand their
 * tables back to the manager in their destructors, so the manager must outlive them.
 */
#include "matrix/readback_cells_internal.h"

#include "host/dataset.h"
#include "host/render_objects.h"
#include "matrix/matrix_tables.h"
#include "matrix/read_variables.h"
#include "template/data/collection_values.h"
#include "template/data/render_binding.h"
#include "template/template_status.h"

namespace matrix_readback {

host::Status bind_input(GraphState& graph) {
  // An existing binding is kept, so repeated calls bind once.
  if (graph.input_binding != nullptr || !graph.render_data) return {};
  return data_bind_table_columns(graph.input_data, graph.render_data.get(), graph, 0, graph.input_binding);
}

readback::RowSource input_source(GraphState& graph) {
  return {graph.input_data, graph.input_binding, graph.render_data.get()};
}

host::Status render_cells(HostObject* manager, HostObject* compiled, const readback::RowSource& source,
                          HostObject* context, const host::DynamicValues& dynamics,
                          std::vector<HostAtom>& cells) {
  cells.clear();
  while (host::view_next_group(source.rows)) {
    HostAtom location = nullptr;
    VU_TRY(readback::publish_rows(manager, compiled, source, context, dynamics, matrix_readback_table(),
                                  location));
    cells.push_back(location);
  }
  // Rewound so that the same source can be rendered again; a failed cell returns earlier, without
  // the rewind.
  return host::view_rewind(source.rows, host::RewindMode::FirstObservation);
}

host::Status SplitTable::open(HostAtom table, GraphState& graph) {
  VU_TRY(host::open_produced_table(manager_, table, false, rows_));
  if (rows_ == nullptr) return host::Status(kStatusNotFound);
  // If this or a later step fails, rows_ is already set and the destructor's close() returns the
  // table.
  VU_TRY(matrix_select_read_variables(rows_, graph));
  VU_TRY(host::create_data_object(data_, "VUMatrix  by-data", "VUMatrix by-data"));
  VU_TRY(host::attach_rows(data_.get(), rows_));
  VU_TRY(label_unlabelled_columns());
  return host::row_binding(data_.get(), binding_);
}

// A column of the split table without a label is labelled with its name.
host::Status SplitTable::label_unlabelled_columns() {
  RenderedColumnInfo* chain = nullptr;
  VU_TRY(host::column_chain(data_.get(), chain));
  int32_t number = 1;
  for (RenderedColumnInfo* column = chain; column != nullptr; column = column->next, ++number)
    if (column->label == nullptr) VU_TRY(host::label_column(data_.get(), number, column->name));
  return {};
}

// Each release is tried even after an earlier one failed, and the first failure is reported.
// Clearing the pointers makes the destructor's second call harmless.
host::Status SplitTable::close() {
  host::Status status;
  if (binding_ != nullptr) status = host::release_binding(binding_);
  binding_ = nullptr;
  if (rows_ != nullptr) {
    const host::Status closed = host::close_produced_table(manager_, rows_);
    if (status.ok()) status = closed;
  }
  rows_ = nullptr;
  const host::Status released = data_.reset();
  return status.failed() ? status : released;
}

host::Status CellTable::open(HostAtom table) {
  VU_TRY(host::open_produced_table(manager_, table, true, rows_));
  return rows_ != nullptr ? host::Status() : host::Status(kStatusNotFound);
}

host::Status CellTable::finish() {
  if (rows_ == nullptr) return {};
  // The reading pass has to end while the table is still open.
  host::Status status = host::view_finish_table(rows_);
  const host::Status closed = host::close_produced_table(manager_, rows_);
  rows_ = nullptr;
  return status.failed() ? status : closed;
}

host::Status split_tables(GraphState& graph, std::vector<HostAtom>& tables) {
  tables.clear();
  if (!graph.by_group_tables) return {};
  int32_t n = 0;
  VU_TRY(collection_count(graph.by_group_tables, n));
  for (int32_t g = 1; g <= n; ++g) {
    host::Value value;
    bool found = false;
    VU_TRY(graph.by_group_tables.get(g, value, found, kArgAtom));
    // A missing entry is kept as null, so tables[g - 1] still belongs to group g.
    tables.push_back(found ? value.as_atom() : nullptr);
  }
  return {};
}

host::Status registry_opener(TextContext* limits, HostObject*& opener) {
  opener = nullptr;
  if (limits == nullptr || limits->member == nullptr) return {};
  return host::registry_opener(limits->member, opener);
}

}  // namespace matrix_readback
