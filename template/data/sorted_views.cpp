/*
 * Turns sort requests into signed key lists, negative for descending, and has the host sort a data
 * set into a utility view that is opened and handed to the caller. For a class-format index sort,
 * the input is first copied row by row through the renderer into a table with added columns that
 * number each class value by first appearance, and that copy is sorted in its place. Building the
 * copy also stores the added columns' numbers in the graph state, where the key list and later
 * index-column sorts read them. The sort of a summary table by one or two variables shares just
 * the sort-and-open step.
 */
#include "template/data/sorted_views.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_keys.h"
#include "host/render_objects.h"
#include "host/text_util.h"
#include "template/data/collection_values.h"
#include "template/data/group_reader.h"
#include "template/data/render_binding.h"
#include "template/template_status.h"

namespace {

constexpr char kTempName[] = "tempdata";
constexpr char kTableClass[] = "base.datastep.table";

// A view made here and not yet handed to the caller: finished when it goes out of scope.
class OwnedView {
 public:
  OwnedView() = default;
  explicit OwnedView(DataSetHandle* view) : view_(view) {}
  OwnedView(const OwnedView&) = delete;
  OwnedView& operator=(const OwnedView&) = delete;
  // Finishes the view already held before taking the other's. The source is left empty, so its
  // destructor finishes nothing and one owner remains.
  OwnedView& operator=(OwnedView&& other) noexcept {
    finish();
    view_ = other.release();
    return *this;
  }
  ~OwnedView() { finish(); }
  explicit operator bool() const { return view_ != nullptr; }
  DataSetHandle* get() const { return view_; }
  // Hands the view over without finishing it; from here on the receiver has to finish it.
  DataSetHandle* release() { return std::exchange(view_, nullptr); }
  void finish() {
    if (view_ != nullptr) (void)host::view_finish(view_);
    view_ = nullptr;
  }

 private:
  DataSetHandle* view_ = nullptr;
};

// Sorts input into view and opens it; any status but Status() is reported, a host failure fails.
host::Status sort_and_open(DataSetHandle* input, DataSetHandle* view, std::span<const int32_t> signed_keys) {
  host::Status status = host::sort_into(input, view, signed_keys);
  host::report_failed_call(status);
  if (status.failed()) return status;
  status = host::open_view(view);
  host::report_failed_call(status);
  return status.failed() ? status : host::Status();
}

// Keys a double by its bits so that values the language compares as unequal to themselves (NaN)
// can still be found again. 0.0 and -0.0 are equal but differ in their sign bit, so both are given
// key 0.
uint64_t number_key(double value) { return value == 0 ? 0 : std::bit_cast<uint64_t>(value); }

// What is needed to number the values of one class variable. A loaded format sends every value
// through `positions` as text; without one, character values use `positions` with their raw bytes
// and numeric values use `number_positions`.
struct ClassColumn {
  int32_t variable = 0;
  const std::byte* value = nullptr;  // the variable's cell in the tempdata row
  int32_t length = 0;
  bool numeric = true;
  ClassFormat format;
  std::unordered_map<std::string, double> positions;  // formatted text or raw bytes -> position
  std::unordered_map<uint64_t, double> number_positions;
};

// The class-format index copy of the input; owns what it makes until it is done.
class ClassIndexCopy {
 public:
  ClassIndexCopy(GraphState& state, int32_t class_count) : state_(state), n_(class_count) {}
  ~ClassIndexCopy() { (void)data_object_.reset(); }

  // The steps depend on each other in this order: the columns must exist before cells are attached
  // to them, the row buffer before the classes can point into it, and the table must be published
  // before rows are added. `out` is set only when the last step succeeds.
  host::Status build(DataSetHandle*& out) {
    out = nullptr;
    if (!state_.render_manager || !state_.render_data || state_.input_data == nullptr)
      return host::Status(kStatusNotFound);
    // Starts a new list, so column numbers from an earlier copy do not mix with those that open()
    // adds.
    VU_TRY(host::List::create(state_.class_index_columns));
    VU_TRY(create_table());
    VU_TRY(copy_input_columns());
    VU_TRY(add_index_columns());
    VU_TRY(bind_input());
    VU_TRY(describe_classes());
    VU_TRY(publish());
    host::Status status = fill_rows();
    if (status.ok()) status = open(out);
    // A non-null `output_` means the publication was begun and its result not yet taken. Failures
    // before publish() leave it null and skip this.
    if (status.failed() && output_ != nullptr) {
      // Finishes the publication that was begun.
      host::Args args;
      args.object(host::key::positional, output_);
      (void)state_.render_manager.invoke(host::method::take_result, args);
      output_ = nullptr;
    }
    return status;
  }

