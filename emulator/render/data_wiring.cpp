// The render services read data sets through the host's data-set services: the rows of
// a handle's current BY group, and handles that open produced tables. The data-set
// services are installed by whoever sets the host up (install_data_services).
#include "dataservices/data_services.h"
#include "render/data_access.h"

namespace emu::render {

void use_host_data_services(Host& host) {
  DataAccess access;
  access.rows_of = [](DataSetHandle* handle) -> std::optional<GroupRows> {
    if (auto rows = current_group_rows(handle)) return GroupRows{rows->data, rows->first, rows->end};
    return std::nullopt;
  };
  access.open_table = [&host](std::shared_ptr<const DataSet> data) -> DataSetHandle* {
    return data ? open_data_set(host, DataSet(*data)) : nullptr;
  };
  access.close_table = [&host](DataSetHandle* handle) { close_data_set(host, handle); };
  set_data_access(std::move(access));
}

}  // namespace emu::render
