// A read pass that follows the host's BY groups: every variable is bound into a row image
// laid out like the host's rows (so the fast copy applies), rows are fetched on whichever
// path the handle asks for, and a group's end does not end the pass: next_group() goes on
// with the following group on the same binding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/abi.h"
#include "host/dataset.h"
#include "host/status.h"

class GroupReader {
 public:
  explicit GroupReader(DataSetHandle* data);
  GroupReader(const GroupReader&) = delete;
  GroupReader& operator=(const GroupReader&) = delete;

  host::Status status() const { return status_; }
  // Moves to the next BY group (the first on the first call); false after the last.
  bool next_group();
  // The next row of the current group, or null at its end or after a failure.
  const void* next();

  int32_t variable_count() const { return static_cast<int32_t>(variables_.size()); }
  const VarInfo* variable(int32_t number) const {
    if (number < 1 || number > variable_count()) return nullptr;
    return variables_[static_cast<size_t>(number - 1)];
  }
  double number(int32_t number) const {
    return host::stored_number(cell(number), variables_[static_cast<size_t>(number - 1)]->length);
  }
  std::string_view text(int32_t number) const {
    return {reinterpret_cast<const char*>(cell(number)),
            static_cast<size_t>(variables_[static_cast<size_t>(number - 1)]->length)};
  }
  const std::byte* cell(int32_t number) const {
    return row_.data() + offsets_[static_cast<size_t>(number - 1)];
  }

 private:
  host::Status open();

  DataSetHandle* data_;
  ObsBinding* binding_ = nullptr;
  host::RowFetch rows_;
  std::vector<const VarInfo*> variables_;
  std::vector<size_t> offsets_;
  std::vector<std::byte> row_;
  host::Status status_;
  bool at_end_ = false;
};
