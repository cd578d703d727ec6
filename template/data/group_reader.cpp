/*
 * Reads a data set row by row within its BY groups, with the rows landing in one buffer that the
 * reader owns. The constructor binds the variables to places in that buffer, next_group() moves
 * into a group and clears the end mark, and next() refills the buffer, so a returned pointer shows
 * the latest row only.
 */
#include "template/data/group_reader.h"

#include <algorithm>

#include "host/dataset.h"

GroupReader::GroupReader(DataSetHandle* data) : data_(data), rows_(data) {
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
  // Sized once, before binding: bind_variable gets addresses inside row_, which a later resize
  // would leave dangling. Lengths 8, 3 and 8 give offsets 0, 8 and 11.
  row_.assign(std::max(place, static_cast<size_t>(std::max(row_length, 0))), std::byte{0});
  for (int32_t number = 1; number <= count; ++number)
    VU_TRY(host::bind_variable(binding_, number, row_.data() + offsets_[static_cast<size_t>(number - 1)],
                               variables_[static_cast<size_t>(number - 1)]->length));
  return host::commit_binding(binding_);
}

bool GroupReader::next_group() {
  if (status_.failed()) return false;
  if (!host::view_next_group(data_)) return false;
  at_end_ = false;
  return true;
}

const void* GroupReader::next() {
  if (at_end_) return nullptr;
  if (rows_.next() == nullptr) {
    // A null row means the group's end or a failed fetch; the status tells which.
    status_ = rows_.status();
    at_end_ = true;
    return nullptr;
  }
  if (host::Status s = host::load_row_unless_copied(binding_); s.failed()) {
    status_ = s;
    at_end_ = true;
    return nullptr;
  }
  return row_.data();
}
