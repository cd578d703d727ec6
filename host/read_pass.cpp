/*
 * Reads a data set row by row into one buffer that is reused for each row. Opening collects the
 * variables, lays them out in the buffer and binds each to its place; next() then moves the cursor
 * and has the bound values loaded. The first failure is kept in the status and stops the pass, and
 * the destructor finishes the view if no ending call was made.
 */
#include "read_pass.h"

#include <algorithm>

#include "dataset.h"

namespace host {

ReadPass::ReadPass(DataSetHandle* data) : data_(data), rows_(data) {
  status_ = open();
  if (status_.failed()) at_end_ = true;
}

ReadPass::~ReadPass() {
  if (!ended_) (void)finish();
}

Status ReadPass::open() {
  int32_t count = 0;
  VU_TRY(dataset_var_count(data_, &count));
  int32_t row_length = 0;
  VU_TRY(dataset_attribute(data_, DataSetAttr::RowLength, &row_length));
  variables_.reserve(static_cast<size_t>(std::max(count, 0)));
  offsets_.reserve(variables_.capacity());
  VU_TRY(view_begin_read(data_));
  VU_TRY(create_binding(data_, count, &binding_));
  // Each variable sits after the ones before it, as in the host's rows.
  size_t place = 0;
  for (int32_t number = 1; number <= count; ++number) {
    const VarInfo* info = nullptr;
    VU_TRY(get_variable(data_, number, &info));
    if (info->length <= 0) return host::Status(kStatusNotFound);
    variables_.push_back(info);
    // Lengths of 8, 3 and 8 give offsets 0, 8 and 11: values are packed without alignment gaps.
    offsets_.push_back(place);
    place += static_cast<size_t>(info->length);
  }
  // At least one byte, so that next() never hands out a null row image for a real row.
  row_.assign(std::max({place, static_cast<size_t>(std::max(row_length, 0)), size_t{1}}), std::byte{0});
  // Binding waits until the buffer has its final size, because the binding keeps addresses inside
  // it and a later resize could move them.
  for (int32_t number = 1; number <= count; ++number)
    VU_TRY(bind_variable(binding_, number, row_.data() + offsets_[static_cast<size_t>(number - 1)],
                         variables_[static_cast<size_t>(number - 1)]->length));
  return commit_binding(binding_);
}

const void* ReadPass::next() {
  if (at_end_) return nullptr;
  // Null means either the end of the rows or a failure; the copied status tells which.
  if (rows_.next() == nullptr) {
    status_ = rows_.status();
    at_end_ = true;
    return nullptr;
  }
  if (Status s = load_row_unless_copied(binding_); s.failed()) {
    status_ = s;
    at_end_ = true;
    return nullptr;
  }
  ++rows_read_;
  return row_.data();
}

Status ReadPass::finish() {
  // The flags are set before the call, so the destructor does not finish the view again even when
  // this call fails.
  ended_ = at_end_ = true;
  return view_finish(data_);
}

Status ReadPass::end_pass() {
  ended_ = at_end_ = true;
  return end_dataset_pass(data_);
}

Status ReadPass::rewind() {
  ended_ = at_end_ = true;
  return view_rewind(data_, RewindMode::FirstObservation);
}

const VarInfo* ReadPass::variable(int32_t number) const {
  if (number < 1 || number > variable_count()) return nullptr;
  return variables_[static_cast<size_t>(number - 1)];
}

// The number must be within 1..variable_count(): the null that variable() gives outside that range
// is not tested here.
double ReadPass::number(int32_t number) const {
  return stored_number(cell(number), variable(number)->length);
}

// The view points into the row buffer, so the next row overwrites its text; copy it to keep it
// longer.
std::string_view ReadPass::text(int32_t number) const {
  return {reinterpret_cast<const char*>(cell(number)), static_cast<size_t>(variable(number)->length)};
}

}  // namespace host
