// One read pass over a data set or view: every variable bound into a row image laid out
// like the host's rows, rows fetched on whichever path the handle asks for.
//
//   host::ReadPass pass(data);
//   while (const void* row = pass.next()) { double x = pass.number(3); ... }
//   if (pass.status().failed()) ...
//   pass.finish();  // or pass.rewind() to read the data again
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "abi.h"
#include "dataset.h"
#include "status.h"

namespace host {

class ReadPass {
 public:
  // Counts and describes the variables, binds them and prepares the cursor; a failure
  // is kept in status() and next() then gives null.
  explicit ReadPass(DataSetHandle* data);
  // Finishes the view unless finish() or rewind() ended the pass.
  ~ReadPass();
  ReadPass(const ReadPass&) = delete;
  ReadPass& operator=(const ReadPass&) = delete;

  Status status() const { return status_; }
  // The row image of the next row, or null at the end of the pass or after a failure.
  const void* next();
  int64_t rows_read() const { return rows_read_; }

  Status finish();    // host_view_finish: done with the view
  Status end_pass();  // host_end_dataset_pass: this pass only; the data set is read again later
  Status rewind();    // back to the first observation, to read again

  DataSetHandle* data() const { return data_; }
  int32_t variable_count() const { return static_cast<int32_t>(variables_.size()); }
  // Variables are numbered from 1; null outside 1..variable_count().
  const VarInfo* variable(int32_t number) const;
  size_t offset(int32_t number) const { return offsets_.at(static_cast<size_t>(number - 1)); }
  size_t row_length() const { return row_.size(); }

  // Values of the current row. A short stored number is widened; text keeps its blanks.
  const void* cell(int32_t number) const { return row_.data() + offset(number); }
  double number(int32_t number) const;
  std::string_view text(int32_t number) const;

 private:
  Status open();

  DataSetHandle* data_;
  ObsBinding* binding_ = nullptr;
  RowFetch rows_;
  std::vector<const VarInfo*> variables_;
  std::vector<size_t> offsets_;
  std::vector<std::byte> row_;
  Status status_;
  int64_t rows_read_ = 0;
  bool at_end_ = false;
  bool ended_ = false;
};

}  // namespace host