 private:
  host::Status create_table() {
    host::Args args;
    args.int32(host::key::data_option, -1)
        .atom(host::key::name, host::make_atom(kTempName))
        .atom(host::key::label, host::make_atom(kTempName));
    return host::create_object("rvx", "data", args, data_object_, host::ReleaseStyle::plain,
                               state_.render_manager.get());
  }

  // Repeats the input's variables in their own order ahead of the index columns, so variable k of
  // the input is column k here and the caller's key numbers also fit the copy. It lays out the row
  // buffer in the same pass.
  host::Status copy_input_columns() {
    VU_TRY(host::dataset_var_count(state_.input_data, &variable_count_));
    size_t place = 0;
    for (int32_t k = 1; k <= variable_count_; ++k) {
      const VarInfo* info = nullptr;
      VU_TRY(host::get_variable(state_.input_data, k, &info));
      if (info == nullptr) return host::Status(kStatusNotFound);
      host::Args args;
      args.record(host::key::var_info, info);
      VU_TRY(data_object_.invoke(host::method::add_column, args));
      infos_.push_back(info);
      offsets_.push_back(place);
      const size_t width =
          host::is_numeric(*info) ? sizeof(double) : static_cast<size_t>(std::max(info->length, 1));
      // Rounds each cell up to a multiple of 8 so that doubles stay aligned: a text of length 5
      // takes 8 bytes, one of length 12 takes 16, and the number after it starts on an 8-byte
      // boundary.
      place += (width + 7) / 8 * 8;
    }
    // Keeps the block request at 8 bytes or more even when the input has no variables.
    row_size_ = std::max(place, size_t{8});
    return host::Status();
  }

  host::Status add_index_columns() {
    // Sized once, before the loop passes out the addresses of its elements. Resizing the vector
    // later could move them and leave the table reading stale memory.
    cells_.assign(static_cast<size_t>(std::max(n_, 0)), 0.0);
    for (int32_t c = 1; c <= n_; ++c) {
      VU_TRY(add_index_column(data_object_, &state_.render_data, host::make_atom(index_column_name(c)),
                              &cells_[static_cast<size_t>(c - 1)]));
    }
    host::Args none;
    return data_object_.invoke(host::method::end_columns, none);
  }

  // Gives the input's binding and the table's column the same cell for each variable. Loading an
  // input row therefore also fills the table's next row, with no copying between the two.
  host::Status bind_input() {
    // The block is obtained through the renderer's data object; this class keeps a plain pointer
    // and does not free it.
    row_ = static_cast<std::byte*>(
        host::object_block(state_.render_data.get(), static_cast<int64_t>(row_size_)));
    if (row_ == nullptr) return host::Status(kStatusOutOfMemory);
    VU_TRY(host::view_begin_read(state_.input_data));
    VU_TRY(host::create_binding(state_.input_data, variable_count_, &binding_));
    std::vector<int32_t> bound;
    for (int32_t k = 1; k <= variable_count_; ++k) {
      const VarInfo& info = *infos_[static_cast<size_t>(k - 1)];
      void* cell = row_ + offsets_[static_cast<size_t>(k - 1)];
      host::Args args;
      args.int32(host::key::column, k).pointer(host::key::value_pointer, cell);
      VU_TRY(data_object_.invoke(host::method::set_column, args));
      VU_TRY(host::bind_variable(binding_, k, cell, host::is_numeric(info) ? 8 : info.length));
      bound.push_back(k);
    }
    VU_TRY(host::commit_binding(binding_));
    return host::declare_read_variables(state_.input_data, bound);
  }

