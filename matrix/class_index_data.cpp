/*
 * Computes a statistic per BY group and tuple of class-index values, then joins it onto the rows
 * of a copy of the view. A first pass through the view fills a map from group and tuple to the
 * statistic; a second pass reads the rows into a shared buffer, looks up their tuples and adds
 * them to a new table. Between the passes the table's columns are declared, the buffer is bound
 * and the table is published, in an order fixed by the fields these steps share. Last, the table
 * is opened and its new column is registered in the graph state.
 */
#include "matrix/class_index_data.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/dataset.h"
#include "host/object_keys.h"
#include "host/pool.h"
#include "host/services.h"
#include "matrix/panel_layout.h"
#include "matrix/read_variables.h"
#include "template/data/collection_values.h"
#include "template/data/sorted_views.h"
#include "template/data/summary_engine.h"
#include "template/template_status.h"

namespace {

constexpr char kTempName[] = "tempdata";
constexpr char kTableClass[] = "base.datastep.table";

// An object serves one build: its vectors, map and row size only grow and are not reset. It owns
// row_ and binding_, so a copy would release both a second time.
class ClassIndexData {
 public:
  ClassIndexData(HostObject* manager, DataSetHandle* view, GraphState& state)
      : manager_(manager),
        view_(view),
        state_(state),
        // Without a response variable the panels are ordered by their counts.
        stat_(state.matrix_y_var != 0 ? panel_order_statistic(state.panel_sort_mode) : summary::kCount) {}
  ~ClassIndexData() {
    if (output_ != nullptr) {
      // A publication that was begun is finished, so that the manager holds nothing of it.
      host::Args take;
      take.object(host::key::positional, output_);
      (void)host::invoke(manager_, host::method::take_result, take);
    }
    // The binding points into row_, and row_ comes from the pool of data_, so the order is
    // binding, row, table object.
    if (binding_ != nullptr) (void)host::release_binding(binding_);
    if (row_ != nullptr) util_pool_free(data_.get()->pool, row_, row_size_, pool_flags::kGeneral);
    (void)data_.reset();
  }
  ClassIndexData(const ClassIndexData&) = delete;
  ClassIndexData& operator=(const ClassIndexData&) = delete;

  // out: the new table, or the view when the summary run failed.
  host::Status build(DataSetHandle*& out) {
    out = nullptr;
    VU_TRY(collection_count(state_.class_index_columns, n_));
    bool summarized = false;
    VU_TRY(summarize(summarized));
    // A failed summary run is not an error here. The caller then gets back its own handle instead
    // of a second one, and the class-index list stays as it was.
    if (!summarized) {
      VU_TRY(host::view_rewind(view_, host::RewindMode::FirstObservation));
      out = view_;
      return {};
    }
    VU_TRY(make_table());
    VU_TRY(bind_view());
    VU_TRY(publish());
    VU_TRY(copy_rows());
    return open(out);
  }

 private:
  // The statistic of every cell, by BY group and the cell's whole class-index tuple.
  host::Status summarize(bool& summarized) {
    summary::Engine engine;
    VU_TRY(engine.create(nullptr, view_));
    int64_t table = 0;
    VU_TRY(engine.new_table(table));
    // Class values take 8 bytes each in a result row and the statistic follows them: with two
    // class columns they stand at 0 and 8, the statistic at 16, and the row needs 24 bytes.
    int64_t offset = 0;
    for (int32_t j = 1; j <= n_; ++j) {
      int32_t column = 0;
      VU_TRY(list_int(state_.class_index_columns, j, column));
      VU_TRY(engine.add_class(column, summary::kClassOrderData, state_.panel_missing, table, offset));
      index_columns_.push_back(column);
      offset += 8;
    }
    const bool median = stat_ == summary::kMedian;
    const int32_t response = static_cast<int32_t>(state_.matrix_y_var);
    int32_t analysis = 0;
    // The response is numbered as in the input data, so it is mapped to the view's numbering
    // first. For a count, analysis stays 0.
    if (response != 0 && stat_ != summary::kCount)
      VU_TRY(matrix_map_variable(state_.input_data, view_, response, analysis));
    int64_t handle = 0, variable_handle = 0;
    VU_TRY(engine.new_analysis(handle, median));
    VU_TRY(engine.set_analysis(handle, analysis, variable_handle, median));
    const int64_t stat_offset = offset;
    VU_TRY(engine.request(handle, stat_, variable_handle, stat_offset, median));
    VU_TRY(engine.table_add(table, handle, median));
    auto* row = static_cast<unsigned char*>(engine.allocate(stat_offset + 8));
    if (row == nullptr) return host::Status(kStatusOutOfMemory);
    VU_TRY(engine.prepare());
    // In this case the frequency reported with the result row replaces the requested statistic.
    const bool by_count = state_.panel_missing != 0 && (stat_ == summary::kCount || response == 0);
    for (int32_t group = 1; host::view_next_group(view_); ++group) {
      // The run's failure is reported through the flag alone; the status returned is that of the
      // release. Statistics stored for earlier groups are then not used.
      if (engine.run().failed()) {
        summarized = false;
        return engine.release();
      }
      VU_TRY(engine.open_results(table));
      bool end = false;
      double frequency = 0;
      VU_TRY(engine.first_row(table, end, frequency));
      while (!end) {
        VU_TRY(engine.row_data(table, row));
        double value = 0;
        std::memcpy(&value, row + stat_offset, sizeof value);
        if (by_count) value = frequency;
        statistics_[cell_key(group, row, 8)] = value;
        VU_TRY(engine.next_row(table, end, frequency));
      }
      VU_TRY(engine.close_results());
    }
    // The loop above has used up the groups; copy_rows needs to start again at the first one, with
    // the same numbering from 1.
    VU_TRY(host::view_rewind(view_, host::RewindMode::FirstObservation));
    summarized = true;
    return engine.release();
  }

