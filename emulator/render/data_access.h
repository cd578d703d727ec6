// How the render services reach data sets behind DataSetHandle records: the rows of
// a handle's current BY group, and handles that open a produced table for reading.
// The data services of the host replace the default with set_data_access; the
// default serves handles registered here (tests, and produced tables it opened).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "host/abi.h"

namespace emu {
class DataSet;
}

namespace emu::render {

struct GroupRows {
  std::shared_ptr<const DataSet> data;
  uint64_t first = 0;  // first row of the current BY group
  uint64_t end = 0;    // one past its last row
};

struct DataAccess {
  // Rows of the handle's current BY group (all rows without BY groups); nullopt when unknown.
  std::function<std::optional<GroupRows>(DataSetHandle*)> rows_of;
  // A readable handle on `data`, whose rows are those of the BY group `by_group` names (empty:
  // none known); null when it cannot be made.
  std::function<DataSetHandle*(std::shared_ptr<const DataSet> data, const std::string& by_group)> open_table;
  std::function<void(DataSetHandle*)> close_table;
  // The data set the step's procedure reads (its DATA=); null when unknown.
  std::function<std::shared_ptr<const DataSet>()> step_input;
};

void set_data_access(DataAccess access);
const DataAccess& data_access();

// The default registry: a handle per data set, all of its rows.
DataSetHandle* register_data_set(std::shared_ptr<const DataSet> data);
void unregister_data_set(DataSetHandle* handle);

}  // namespace emu::render
