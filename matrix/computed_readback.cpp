#include "matrix/computed_readback.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/dataset.h"
#include "host/messages.h"
#include "host/render_objects.h"
#include "matrix/computed_columns.h"
#include "matrix/heatmap_bin_sizes.h"
#include "matrix/matrix_tables.h"
#include "matrix/read_variables.h"
#include "matrix/readback_cells_internal.h"
#include "template/data/collection_values.h"
#include "template/data/readback.h"
#include "template/data/readback_common.h"
#include "template/data/render_binding.h"
#include "template/template_status.h"

namespace {

// The cells of the read-back (readback_cells_internal.h).
using namespace matrix_readback;
using readback::OwnColumn;

constexpr size_t kBoxPrefix = 0;

// A property that the renderer hangs on a column it does not hand back (outlier positions
// and their groups) and that becomes an output column of its own.
bool is_carried_property(std::string_view name) { return name.ends_with("_OX") || name.ends_with("OGP"); }

// What the rows of a cell met so far say of a box plot's outlier rows: one has begun, its box
// group count is spent, its X value is still to be passed over.
struct OutlierMarks {
  bool outlier_row = false;
  bool box_group_marked = false;
  bool box_x_marked = false;
};

class ComputedReadBack {
 public:
  ComputedReadBack(HostObject* manager, HostObject* compiled, GraphState& graph, AxisExtents& extents,
                   host::List& results, int32_t& count, int32_t mode, bool horizontal)
      : manager_(manager),
        compiled_(compiled),
        graph_(graph),
        extents_(extents),
        results_(results),
        count_(count),
        mode_(mode),
        horizontal_(horizontal) {}

  host::Status run();

 private:
  bool fits_widen() const { return mode_ == kShareFits || mode_ == kShareAll; }
  bool bins_shared() const { return mode_ == kShareColumn || mode_ == kShareAll; }
  bool is_panel_name(HostAtom name) const {
    return std::find(panel_names_.begin(), panel_names_.end(), name) != panel_names_.end();
  }
  // The cells' computed values could not be read back.
  void not_read_back() const {
    if (bins_shared())
      (void)host::message<msg::matrix::shared_bins_readback_failed>();
    else
      (void)host::message<msg::matrix::readback_failed>();
  }
  host::Status dynamic_values(bool& stop);
  host::Status panel_names();
  host::Status make_objects();
  host::Status render_and_read(bool& stop);
  host::Status define_columns(HostObject* opener, const std::vector<HostAtom>& cells);
  host::Status define_table_columns(const std::vector<HostAtom>& cells, std::vector<HostAtom>& defined,
                                    std::vector<HostAtom>& fits);
  host::Status define_carried_columns(HostObject* opener, const std::vector<HostAtom>& cells,
                                      std::vector<HostAtom>& defined);
  host::Status finish_columns(const std::vector<HostAtom>& fits);
  host::Status read_cells(HostObject* opener, bool& stop);
  host::Status read_by_groups(HostObject* opener, const std::vector<HostAtom>& tables, bool& stop);
  host::Status set_carried_properties(RenderedColumnInfo* chain);
  host::Status read_cell(HostObject* opener, HostAtom location, bool& stop);
  host::Status survey_columns(const readback::ProducedItem& item, int64_t& rows, bool& has_values);
  host::Status note_group_rows(const RenderedColumnInfo& column, int64_t values);
  host::Status publish_cell(RenderedColumnInfo* chain, int64_t rows, int64_t held, HostAtom* location,
                            bool& stop);
  host::Status add_panel_row(RenderedColumnInfo* chain);
  host::Status copy_rows(RenderedColumnInfo* chain, int64_t rows, bool& stop);
  host::Status copy_row(RenderedColumnInfo* chain, int64_t r, bool& stop);
  bool copies(const RenderedColumnInfo& column, size_t index, size_t k, int64_t r, OutlierMarks& marks);
  void reset_row();
  bool panel_value_missing() const;
  // Whether a numeric column goes on being copied past its value count; a lookup that
  // fails is a failure, not an absent entry.
  host::Status copied_past_count(const RenderedColumnInfo& column, bool& copied);