  host::Status describe_classes() {
    classes_.resize(static_cast<size_t>(std::max(n_, 0)));
    for (int32_t l = 1; l <= n_; ++l) {
      ClassColumn& column = classes_[static_cast<size_t>(l - 1)];
      VU_TRY(list_int(state_.key_vars, l, column.variable));
      // Checked before the number is used as an index into `infos_` and `offsets_`, which hold one
      // entry per input variable, counted from 1.
      if (column.variable < 1 || column.variable > variable_count_) return host::Status(kStatusNotFound);
      const VarInfo& info = *infos_[static_cast<size_t>(column.variable - 1)];
      column.value = row_ + offsets_[static_cast<size_t>(column.variable - 1)];
      column.numeric = host::is_numeric(info);
      column.length = info.length;
      column.format.width = info.format_width;
      column.format.decimals = info.format_decimals;
      std::string_view name = host::variable_format_name(info);
      // A numeric variable with a width but no format name is treated as having format F, so its
      // values are grouped by their printed form, not by their exact value.
      if (name.empty() && column.numeric && info.format_width > 0) name = "F";
      // No format applies: index_of() then tells values apart by their raw content.
      if (name.empty()) continue;
      VU_TRY(host::load_format(name, &column.format.format));
      if (column.format.format.record == nullptr) continue;
      // Zero decimals count as not given here, so the format's own default replaces them.
      if (column.format.decimals < 1) column.format.decimals = column.format.format.record->default_decimals;
      // A width that was not given comes from the format, and the table's column is told the same
      // width that index_of() formats with.
      if (column.format.width < 1) {
        column.format.width = column.format.format.record->default_width;
        host::Args args;
        args.atom(host::key::column_name, host::make_atom(host::variable_name(info)))
            .int32(host::key::format_width, column.format.width);
        VU_TRY(data_object_.invoke(host::method::set_column, args));
      }
    }
    return host::Status();
  }

  // Begins the output of the table. It yields two things used later: `output_`, which take_result
  // needs, and `table_reference_`, the location by which open() finds the table.
  host::Status publish() {
    host::Args args;
    args.out_object(host::key::positional)
        .object(host::key::data, data_object_.get())
        .atom(host::key::compiled, host::make_atom(kTableClass))
        .atom(host::key::name, host::make_atom(kTempName))
        .atom(host::key::label, host::make_atom(kTempName))
        .result_location(host::key::location, &table_reference_)
        .flag32(host::key::final, 1);
    VU_TRY(state_.render_manager.invoke(host::method::publish, args));
    output_ = args.result(0).as_object();
    return host::Status();
  }

  // Looks the current row's value up among those met so far and gives its position, counted from
  // 1. Values B, A, B in row order give 1, 2, 1.
  host::Status index_of(ClassColumn& column, double& position) {
    if (column.format.loaded()) {
      std::string text;
      if (column.numeric) {
        double value = 0;
        std::memcpy(&value, column.value, sizeof value);
        VU_TRY(host::format_number(value, column.format.width, column.format.decimals, column.format.format,
                                   &text));
      } else {
        VU_TRY(host::format_char(
            std::string_view(reinterpret_cast<const char*>(column.value), static_cast<size_t>(column.length)),
            column.format.width, column.format.format, &text));
      }
      // Trims the text so that values whose printed forms differ only in padding share one
      // position.
      text.resize(static_cast<size_t>(util_trimmed_length(text.data(), static_cast<int64_t>(text.size()))));
      // The size is read before the insertion, so the first new text gets 0 + 1 = 1 and the next
      // new one 2. A text already present keeps its old position, and the offered one is dropped.
      auto [it, added] =
          column.positions.try_emplace(std::move(text), static_cast<double>(column.positions.size() + 1));
      position = it->second;
      return host::Status();
    }
    if (column.numeric) {
      double value = 0;
      std::memcpy(&value, column.value, sizeof value);
      auto [it, added] = column.number_positions.try_emplace(
          number_key(value), static_cast<double>(column.number_positions.size() + 1));
      position = it->second;
      return host::Status();
    }
    // Unformatted text is compared over its full stored length, without trimming.
    std::string raw(reinterpret_cast<const char*>(column.value), static_cast<size_t>(column.length));
    auto [it, added] =
        column.positions.try_emplace(std::move(raw), static_cast<double>(column.positions.size() + 1));
    position = it->second;
    return host::Status();
  }

  // For each input row, loads the shared buffer, writes the class positions into `cells_`, then
  // adds a table row. The positions must be set before add_row, because the table takes the index
  // values from those cells.
  host::Status fill_rows() {
    VU_TRY(host::view_rewind(state_.input_data, host::RewindMode::FirstObservation));
    host::RowFetch rows(state_.input_data);
    while (rows.next() != nullptr) {
      VU_TRY(host::load_row_unless_copied(binding_));
      for (size_t l = 0; l < classes_.size(); ++l) VU_TRY(index_of(classes_[l], cells_[l]));
      host::Args none;
      VU_TRY(data_object_.invoke(host::method::add_row, none));
    }
    // The loop ends both at the last row and on a read error; this check keeps a partly read input
    // from being committed as complete.
    VU_TRY(rows.status());
    host::Args none;
    return data_object_.invoke(host::method::commit, none);
  }

