// The render services read data sets through the host's data-set services: the rows of
// a handle's current BY group, and handles that open produced tables. The data-set
// services are installed by whoever sets the host up (install_data_services).
#include "dataservices/data_services.h"
#include "host/service_types.h"
#include "render/data_access.h"
#include "render/render_internal.h"

namespace emu::render {

namespace {

namespace svc = host::svc;

// Calls a service the host has installed, as a module's stub would.
template <class Service, class... A>
auto call_installed(A... args) {
  HostContext* context = Host::current().context();
  context->call_interface = Service::interface_number;
  context->call_slot = Service::slot;
  auto fn =
      reinterpret_cast<typename Service::Fn>(context->interfaces[Service::interface_number][Service::slot]);
  return fn(args...);
}

}  // namespace

::ObsBinding* make_row_binding(DataSetHandle* handle, const std::vector<BoundVariable>& variables) {
  ::ObsBinding* binding = nullptr;
  if (call_installed<svc::host_create_obs_binding>(handle, static_cast<int32_t>(variables.size()), &binding) <
          0 ||
      binding == nullptr)
    return nullptr;
  for (const BoundVariable& v : variables)
    if (call_installed<svc::host_bind_variable>(binding, v.number, 0, v.buffer, v.length, 0, 0, 0) < 0)
      return nullptr;
  if (call_installed<svc::host_commit_obs_binding>(binding) < 0) return nullptr;
  return binding;
}

void use_host_data_services(Host& host) {
  DataAccess access;
  access.rows_of = [](DataSetHandle* handle) -> std::optional<GroupRows> {
    if (auto rows = current_group_rows(handle)) return GroupRows{rows->data, rows->first, rows->end};
    return std::nullopt;
  };
  access.open_table = [&host](std::shared_ptr<const DataSet> data,
                              const std::string& by_group) -> DataSetHandle* {
    return data ? open_result_table(host, DataSet(*data), by_group) : nullptr;
  };
  access.close_table = [&host](DataSetHandle* handle) { close_data_set(host, handle); };
  access.step_input = [&host] { return emu::step_input(host); };
  set_data_access(std::move(access));
}

}  // namespace emu::render