  // BY group and the class-index values, read `stride` bytes apart from `values`.
  std::string cell_key(int32_t group, const unsigned char* values, size_t stride) const {
    // The key is raw bytes, 4 for the group and 8 per class value, so two class columns give 20
    // bytes. Comparing bytes instead of numbers lets missing values, which may be NaNs, find their
    // match.
    std::string key(reinterpret_cast<const char*>(&group), sizeof group);
    for (int32_t j = 0; j < n_; ++j) {
      double value = 0;
      std::memcpy(&value, values + static_cast<size_t>(j) * stride, sizeof value);
      // Negative zero equals zero but has other bytes; this assignment turns it into positive
      // zero, so both land in the same cell.
      if (value == 0) value = 0;
      key.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    return key;
  }

  host::Status make_table() {
    host::Args args;
    args.int32(host::key::data_option, -1)
        .atom(host::key::name, host::make_atom(kTempName))
        .atom(host::key::label, host::make_atom(kTempName));
    VU_TRY(host::create_object("rvx", "data", args, data_, host::ReleaseStyle::plain, manager_));
    VU_TRY(host::dataset_var_count(view_, &variable_count_));
    for (int32_t k = 1; k <= variable_count_; ++k) {
      const VarInfo* info = nullptr;
      VU_TRY(host::get_variable(view_, k, &info));
      if (info == nullptr) return host::Status(kStatusNotFound);
      host::Args add;
      add.record(host::key::var_info, info);
      VU_TRY(data_.invoke(host::method::add_column, add));
      infos_.push_back(info);
      // The offset is taken before the size grows. A numeric, a 5-byte text and another numeric
      // variable get offsets 0, 8 and 16 in a row of 24 bytes; a text of length 0 still gets a
      // cell.
      offsets_.push_back(row_size_);
      row_size_ += summary::round_up8(host::is_numeric(*info) ? 8 : std::max(info->length, 1));
    }
    // The statistic's column comes after the view's variables, so these keep their numbers in the
    // new table. It is tied to the address of cell_, which copy_rows sets before adding a row.
    VU_TRY(add_index_column(data_, state_.render_data ? &state_.render_data : nullptr,
                            host::make_atom(index_column_name(n_ + 1)), &cell_));
    host::Args none;
    return data_.invoke(host::method::end_columns, none);
  }

  // Every variable of the view into a row of the table's own cells.
  host::Status bind_view() {
    MemPool* pool = data_.get()->pool;
    // A view without variables still gets a real buffer. The raised size is stored back because
    // the destructor passes row_size_ when it frees the row.
    row_size_ = std::max<int64_t>(row_size_, 8);
    row_ = static_cast<std::byte*>(pool->allocate(pool, row_size_, pool_flags::kGeneral));
    if (row_ == nullptr) {
      host_report_no_memory(row_size_);
      return host::Status(kStatusOutOfMemory);
    }
    std::memset(row_, 0, static_cast<size_t>(row_size_));
    VU_TRY(host::view_begin_read(view_));
    VU_TRY(host::create_binding(view_, variable_count_, &binding_));
    std::vector<int32_t> bound;
    for (int32_t k = 1; k <= variable_count_; ++k) {
      const VarInfo& info = *infos_[static_cast<size_t>(k - 1)];
      // The table column and the view variable share this cell: loading an observation fills it
      // and add_row takes it from there, with no copying per variable.
      void* cell = row_ + offsets_[static_cast<size_t>(k - 1)];
      host::Args args;
      args.int32(host::key::column, k).pointer(host::key::value_pointer, cell);
      VU_TRY(data_.invoke(host::method::set_column, args));
      VU_TRY(host::bind_variable(binding_, k, cell, host::is_numeric(info) ? 8 : info.length));
      bound.push_back(k);
    }
    VU_TRY(host::commit_binding(binding_));
    return host::declare_read_variables(view_, bound);
  }

  host::Status publish() {
    host::Args args;
    args.out_object(host::key::positional)
        .object(host::key::data, data_.get())
        .atom(host::key::compiled, host::make_atom(kTableClass))
        .atom(host::key::name, host::make_atom(kTempName))
        .atom(host::key::label, host::make_atom(kTempName))
        .result_location(host::key::location, &reference_)
        .flag32(host::key::final, 1);
    VU_TRY(host::invoke(manager_, host::method::publish, args));
    // From here until open takes it, a non-null output_ marks a publication that the destructor
    // still has to finish.
    output_ = args.result(0).as_object();
    return {};
  }

  // Every row of the view, group after group, with its cell's statistic; a cell the summary
  // gave no row has a missing statistic.
  host::Status copy_rows() {
    std::vector<unsigned char> tuple(static_cast<size_t>(n_) * 8);
    host::RowFetch rows(view_);
    for (int32_t group = 1; host::view_next_group(view_); ++group) {
      while (rows.next() != nullptr) {
        VU_TRY(host::load_row_unless_copied(binding_));
        for (int32_t j = 0; j < n_; ++j) {
          const int32_t column = index_columns_[static_cast<size_t>(j)];
          // The number indexes offsets_, so it is checked first. The copy below takes 8 bytes as a
          // double; cells are at least that wide, so it stays inside the row.
          if (column < 1 || column > variable_count_) return host::Status(kStatusNotFound);
          std::memcpy(tuple.data() + static_cast<size_t>(j) * 8,
                      row_ + offsets_[static_cast<size_t>(column - 1)], 8);
        }
        const auto found = statistics_.find(cell_key(group, tuple.data(), 8));
        cell_ = found != statistics_.end() ? found->second : module_missing_value();
        host::Args none;
        VU_TRY(data_.invoke(host::method::add_row, none));
      }
      // A null row ends the loop both at the end of the group and after a read failure; the status
      // tells them apart.
      VU_TRY(rows.status());
    }
    host::Args none;
    return data_.invoke(host::method::commit, none);
  }

  host::Status open(DataSetHandle*& out) {
    host::Args take;
    take.object(host::key::positional, output_);
    // Cleared before the call, so that the destructor does not take the result a second time, even
    // when the call fails.
    output_ = nullptr;
    VU_TRY(host::invoke(manager_, host::method::take_result, take));
    host::Args args;
    args.atom(host::key::location, reference_)
        .out_kind(host::key::dataset_handle, kArgRawPointer)
        .int32(host::key::open_mode, 1);
    VU_TRY(host::invoke(manager_, host::method::open, args));
    auto* table = static_cast<DataSetHandle*>(args.result_of(host::key::dataset_handle).as_pointer());
    if (table == nullptr) return host::Status(kStatusNotFound);
    // For a view of seven variables with class-index columns 3 and 5, the new column is number 8
    // and the list becomes 8, 3, 5.
    int32_t number = 0;
    host::Status found = host::find_variable(table, index_column_name(n_ + 1), &number);
    // The new column leads the class-index columns, so that the next sort orders by it first.
    if (found.ok() && number != 0 && state_.class_index_columns)
      found = state_.class_index_columns.insert_front(host::Value::int32(number));
    if (found.ok()) found = host::view_rewind(table, host::RewindMode::FirstObservation);
    // The handle was opened here and out is still null, so nobody else could finish it.
    if (found.failed()) {
      (void)host::view_finish(table);
      return found;
    }
    out = table;
    return {};
  }

  HostObject* manager_;
  DataSetHandle* view_;
  GraphState& state_;
  const int32_t stat_;
  int32_t n_ = 0;
  // Class-index column numbers in list order, saved before open puts the new column at the front
  // of that list.
  std::vector<int32_t> index_columns_;
  std::map<std::string, double> statistics_;
  host::Object data_;
  int32_t variable_count_ = 0;
  std::vector<const VarInfo*> infos_;
  std::vector<int64_t> offsets_;
  int64_t row_size_ = 0;
  std::byte* row_ = nullptr;
  ObsBinding* binding_ = nullptr;
  double cell_ = 0;
  HostObject* output_ = nullptr;
  HostAtom reference_ = nullptr;
};

}  // namespace

int32_t panel_order_statistic(int32_t panel_sort_mode) {
  switch (panel_sort_mode) {
    case kPanelOrderMean: return summary::kMean;
    case kPanelOrderMedian: return summary::kMedian;
    default: return summary::kCount;
  }
}

host::Status matrix_build_class_index_data(HostObject* manager, DataSetHandle* sorted_view, GraphState& state,
                                           DataSetHandle*& table) {
  // On return the destructor releases the row buffer, the binding and the building object; an
  // opened table stays with the caller.
  ClassIndexData data(manager, sorted_view, state);
  return data.build(table);
}