  HostObject* manager_;
  HostObject* compiled_;
  GraphState& graph_;
  AxisExtents& extents_;
  host::List& results_;
  int32_t& count_;
  int32_t mode_;
  bool horizontal_;

  HostObject* context_ = nullptr;
  HostAtom nobs_atom_ = nullptr;
  host::DynamicValues dynamics_;
  std::vector<HostAtom> panel_names_;
  std::vector<HostAtom> cells_;
  // Declared first: the objects below go before the pool is set back.
  host::ScratchMark scratch_;
  host::Object output_;
  host::TableWalker walker_;
  std::vector<OwnColumn> own_;
  std::unordered_map<HostAtom, size_t> own_index_;
  std::vector<bool> fit_column_;
  std::vector<bool> panel_column_;
  std::byte* row_ = nullptr;

  // Per cell: the value count of each produced column and the group-row count per prefix.
  std::vector<int64_t> value_counts_;
  std::vector<bool> copied_;
  std::vector<bool> past_count_;  // copied past its value count
  std::array<int64_t, std::size(matrix_readback::kComputedPrefixes)> group_rows_{};
};

// The heat maps' shared bin sizes, or the histograms' shared bins.
host::Status ComputedReadBack::dynamic_values(bool& stop) {
  stop = false;
  if (graph_.heatmap_state == HeatMapState::shared_bin_sizes) {
    double x_size = 0, y_size = 0;
    VU_TRY(matrix_read_heatmap_bin_sizes(manager_, compiled_, graph_, x_size, y_size));
    if (x_size > 0 && y_size > 0) {
      dynamics_.add("_xbinsize_", x_size);
      dynamics_.add("_ybinsize_", y_size);
    }
    return {};
  }
  if (!bins_shared()) return {};
  stop = !readback::add_shared_bin_values(graph_, extents_, matrix_readback_table(), dynamics_);
  return {};
}

host::Status ComputedReadBack::panel_names() {
  int32_t n = 0;
  VU_TRY(collection_count(graph_.key_vars, n));
  for (int32_t j = 1; j <= n; ++j) {
    int32_t variable = 0;
    VU_TRY(list_int(graph_.key_vars, j, variable));
    const VarInfo* info = nullptr;
    VU_TRY(host::get_variable(graph_.input_data, variable, &info));
    panel_names_.push_back(host::make_atom(host::variable_name(*info)));
  }
  return {};
}

// The output columns: every variable of every cell table that the rendered document does not
// pass over, once, in the order met, so that the tables cover all cells; then the properties
// the renderer carries on the columns it passes over, each a column of its own.
host::Status ComputedReadBack::define_columns(HostObject* opener, const std::vector<HostAtom>& cells) {
  std::vector<HostAtom> defined;
  std::vector<HostAtom> fits;
  VU_TRY(define_table_columns(cells, defined, fits));
  VU_TRY(define_carried_columns(opener, cells, defined));
  return finish_columns(fits);
}

// Each cell table is read as a data set for this, its pass ended with view_finish_table.
host::Status ComputedReadBack::define_table_columns(const std::vector<HostAtom>& cells,
                                                    std::vector<HostAtom>& defined,
                                                    std::vector<HostAtom>& fits) {
  HostObject* document = nullptr;
  VU_TRY(host::take_document(compiled_, document));
  for (HostAtom location : cells) {
    if (location == nullptr) continue;
    CellTable table(manager_);
    VU_TRY(table.open(location));
    int32_t count = 0;
    VU_TRY(host::dataset_attribute(table.rows(), host::DataSetAttr::VariableCount, &count));
    for (int32_t j = 1; j <= count; ++j) {
      const VarInfo* info = nullptr;
      VU_TRY(host::get_variable(table.rows(), j, &info));
      if (info == nullptr) return host::Status(kStatusNotFound);
      const std::string_view text = host::variable_name(*info);
      const HostAtom name = host::make_atom(text);
      bool wanted = true;
      VU_TRY(readback::column_wanted(document, name, wanted));
      if (!wanted || std::find(defined.begin(), defined.end(), name) != defined.end()) continue;
      VU_TRY(host::add_column(output_.get(), info));
      defined.push_back(name);
      if (fits_widen() && is_fit_value_name(text)) fits.push_back(name);
    }
    VU_TRY(table.finish());
  }
  return {};
}

// The carried properties (outlier positions and their groups) of any cell, each a column
// shaped like the column that carries it.
host::Status ComputedReadBack::define_carried_columns(HostObject* opener, const std::vector<HostAtom>& cells,
                                                      std::vector<HostAtom>& defined) {
  std::vector<readback::PropertyEntry> entries;
  for (HostAtom location : cells) {
    readback::ProducedItem item;
    bool opened = false;
    VU_TRY(readback::open_produced(opener, location, context_, compiled_, scratch_, item, opened));
    if (!opened) continue;
    for (RenderedColumnInfo* column = item.chain(); column != nullptr; column = column->next) {
      bool wanted = true;
      VU_TRY(readback::column_wanted(item.document(), *column, wanted));
      if (wanted) continue;
      VU_TRY(readback::property_entries(column->properties, entries));
      for (const readback::PropertyEntry& entry : entries) {
        if (entry.name == nullptr || !is_carried_property(host::atom_text(entry.name)) ||
            std::find(defined.begin(), defined.end(), entry.name) != defined.end())
          continue;
        VU_TRY(readback::add_column_like(output_.get(), *column, entry.name));
        defined.push_back(entry.name);
        VU_TRY(readback::mark_wanted(item.document(), entry.name));
      }
    }
    VU_TRY(item.close());
  }
  return {};
}

// The row buffer, and which own columns are fit values and which panel values.
host::Status ComputedReadBack::finish_columns(const std::vector<HostAtom>& fits) {
  VU_TRY(readback::finish_columns(output_.get(), scratch_, own_, row_));
  fit_column_.assign(own_.size(), false);
  panel_column_.assign(own_.size(), false);
  for (size_t k = 0; k < own_.size(); ++k) {
    own_index_[own_[k].name] = k;
    fit_column_[k] = std::find(fits.begin(), fits.end(), own_[k].name) != fits.end();
    panel_column_[k] = is_panel_name(own_[k].name);
  }
  return {};
}

void ComputedReadBack::reset_row() {
  for (const OwnColumn& column : own_) {
    std::byte* cell = row_ + column.offset;
    if (readback::is_character_type(column.type) && host::atom_text(column.name).ends_with("_ST"))
      matrix_readback::write_outlier_label(reinterpret_cast<char*>(cell), column.length);
    else
      readback::write_missing(column, cell);
  }
}

bool ComputedReadBack::panel_value_missing() const {
  if (graph_.panel_missing != 0) return false;
  for (size_t k = 0; k < own_.size(); ++k) {
    if (!panel_column_[k]) continue;
    const std::byte* cell = row_ + own_[k].offset;
    if (own_[k].type == readback::kTypeDouble) {
      double value = 0;
      std::memcpy(&value, cell, sizeof value);
      if (is_missing_value(value)) return true;
    } else if (readback::is_character_type(own_[k].type)) {
      const auto* text = reinterpret_cast<const char*>(cell);
      if (std::all_of(text, text + std::max(own_[k].length, 0), [](char c) { return c == ' '; })) return true;
    }
  }
  return false;
}

// Past its value count a numeric column goes on only as a response of the run's value axis,
// or when it is no response and no group column at all; others keep their last value.
host::Status ComputedReadBack::copied_past_count(const RenderedColumnInfo& column, bool& copied) {
  copied = false;
  if (column.type != readback::kTypeDouble) return {};
  const std::string_view name = host::atom_text(column.name);
  host::Value roles;
  bool in_roles = false, in_groups = false;
  if (graph_.response_roles) VU_TRY(map_get_by_name(graph_.response_roles, name, roles, in_roles));
  if (in_roles) {
    const std::string_view bits = value_text(roles);
    const uint8_t role = bits.size() > kRoleByte ? static_cast<uint8_t>(bits[kRoleByte]) : 0;
    copied = horizontal_ ? (role & (kRoleX | kRoleX2)) != 0 : (role & (kRoleY | kRoleY2)) != 0;
    return {};
  }
  if (graph_.group_column_map)
    VU_TRY(graph_.group_column_map.contains(host::Value::atom(column.name), in_groups));
  copied = !in_groups;
  return {};
}

// Whether row `r` of produced column `index` (own column `k`) is copied: the first row always;
// past it a panel value never, a group column while the group has rows, an outlier's label
// and X value are written by the outlier row itself, and a column past its value count as
// copied_past_count says.
bool ComputedReadBack::copies(const RenderedColumnInfo& column, size_t index, size_t k, int64_t r,
                              OutlierMarks& marks) {
  const OwnColumn& own = own_[k];
  const std::string_view name = host::atom_text(column.name);
  const int32_t prefix = matrix_readback::computed_prefix(name);
  if (r == 0) return true;
  if (panel_column_[k]) return false;
  if (prefix >= 0 && name.ends_with("_GP")) {
    if (marks.box_group_marked && prefix == static_cast<int32_t>(kBoxPrefix)) return false;
    return r < group_rows_[static_cast<size_t>(prefix)];
  }
  if (name.ends_with("_ST") && readback::is_character_type(own.type)) {
    const auto* text = static_cast<const char*>(column.value);
    if (text != nullptr && column.length > 0 && text[0] == ' ') {
      matrix_readback::write_outlier_label(reinterpret_cast<char*>(row_ + own.offset), own.length);
      marks.outlier_row = true;
      marks.box_x_marked = true;
      marks.box_group_marked = group_rows_[kBoxPrefix] > 0;
      return false;
    }
    return true;
  }
  if (marks.outlier_row && marks.box_x_marked && prefix == static_cast<int32_t>(kBoxPrefix) &&
      name.ends_with("__X")) {
    marks.box_x_marked = false;
    return false;
  }
  if (r >= value_counts_[index]) return past_count_[index];
  return true;
}

// Row `r` of the cell: the copied columns written into the row buffer (fit values widen the
// Y extents), the row added and the walker moved on.
host::Status ComputedReadBack::copy_row(RenderedColumnInfo* chain, int64_t r, bool& stop) {
  OutlierMarks marks;
  size_t index = 0;
  for (RenderedColumnInfo* column = chain; column != nullptr; column = column->next, ++index) {
    if (index >= copied_.size() || !copied_[index]) continue;
    const auto found = own_index_.find(column->name);
    if (found == own_index_.end()) {
      not_read_back();
      stop = true;
      return {};
    }
    const size_t k = found->second;
    const OwnColumn& own = own_[k];
    double value = 0;
    if (fit_column_[k] && readback::present_double(*column, value) && !panel_value_missing())
      extents_.widen(kRoleY, value);
    if (!copies(*column, index, k, r, marks)) continue;
    std::byte* cell = row_ + own.offset;
    if (readback::copyable(*column, own))
      readback::copy_value(*column, own, cell);
    else
      readback::write_missing(own, cell);
  }
  VU_TRY(host::add_row(output_.get(), row_));
  return walker_.next();
}

host::Status ComputedReadBack::copy_rows(RenderedColumnInfo* chain, int64_t rows, bool& stop) {
  stop = false;
  for (int64_t r = 0; r < rows; ++r) {
    VU_TRY(copy_row(chain, r, stop));
    if (stop) return {};
  }
  return {};
}

// A cell with only the panel values: one row that places the cell.
host::Status ComputedReadBack::add_panel_row(RenderedColumnInfo* chain) {
  for (RenderedColumnInfo* column = chain; column != nullptr; column = column->next) {
    const auto found = own_index_.find(column->name);
    if (found == own_index_.end() || !panel_column_[found->second]) continue;
    const OwnColumn& own = own_[found->second];
    if (readback::copyable(*column, own)) readback::copy_value(*column, own, row_ + own.offset);
  }
  return host::add_row(output_.get(), row_);
}

// A group column's value count goes to its entry of the group-column map; a computed plot's
// "_GP" column gives its prefix's group-row count.
host::Status ComputedReadBack::note_group_rows(const RenderedColumnInfo& column, int64_t values) {
  if (graph_.group_var_name == nullptr) return {};
  const std::string_view name = host::atom_text(column.name);
  const int32_t prefix = matrix_readback::computed_prefix(name);
  if (prefix >= 0 && name.ends_with("_GP")) {
    group_rows_[static_cast<size_t>(prefix)] = values;
    return {};
  }
  if (!graph_.group_column_map) return {};
  bool held = false;
  VU_TRY(graph_.group_column_map.contains(host::Value::atom(column.name), held));
  if (held)
    VU_TRY(graph_.group_column_map.put(host::Value::atom(column.name),
                                       host::Value::int32(static_cast<int32_t>(values))));
  return {};
}

// What each produced column of the cell holds: whether it is copied, its value count and
// whether it goes on past it, and the group rows; `rows` the most values of a column that is
// no panel value, `has_values` whether any column has one.
host::Status ComputedReadBack::survey_columns(const readback::ProducedItem& item, int64_t& rows,
                                              bool& has_values) {
  group_rows_.fill(0);
  value_counts_.clear();
  copied_.clear();
  past_count_.clear();
  rows = 0;
  has_values = false;
  for (RenderedColumnInfo* column = item.chain(); column != nullptr; column = column->next) {
    bool wanted = true;
    VU_TRY(readback::column_wanted(item.document(), *column, wanted));
    int64_t n = 0;
    if (wanted) VU_TRY(readback::column_row_count(*column, nobs_atom_, n));
    copied_.push_back(wanted);
    value_counts_.push_back(n);
    bool past = false;
    if (wanted) VU_TRY(copied_past_count(*column, past));
    past_count_.push_back(past);
    if (!wanted) continue;
    VU_TRY(note_group_rows(*column, n));
    if (!is_panel_name(column->name)) rows = std::max(rows, n);
    if (n > 0) has_values = true;
  }
  return {};
}

// Publishes the output table and fills it with the cell's rows; the publication is committed
// and taken however the filling ends.
host::Status ComputedReadBack::publish_cell(RenderedColumnInfo* chain, int64_t rows, int64_t held,
                                            HostAtom* location, bool& stop) {
  HostObject* publication = nullptr;
  VU_TRY(host::publish_table(manager_, output_.get(), context_, location, publication));
  host::Status status = walker_.next();
  reset_row();
  if (status.ok() && rows == 0)
    status = add_panel_row(chain);
  else if (status.ok())
    status = copy_rows(chain, std::min(rows, held), stop);
  if (status.ok()) status = walker_.rewind_and_finish();
  const host::Status committed = host::commit_rows(output_.get());
  const host::Status taken = host::take_table_publication(manager_, publication);
  VU_TRY(status);
  VU_TRY(committed);
  return taken;
}

host::Status ComputedReadBack::read_cell(HostObject* opener, HostAtom location, bool& stop) {
  stop = false;
  readback::ProducedItem item;  // closed on every path, also when the cell stops the step
  bool opened = false;
  VU_TRY(readback::open_produced(opener, location, context_, compiled_, scratch_, item, opened));
  if (!opened) {
    not_read_back();
    stop = true;
    return {};
  }
  int64_t rows = 0;
  bool has_values = false;
  VU_TRY(survey_columns(item, rows, has_values));
  VU_TRY(walker_.bind(item.table(), context_, item.row_data()));
  RenderedColumnInfo* chain = nullptr;
  VU_TRY(host::column_chain(item.table(), chain));
  VU_TRY(set_carried_properties(chain));
  if (!has_values) {
    not_read_back();
    stop = true;
    VU_TRY(walker_.rewind_and_finish());
    return item.close();
  }
  // A table with fewer rows than its columns claim ends the copy at its last row.
  int64_t held = rows;
  VU_TRY(readback::table_row_count(item.table(), held));
  HostAtom own_location = nullptr;
  VU_TRY(publish_cell(chain, rows, held, &own_location, stop));
  if (stop) return item.close();
  VU_TRY(results_.add(host::Value::atom(own_location)));
  ++count_;
  return item.close();
}

// Each carried property of a rendered column is set on the output column named like it.
host::Status ComputedReadBack::set_carried_properties(RenderedColumnInfo* chain) {
  std::vector<readback::PropertyEntry> entries;
  for (RenderedColumnInfo* column = chain; column != nullptr; column = column->next) {
    VU_TRY(readback::property_entries(column->properties, entries));
    for (const readback::PropertyEntry& entry : entries) {
      if (entry.name == nullptr || !is_carried_property(host::atom_text(entry.name)) ||
          !own_index_.contains(entry.name))
        continue;
      VU_TRY(host::set_column_property(output_.get(), entry.name, entry.name, entry.value));
    }
  }
  return {};
}

host::Status ComputedReadBack::read_cells(HostObject* opener, bool& stop) {
  stop = false;
  for (HostAtom location : cells_) {
    VU_TRY(read_cell(opener, location, stop));
    if (stop) return {};
  }
  return {};
}

// A BY run reads its cells group by group from the groups' split tables; the count of each
// group's cell tables goes to its entry of the cell-table counts.
host::Status ComputedReadBack::read_by_groups(HostObject* opener, const std::vector<HostAtom>& tables,
                                              bool& stop) {
  stop = false;
  if (!graph_.cell_table_counts) VU_TRY(host::List::create(graph_.cell_table_counts));
  int32_t entries = 0;
  VU_TRY(collection_count(graph_.cell_table_counts, entries));
  for (size_t g = 0; g < tables.size(); ++g) {
    SplitTable split(manager_);
    if (tables[g] != nullptr) {
      VU_TRY(split.open(tables[g], graph_));
      VU_TRY(render_cells(manager_, compiled_, split.source(), context_, dynamics_, cells_));
      VU_TRY(read_cells(opener, stop));
      if (stop) return {};
    }
    VU_TRY(split.close());
    const auto entry = static_cast<int32_t>(g + 1);
    if (entry <= entries)
      VU_TRY(graph_.cell_table_counts.put(entry, host::Value::int32(count_)));
    else
      VU_TRY(graph_.cell_table_counts.add(host::Value::int32(count_)));
    count_ = 0;
  }
  count_ = 1;
  return {};
}

// The output table the cells are copied into and the walker of their produced tables.
host::Status ComputedReadBack::make_objects() {
  const ReadBackTable& table = matrix_readback_table();
  VU_TRY(host::create_data_object(output_, context_, table.output_name, table.procedure_label));
  return host::TableWalker::create(walker_);
}

// Renders every cell, defines the output columns from what they produced and reads the cells
// back, group by group in a BY run. In a BY run the output columns come from every cell of
// every group, so that each group's tables have them all; the dynamic values go to the
// groups' own renderings.
host::Status ComputedReadBack::render_and_read(bool& stop) {
  VU_TRY(bind_input(graph_));
  std::vector<HostAtom> tables;
  VU_TRY(split_tables(graph_, tables));
  VU_TRY(render_cells(manager_, compiled_, input_source(graph_), context_,
                      tables.empty() ? dynamics_ : host::DynamicValues(), cells_));
  HostObject* opener = nullptr;
  VU_TRY(registry_opener(host::limits_context(), opener));
  if (opener == nullptr) {
    not_read_back();
    stop = true;
    return {};
  }
  VU_TRY(define_columns(opener, cells_));
  if (tables.empty()) return read_cells(opener, stop);
  return read_by_groups(opener, tables, stop);
}

host::Status ComputedReadBack::run() {
  count_ = 0;
  context_ = host::output_context();
  nobs_atom_ = host::context_atom(context_, "___NOBS___");
  bool stop = false;
  VU_TRY(dynamic_values(stop));
  if (stop) return {};
  VU_TRY(panel_names());
  VU_TRY(make_objects());
  readback::RenderState state(manager_);
  VU_TRY(state.status());
  VU_TRY(render_and_read(stop));
  if (stop) {
    count_ = 0;
    return {};
  }
  return state.end();
}

}  // namespace

host::Status matrix_render_and_read_computed_data(HostObject* manager, HostObject* compiled,
                                                  GraphState& graph, AxisExtents& extents,
                                                  host::List& results, int32_t& count, int32_t mode,
                                                  bool horizontal) {
  ComputedReadBack step(manager, compiled, graph, extents, results, count, mode, horizontal);
  host::Status status = step.run();
  if (status.failed()) count = 0;
  return status;
}
