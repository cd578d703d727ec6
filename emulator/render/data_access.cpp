/*
 * Keeps one shared DataAccess, a set of functions through which data set handles are read, opened
 * and closed. Until set_data_access replaces it, its functions work on a map that owns each
 * registered handle and pairs it with its rows. The default leaves step_input empty, so a caller
 * has to test it before calling.
 */
#include "render/data_access.h"

#include <map>

#include "data/data_set.h"

namespace emu::render {
namespace {

struct Registered {
  std::unique_ptr<DataSetHandle> handle;
  GroupRows rows;
};

std::map<DataSetHandle*, Registered>& registry() {
  static std::map<DataSetHandle*, Registered> handles;
  return handles;
}

DataAccess default_access() {
  DataAccess access;
  access.rows_of = [](DataSetHandle* handle) -> std::optional<GroupRows> {
    auto it = registry().find(handle);
    if (it == registry().end()) return std::nullopt;
    return it->second.rows;
  };
  access.open_table = [](std::shared_ptr<const DataSet> data, const std::string&) {
    return register_data_set(std::move(data));
  };
  access.close_table = [](DataSetHandle* handle) { unregister_data_set(handle); };
  return access;
}

DataAccess& current() {
  static DataAccess access = default_access();
  return access;
}

}  // namespace

void set_data_access(DataAccess access) { current() = std::move(access); }
const DataAccess& data_access() { return current(); }

DataSetHandle* register_data_set(std::shared_ptr<const DataSet> data) {
  auto handle = std::make_unique<DataSetHandle>();
  DataSetHandle* key = handle.get();
  // Count the rows before the next line moves data away; null data gives the empty range 0 to 0.
  uint64_t rows = data ? data->row_count() : 0;
  registry()[key] = Registered{std::move(handle), GroupRows{std::move(data), 0, rows}};
  return key;
}

void unregister_data_set(DataSetHandle* handle) { registry().erase(handle); }

}  // namespace emu::render
