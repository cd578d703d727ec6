#include "matrix/computed_readback.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_keys.h"
#include "host/objects.h"
#include "host/services.h"
#include "matrix/heatmap_bin_sizes.h"
#include "matrix/matrix_tables.h"
#include "matrix/read_variables.h"
#include "matrix/readback_cells_internal.h"
#include "template/data/collection_values.h"
#include "template/data/readback.h"
#include "template/data/readback_common.h"
#include "template/data/render_binding.h"
#include "template/data/shared_bins.h"
#include "template/template_status.h"

namespace matrix_readback {

int32_t computed_prefix(std::string_view name) {
  for (size_t i = 0; i < std::size(kComputedPrefixes); ++i)
    if (name.starts_with(kComputedPrefixes[i])) return static_cast<int32_t>(i);
  return -1;
}

void write_outlier_label(char* cell, int32_t length) {
  constexpr std::string_view kOutlier = "OUTLIER   ";
  const size_t room = static_cast<size_t>(std::max(length, 0));
  const size_t have = std::min(room, kOutlier.size());
  std::memcpy(cell, kOutlier.data(), have);
  std::memset(cell + have, ' ', room - have);
}

}  // namespace matrix_readback

namespace {

// The cells of the read-back (readback_cells_internal.h).
using namespace matrix_readback;
using readback::OwnColumn;

constexpr size_t kBoxPrefix = 0;

ObjArg dynamic_record(int16_t key, const host::Value& value) {
  ObjArg record = value.record();
  record.key = key;
  return record;
}

// A property that the renderer hangs on a column it does not hand back (outlier positions
// and their groups) and that becomes an output column of its own.
bool is_carried_property(std::string_view name) { return name.ends_with("_OX") || name.ends_with("OGP"); }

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
  // The cells' computed values could not be read back.
  void not_read_back() const {
    if (mode_ >= kShareColumn)
      (void)host::message<msg::matrix::shared_bins_readback_failed>();
    else
      (void)host::message<msg::matrix::readback_failed>();
  }
  host::Status dynamic_values(bool& stop);
  host::Status panel_names();
  host::Status define_columns(HostObject* opener, const std::vector<HostAtom>& cells);
  host::Status read_cells(HostObject* opener, bool& stop);
  host::Status read_by_groups(HostObject* opener, const std::vector<HostAtom>& tables, bool& stop);
  host::Status set_carried_properties(RenderedColumnInfo* chain);
  host::Status read_cell(HostObject* opener, HostAtom location, bool& stop);
  host::Status copy_rows(RenderedColumnInfo* chain, int64_t rows, bool& stop);
  void reset_row();
  bool panel_value_missing() const;
  // Whether a numeric column goes on being copied past its value count; a lookup that
  // fails is a failure, not an absent entry.
  host::Status copied_past_count(const RenderedColumnInfo& column, bool& copied);
  host::Status end_walk() {
    host::Args none;
    VU_TRY(walker_.invoke(host::method::first, none));
    return walker_.invoke(host::method::finish, none);
  }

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
  std::array<ObjArg, 6> dynamics_{};
  int64_t dynamic_count_ = 0;
  std::vector<HostAtom> panel_names_;
  std::vector<HostAtom> cells_;
  // Declared first: the objects below go before the pool is set back.
  readback::ScratchMark scratch_;
  host::Object output_;
  host::Object walker_;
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

host::Status ComputedReadBack::dynamic_values(bool& stop) {
  stop = false;
  auto add = [this](std::string_view name, double value) {
    dynamics_[static_cast<size_t>(dynamic_count_++)] =
        dynamic_record(host::key::property, host::Value::atom(host::make_atom(name)));
    dynamics_[static_cast<size_t>(dynamic_count_++)] =
        dynamic_record(host::key::value, host::Value::real(value));
  };
  if (graph_.heatmap_state != 0) {
    double x_size = 0, y_size = 0;
    VU_TRY(matrix_read_heatmap_bin_sizes(manager_, compiled_, graph_, x_size, y_size));
    if (x_size > 0 && y_size > 0) {
      add("_xbinsize_", x_size);
      add("_ybinsize_", y_size);
    }
    return {};
  }
  if (mode_ < kShareColumn) return {};
  if (extents_.x_min == AxisExtents::kLargest) {
    (void)host::message<msg::matrix::no_histogram_value>();
    stop = true;
    return {};
  }
  // A histogram takes what it leaves out of its bin options from these: one layout for all, or
  // none, and then each histogram derives its own from its own values in each cell.
  const SharedHistogramBins shared = tpl_shared_histogram_bins(graph_.histogram_asks);
  const TextContext* limits = host_get_limits_context(0);
  const int64_t largest = limits != nullptr && limits->limits != nullptr ? limits->limits->max_bins : 0;
  // More automatic bins than the host draws are reported; a count that follows from a
  // histogram's own options is its own, and the renderer names it if it cannot draw it.
  if (largest > 0 && shared.automatic && shared.layout->count > largest) {
    (void)host::message<msg::matrix::too_many_shared_bins>(shared.layout->count);
    stop = true;
    return {};
  }
  if (shared.layout) {
    add("_nbins_", static_cast<double>(shared.layout->count));
    add("_binstart_", shared.layout->start);
    add("_binwidth_", shared.layout->width);
  }
  extents_.reset();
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
// pass over, once, in the order met, so that the tables cover all cells; each cell table is
// read as a data set for this, its pass ended with host_view_finish_table. Then the
// properties the renderer carries on the columns it passes over (outlier positions and their
// groups), in any cell, each a column of its own shaped like the column that carries it.
host::Status ComputedReadBack::define_columns(HostObject* opener, const std::vector<HostAtom>& cells) {
  std::vector<HostAtom> defined;
  std::vector<HostAtom> fits;
  auto is_defined = [&defined](HostAtom name) {
    return std::find(defined.begin(), defined.end(), name) != defined.end();
  };
  HostObject* document = nullptr;
  VU_TRY(readback::rendered_document(compiled_, document));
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
      if (!wanted || is_defined(name)) continue;
      host::Args add;
      add.record(host::key::var_info, info);
      VU_TRY(output_.invoke(host::method::add_column, add));
      defined.push_back(name);
      if (fits_widen() && is_fit_value_name(text)) fits.push_back(name);
    }
    VU_TRY(table.finish());
  }
  std::vector<readback::PropertyEntry> entries;
  for (HostAtom location : cells) {
    readback::ProducedItem item;
    bool opened = false;
    VU_TRY(open_cell(opener, location, context_, compiled_, scratch_, item, opened));
    if (!opened) continue;
    for (RenderedColumnInfo* column = item.chain(); column != nullptr; column = column->next) {
      bool wanted = true;
      VU_TRY(readback::column_wanted(item.document(), *column, wanted));
      if (wanted) continue;
      VU_TRY(readback::property_entries(column->properties, entries));
      for (const readback::PropertyEntry& entry : entries) {
        if (entry.name == nullptr || !is_carried_property(host::atom_text(entry.name)) || is_defined(entry.name))
          continue;
        VU_TRY(readback::add_column_like(output_.get(), *column, entry.name));
        defined.push_back(entry.name);
        VU_TRY(readback::mark_wanted(item.document(), entry.name));
      }
    }
    VU_TRY(item.close());
  }
  VU_TRY(readback::finish_columns(output_.get(), scratch_, own_, row_));
  fit_column_.assign(own_.size(), false);
  panel_column_.assign(own_.size(), false);
  for (size_t k = 0; k < own_.size(); ++k) {
    own_index_[own_[k].name] = k;
    fit_column_[k] = std::find(fits.begin(), fits.end(), own_[k].name) != fits.end();
    panel_column_[k] =
        std::find(panel_names_.begin(), panel_names_.end(), own_[k].name) != panel_names_.end();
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

host::Status ComputedReadBack::copy_rows(RenderedColumnInfo* chain, int64_t rows, bool& stop) {
  stop = false;
  host::Args none;
  for (int64_t r = 0; r < rows; ++r) {
    bool outlier_row = false;
    bool box_group_marked = false;
    bool box_x_marked = false;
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
      std::byte* cell = row_ + own.offset;
      const std::string_view name = host::atom_text(column->name);
      double value = 0;
      if (fit_column_[k] && readback::present_double(*column, value) && !panel_value_missing())
        extents_.widen(kRoleY, value);
      bool copy = true;
      const int32_t prefix = matrix_readback::computed_prefix(name);
      if (r == 0) {
        copy = true;
      } else if (panel_column_[k]) {
        copy = false;
      } else if (prefix >= 0 && name.ends_with("_GP")) {
        copy = r < group_rows_[static_cast<size_t>(prefix)];
        if (box_group_marked && prefix == static_cast<int32_t>(kBoxPrefix)) copy = false;
      } else if (name.ends_with("_ST") && readback::is_character_type(own.type)) {
        const auto* text = static_cast<const char*>(column->value);
        if (text != nullptr && column->length > 0 && text[0] == ' ') {
          matrix_readback::write_outlier_label(reinterpret_cast<char*>(cell), own.length);
          outlier_row = true;
          box_x_marked = true;
          box_group_marked = group_rows_[kBoxPrefix] > 0;
          copy = false;
        }
      } else if (outlier_row && box_x_marked && prefix == static_cast<int32_t>(kBoxPrefix) &&
                 name.ends_with("__X")) {
        box_x_marked = false;
        copy = false;
      } else if (r >= value_counts_[index]) {
        copy = past_count_[index];
      }
      if (copy) {
        if (readback::copyable(*column, own))
          readback::copy_value(*column, own, cell);
        else
          readback::write_missing(own, cell);
      }
    }
    host::Args add;
    add.pointer(host::key::value_pointer, row_);
    VU_TRY(output_.invoke(host::method::add_row, add));
    VU_TRY(walker_.invoke(host::method::next, none));
  }
  return {};
}

host::Status ComputedReadBack::read_cell(HostObject* opener, HostAtom location, bool& stop) {
  stop = false;
  readback::ProducedItem item;  // closed on every path, also when the cell stops the step
  bool opened = false;
  VU_TRY(open_cell(opener, location, context_, compiled_, scratch_, item, opened));
  if (!opened) {
    not_read_back();
    stop = true;
    return {};
  }
  group_rows_.fill(0);
  value_counts_.clear();
  copied_.clear();
  past_count_.clear();
  int64_t rows = 0;
  bool has_values = false;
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
    const std::string_view name = host::atom_text(column->name);
    if (graph_.group_var_name != nullptr) {
      const int32_t prefix = matrix_readback::computed_prefix(name);
      if (prefix >= 0 && name.ends_with("_GP")) {
        group_rows_[static_cast<size_t>(prefix)] = n;
      } else if (graph_.group_column_map) {
        bool held = false;
        VU_TRY(graph_.group_column_map.contains(host::Value::atom(column->name), held));
        if (held)
          VU_TRY(graph_.group_column_map.put(host::Value::atom(column->name),
                                             host::Value::int32(static_cast<int32_t>(n))));
      }
    }
    const bool panel =
        std::find(panel_names_.begin(), panel_names_.end(), column->name) != panel_names_.end();
    if (!panel) rows = std::max(rows, n);
    if (n > 0) has_values = true;
  }
  host::Args bind;
  bind.object(host::key::positional, item.table())
      .object(host::key::positional, context_)
      .pointer(host::key::positional, item.row_data());
  VU_TRY(walker_.invoke(host::method::bind_table, bind));
  RenderedColumnInfo* chain = nullptr;
  VU_TRY(readback::column_chain(item.table(), chain));
  VU_TRY(set_carried_properties(chain));
  if (!has_values) {
    not_read_back();
    stop = true;
    VU_TRY(end_walk());
    return item.close();
  }
  // A table with fewer rows than its columns claim ends the copy at its last row.
  int64_t held = rows;
  VU_TRY(readback::table_row_count(item.table(), held));
  HostAtom own_location = nullptr;
  host::Args publish;
  publish.out_object(host::key::positional)
      .object(host::key::data, output_.get())
      .atom(host::key::compiled, host::make_atom("Base.Document.Table"))
      .flag32(host::key::final, 1)
      .object(host::key::context, context_)
      .result_location(host::key::location, &own_location);
  VU_TRY(host::invoke(manager_, host::method::publish, publish));
  HostObject* publication = publish.result(0).as_object();
  host::Args none;
  host::Status status = walker_.invoke(host::method::next, none);
  reset_row();
  if (status.ok() && rows == 0) {
    // Only the panel values: one row that places the cell.
    size_t index = 0;
    for (RenderedColumnInfo* column = chain; column != nullptr; column = column->next, ++index) {
      const auto found = own_index_.find(column->name);
      if (found == own_index_.end() || !panel_column_[found->second]) continue;
      if (readback::copyable(*column, own_[found->second]))
        readback::copy_value(*column, own_[found->second], row_ + own_[found->second].offset);
    }
    host::Args add;
    add.pointer(host::key::value_pointer, row_);
    status = output_.invoke(host::method::add_row, add);
  } else if (status.ok()) {
    status = copy_rows(chain, std::min(rows, held), stop);
  }
  if (status.ok()) status = end_walk();
  host::Args commit;
  commit.int32(host::key::commit_final, 1).int32(host::key::commit_option, 0);
  const host::Status committed = output_.invoke(host::method::commit, commit);
  host::Args take;
  take.object(host::key::output, publication);
  const host::Status taken = host::invoke(manager_, host::method::take_result, take);
  VU_TRY(status);
  VU_TRY(committed);
  VU_TRY(taken);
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
      host::Args set;
      set.atom(host::key::column_name, entry.name)
          .atom(host::key::property, entry.name)
          .value(host::key::value, entry.value);
      VU_TRY(output_.invoke(host::method::set_column, set));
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
      VU_TRY(render_cells(manager_, compiled_, split.source(), context_, dynamics_.data(), dynamic_count_,
                          cells_));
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

host::Status ComputedReadBack::run() {
  count_ = 0;
  context_ = host_get_output_context();
  nobs_atom_ = host_make_context_atom(context_, "___NOBS___", 10);
  bool stop = false;
  VU_TRY(dynamic_values(stop));
  if (stop) return {};
  VU_TRY(panel_names());

  host::Args output_args;
  output_args.object(host::key::context, context_)
      .int32(host::key::data_option, -1)
      .atom(host::key::name, host::make_atom(matrix_readback_table().output_name))
      .atom(host::key::label, host::make_atom(matrix_readback_table().procedure_label));
  VU_TRY(host::create_object("rvx", "data", output_args, output_));
  host::Args none;
  VU_TRY(host::create_object("Rvx", "Table_helper", none, walker_, host::ReleaseStyle::table_helper));
  readback::RenderState state(manager_);
  VU_TRY(state.status());

  VU_TRY(bind_input(graph_));
  std::vector<HostAtom> tables;
  VU_TRY(split_tables(graph_, tables));
  // In a BY run the output columns come from every cell of every group, so that each
  // group's tables have them all.
  if (tables.empty())
    VU_TRY(render_cells(manager_, compiled_, input_source(graph_), context_, dynamics_.data(), dynamic_count_,
                        cells_));
  else
    VU_TRY(render_cells(manager_, compiled_, input_source(graph_), context_, nullptr, 0, cells_));
  HostObject* opener = nullptr;
  VU_TRY(registry_opener(host_get_limits_context(0), opener));
  if (opener == nullptr) {
    not_read_back();
    return {};
  }
  VU_TRY(define_columns(opener, cells_));
  if (tables.empty())
    VU_TRY(read_cells(opener, stop));
  else
    VU_TRY(read_by_groups(opener, tables, stop));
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