  // Takes the finished output from the renderer, opens the table by its location, and records
  // where its index columns ended up.
  host::Status open(DataSetHandle*& out) {
    {
      host::Args args;
      args.object(host::key::positional, output_);
      VU_TRY(state_.render_manager.invoke(host::method::take_result, args));
      // Cleared once the result is taken, so that build() does not take it a second time if a
      // later step fails.
      output_ = nullptr;
    }
    host::Args args;
    args.atom(host::key::location, table_reference_)
        .out_kind(host::key::dataset_handle, kArgRawPointer)
        .int32(host::key::open_mode, 1);
    VU_TRY(state_.render_manager.invoke(host::method::open, args));
    auto* table = static_cast<DataSetHandle*>(args.result_of(host::key::dataset_handle).as_pointer());
    if (table == nullptr) return host::Status(kStatusNotFound);
    for (int32_t c = 1; c <= n_; ++c) {
      int32_t number = 0;
      // The column number is looked up by name in the opened table, since the sort needs variable
      // numbers of that table. A number of 0 adds nothing to the list.
      host::Status found = host::find_variable(table, index_column_name(c), &number);
      if (found.failed()) {
        (void)host::view_finish(table);
        return found;
      }
      if (number != 0) {
        found = state_.class_index_columns.add(host::Value::int32(number));
        if (found.failed()) {
          (void)host::view_finish(table);
          return found;
        }
      }
    }
    out = table;
    return host::Status();
  }

  GraphState& state_;
  int32_t n_;
  host::Object data_object_;
  // Non-null only between publish() and the taking of its result.
  HostObject* output_ = nullptr;
  HostAtom table_reference_ = nullptr;
  int32_t variable_count_ = 0;
  std::vector<const VarInfo*> infos_;
  std::vector<size_t> offsets_;
  size_t row_size_ = 0;
  std::byte* row_ = nullptr;
  ObsBinding* binding_ = nullptr;
  // One position per class variable, at addresses the table holds; fill_rows() overwrites them for
  // each row.
  std::vector<double> cells_;
  std::vector<ClassColumn> classes_;
};

}  // namespace

std::string_view sort_view_name(int32_t type) {
  // Both the view-only type (-1) and the plain type (0) use the key-sort name.
  if (type <= kSortPlain) return kViewKeySort;
  if (type == kSortIndexColumns) return kViewIndexColumnSort;
  return kViewClassIndexSort;
}

host::Status sort_add_class_format_index(GraphState& state, int32_t class_count, DataSetHandle*& table) {
  ClassIndexCopy copy(state, class_count);
  return copy.build(table);
}

