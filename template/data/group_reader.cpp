#include "template/data/group_reader.h"

#include <algorithm>

#include "host/dataset.h"

GroupReader::GroupReader(DataSetHandle* data) : data_(data) {
  status_ = open();
  at_end_ = status_.failed();
}

host::Status GroupReader::open() {
  int32_t count = 0;
  VU_TRY(host::dataset_var_count(data_, &count));
  int32_t row_length = 0;
  VU_TRY(host::dataset_attribute(data_, host::DataSetAttr::RowLength, &row_length));
  VU_TRY(host::view_begin_read(data_));
  VU_TRY(host::create_binding(data_, count, &binding_));
  size_t place = 0;
  for (int32_t number = 1; number <= count; ++number) {
    const VarInfo* info = nullptr;
    VU_TRY(host::get_variable(data_, number, &info));
    if (info == nullptr || info->length <= 0) return host::Status(kStatusNotFound);
    variables_.push_back(info);
    offsets_.push_back(place);
    place += static_cast<size_t>(info->length);
  }
  row_.assign(std::max(place, static_cast<size_t>(std::max(row_length, 0))), std::byte{0});
  for (int32_t number = 1; number <= count; ++number)
    VU_TRY(host::bind_variable(binding_, number, row_.data() + offsets_[static_cast<size_t>(number - 1)],
                               variables_[static_cast<size_t>(number - 1)]->length));
  VU_TRY(host::commit_binding(binding_));
  cursor_ = RowCursor{};
  cursor_.handle = data_;
  return {};
}

bool GroupReader::next_group() {
  if (status_.failed()) return false;
  if (!host::view_next_group(data_)) return false;
  at_end_ = false;
  return true;
}

const void* fetch_next_row(DataSetHandle* data, RowCursor& cursor, host::Status& status) {
  if (data->flags & kHandleFastPath) {
    if (host::Status s = host::cursor_next(&cursor); s.failed()) {
      status = s;
      return nullptr;
    }
    return data->fast_row;
  }
  const int32_t read_status = data->read_row(&cursor);
  data->last_status = read_status;
  if (read_status != 0 || (data->flags & kHandleForceStatus)) {
    if (host::Status s = host::cursor_status(&cursor, read_status); s.failed()) {
      status = s;
      return nullptr;
    }
  }
  return data->current_row;
}

const void* GroupReader::next() {
  if (at_end_) return nullptr;
  if (fetch_next_row(data_, cursor_, status_) == nullptr) {
    at_end_ = true;
    return nullptr;
  }
  if (!(binding_->flags & kBindingFastCopy)) {
    if (host::Status s = host::load_row(binding_); s.failed()) {
      status_ = s;
      at_end_ = true;
      return nullptr;
    }
  }
  return row_.data();
}
