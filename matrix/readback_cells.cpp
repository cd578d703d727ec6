#include "matrix/readback_cells_internal.h"

#include <cstring>

#include "host/dataset.h"
#include "host/object_keys.h"
#include "host/objects.h"
#include "host/services.h"
#include "matrix/matrix_tables.h"
#include "matrix/read_variables.h"
#include "template/data/collection_values.h"
#include "template/data/render_binding.h"
#include "template/template_status.h"

namespace matrix_readback {

host::Status bind_input(GraphState& graph) {
  if (graph.input_binding != nullptr || !graph.render_data) return {};
  return data_bind_table_columns(graph.input_data, graph.render_data.get(), graph, 0, graph.input_binding);
}

readback::RowSource input_source(GraphState& graph) {
  return {graph.input_data, graph.input_binding, graph.render_data.get()};
}

host::Status render_cells(HostObject* manager, HostObject* compiled, const readback::RowSource& source,
                          HostObject* context, const ObjArg* dynamics, int64_t dynamic_count,
                          std::vector<HostAtom>& cells) {
  cells.clear();
  while (host::view_next_group(source.rows)) {
    HostAtom location = nullptr;
    VU_TRY(readback::publish_rows(manager, compiled, source, context, dynamics, dynamic_count,
                                  matrix_readback_table(), location));
    cells.push_back(location);
  }
  return host::view_rewind(source.rows, host::RewindMode::FirstObservation);
}

host::Status SplitTable::open(HostAtom table, GraphState& graph) {
  host::Args open;
  open.atom(host::key::location, table).out_kind(host::key::dataset_handle, kArgRawPointer);
  VU_TRY(host::invoke(manager_, host::method::open, open));
  rows_ = static_cast<DataSetHandle*>(open.result_of(host::key::dataset_handle).as_pointer());
  if (rows_ == nullptr) return host::Status(kStatusNotFound);
  VU_TRY(matrix_select_read_variables(rows_, graph));
  host::Args create;
  create.int32(host::key::data_option, -1)
      .atom(host::key::name, host::make_atom("VUMatrix  by-data"))
      .atom(host::key::label, host::make_atom("VUMatrix by-data"));
  VU_TRY(host::create_object("rvx", "data", create, data_));
  host::Args attach;
  attach.pointer(host::key::dataset_handle, rows_);
  VU_TRY(data_.invoke(host::method::attach_data, attach));
  RenderedColumnInfo* chain = nullptr;
  VU_TRY(readback::column_chain(data_.get(), chain));
  int32_t number = 1;
  for (RenderedColumnInfo* column = chain; column != nullptr; column = column->next, ++number) {
    if (column->label != nullptr) continue;
    host::Args label;
    label.int32(host::key::column, number).atom(host::key::label, column->name);
    VU_TRY(data_.invoke(host::method::set_column, label));
  }
  host::Args binding;
  binding.out_kind(host::key::binding, kArgRawPointer);
  VU_TRY(data_.get_attributes(binding));
  binding_ = static_cast<ObsBinding*>(binding.result_of(host::key::binding).as_pointer());
  return {};
}

host::Status SplitTable::close() {
  host::Status status;
  if (binding_ != nullptr) status = host::Status(host_binding_release(binding_));
  binding_ = nullptr;
  if (rows_ != nullptr) {
    host::Args close;
    close.pointer(host::key::dataset_handle, rows_);
    const host::Status closed = host::invoke(manager_, host::method::close, close);
    if (status.ok()) status = closed;
  }
  rows_ = nullptr;
  const host::Status released = data_.reset();
  return status.failed() ? status : released;
}

host::Status CellTable::open(HostAtom table) {
  host::Args open;
  open.atom(host::key::location, table)
      .out_kind(host::key::dataset_handle, kArgRawPointer)
      .int32(host::key::open_mode, 1);
  VU_TRY(host::invoke(manager_, host::method::open, open));
  rows_ = static_cast<DataSetHandle*>(open.result_of(host::key::dataset_handle).as_pointer());
  return rows_ != nullptr ? host::Status() : host::Status(kStatusNotFound);
}

host::Status CellTable::finish() {
  if (rows_ == nullptr) return {};
  host::Status status = host::view_finish_table(rows_);
  host::Args close;
  close.pointer(host::key::dataset_handle, rows_);
  const host::Status closed = host::invoke(manager_, host::method::close, close);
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
    tables.push_back(found ? value.as_atom() : nullptr);
  }
  return {};
}

host::Status open_cell(HostObject* opener, HostAtom location, HostObject* context, HostObject* compiled,
                       readback::ScratchMark& scratch, readback::ProducedItem& item, bool& opened) {
  opened = false;
  const char* text = nullptr;
  int64_t length = 0;
  if (location != nullptr && host_string_text(context, location, &text, &length) < 0) length = 0;
  if (text == nullptr || length <= 0) return {};
  auto* path = static_cast<char*>(scratch.allocate(length + 1));
  if (path == nullptr) return host::Status(kStatusOutOfMemory);
  std::memcpy(path, text, static_cast<size_t>(length));
  VU_TRY(item.open(opener, path, length, context, compiled));
  opened = true;
  return {};
}

host::Status registry_opener(TextContext* limits, HostObject*& opener) {
  opener = nullptr;
  if (limits == nullptr || limits->member == nullptr) return {};
  host::Args registry;
  registry.out_object(host::key::opener);
  VU_TRY(host::get_attributes(limits->member, registry));
  opener = registry.result_of(host::key::opener).as_object();
  return {};
}

}  // namespace matrix_readback