host::Status sort_data_by_keys(GraphState& state, std::span<const int32_t> keys, int32_t type,
                               DataSetHandle*& sorted, const PanelSortDescending& panel_sort) {
  sorted = nullptr;
  int32_t n = 0;
  VU_TRY(collection_count(state.key_vars, n));
  OwnedView index_copy;
  if (type == kSortClassIndex) {
    // Without its copy the index columns do not exist: nothing to sort by.
    DataSetHandle* copy = nullptr;
    VU_TRY(sort_add_class_format_index(state, n, copy));
    // Owned from here on, so the copy is finished on every early return below.
    index_copy = OwnedView(copy);
  } else if (type == kSortIndexColumns) {
    // The keys are now the recorded index columns, so their count replaces that of the class
    // variables. Their numbers are applied to `state.input_data`, which therefore has to contain
    // those columns.
    VU_TRY(collection_count(state.class_index_columns, n));
  }

  // The whole key list, negative = descending.
  std::vector<int32_t> signed_keys(keys.begin(), keys.end());
  if (type > kSortPlain && state.class_index_columns) {
    int32_t first_code = 0;
    if (type == kSortIndexColumns && state.panel_sort_codes)
      VU_TRY(list_int(state.panel_sort_codes, 1, first_code));
    for (int32_t i = 1; i <= n; ++i) {
      int32_t column = 0;
      VU_TRY(list_int(state.class_index_columns, i, column));
      // Only the first index column can be turned round, and only in an index-column sort. With
      // `by_statistic` {3, 4, 5}, a first code of 4 and columns 7 and 8, the keys added are -7 and
      // 8.
      const bool descending =
          i == 1 && type == kSortIndexColumns &&
          std::ranges::find(panel_sort.by_statistic, first_code) != panel_sort.by_statistic.end();
      signed_keys.push_back(descending ? -column : column);
    }
  } else {
    for (int32_t i = 1; i <= n; ++i) {
      int32_t variable = 0, code = 0;
      VU_TRY(list_int(state.key_vars, i, variable));
      if (state.panel_sort_mode && state.panel_sort_codes) VU_TRY(list_int(state.panel_sort_codes, i, code));
      // Without panel sort codes, `code` stays 0 and does not match the default `descending` of
      // -1, so the variable sorts ascending.
      signed_keys.push_back(code == panel_sort.descending ? -variable : variable);
    }
  }

  DataSetHandle* made = nullptr;
  VU_TRY(host::create_utility_view(sort_view_name(type), &made));
  OwnedView view(made);
  const bool failed =
      sort_and_open(index_copy ? index_copy.get() : state.input_data, view.get(), signed_keys).failed();
  // The sorted view holds its own rows; the copy is done with.
  index_copy.finish();
  if (failed) return host::Status::user_error();  // the sort has reported its failure
  if (type != kSortViewOnly) {
    // Only the caller's keys form BY groups; the class variables order the rows inside each group.
    // Without caller keys there is no BY set-up, but the key list is still recorded.
    if (!keys.empty()) {
      bool enabled = false;
      const host::Status by = host::view_enable_by(view.get(), &enabled);
      // The call can succeed and still leave BY processing off, so both results are checked. The
      // second case becomes a user error because the host status itself shows no failure.
      if (by.failed() || !enabled) {
        host::message<msg::matrix::by_groups_not_set_up>();
        return by.failed() ? by : host::Status::user_error();
      }
      VU_TRY(host::view_set_by_vars(view.get(), keys));
    }
    // Recorded only after the sort and the BY set-up have succeeded, so a failure leaves the
    // previous keys in place. The count is taken from the stored list because `signed_keys` has
    // been moved from.
    state.sort_keys = std::move(signed_keys);
    state.sort_key_count = static_cast<int32_t>(state.sort_keys.size());
  }
  sorted = view.release();
  return {};
}

host::Status sort_data_by_two_vars(DataSetHandle* data, int32_t first, int32_t second, bool descending,
                                   DataSetHandle*& sorted) {
  sorted = nullptr;
  DataSetHandle* view = nullptr;
  VU_TRY(host::create_utility_view(kViewTwoVarSort, &view));
  // One direction serves both variables: first 3 and second 5 descending give -3, -5, while second
  // 0 leaves -3 alone.
  std::vector<int32_t> keys{descending ? -first : first};
  if (second != 0) keys.push_back(descending ? -second : second);
  // The view is held by a plain pointer here, so it has to be finished by hand when the sort
  // fails.
  if (sort_and_open(data, view, keys).failed()) {
    (void)host::view_finish(view);
    return host::Status::user_error();  // the sort has reported its failure
  }
  sorted = view;
  return {};
}

// Used both to create the columns and to find them again in the opened table, so the two stay in
// step. Column 1 is "__ClsFmtIdx1__".
std::string index_column_name(int32_t c) { return "__ClsFmtIdx" + std::to_string(c) + "__"; }

// The table is given the address, not the present value, so `cell` must stay valid for as long as
// rows are added. The renderer's column gets only the description, with no cell.
host::Status add_index_column(host::Object& table, host::Object* renderer, HostAtom name, double* cell) {
  host::Args to_table;
  to_table.atom(host::key::name, name)
      .atom(host::key::label, name)
      .int32(host::key::column_type, kColumnNumeric)
      .pointer(host::key::value_pointer, cell);
  VU_TRY(table.invoke(host::method::add_column, to_table));
  if (renderer == nullptr) return host::Status();
  host::Args to_renderer;
  to_renderer.atom(host::key::name, name)
      .atom(host::key::label, name)
      .int32(host::key::column_type, kColumnNumeric);
  return renderer->invoke(host::method::add_column, to_renderer);
}
