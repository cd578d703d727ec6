#include "tests/support/host_session.h"

#include <fstream>

#include "emulator/core/all_services.h"
#include "emulator/dataservices/data_services.h"
#include "host/stub.h"

namespace vutest {

HostSession::HostSession(emu::HostOptions options, Services services) : host_(std::move(options)) {
  host::g_context = host_.context();
  if (services == Services::all) emu::install_all_services(host_);
  host_.begin_step("test");
}

HostSession::HostSession(const std::function<void(emu::Host&)>& install, emu::HostOptions options)
    : host_(std::move(options)) {
  host::g_context = host_.context();
  install(host_);
  host_.begin_step("test");
}

HostSession::~HostSession() {
  if (host_.in_step()) host_.end_step();
  // Cleanup routines of module blocks (the colour cache) run now, while they still reach
  // the host through the binding.
  host_.discard_outer_table();
  host_.discard_top_table();
  host::g_context = nullptr;
}

emu::StepReport HostSession::end_step() { return host_.end_step(); }

void HostSession::begin_step(const std::string& name) { host_.begin_step(name); }

void expect_clean(const emu::StepReport& report) {
  for (const std::string& problem : report.problems) ADD_FAILURE() << "step left a problem: " << problem;
}

DataSetHandle* open_csv_data_set(emu::Host& host, const std::filesystem::path& library,
                                 const std::string& name, const std::string& csv,
                                 const std::string& sidecar) {
  std::ofstream(library / (name + ".csv")) << csv;
  if (!sidecar.empty()) std::ofstream(library / (name + ".json")) << sidecar;
  std::string error;
  DataSetHandle* handle = emu::open_data_set_in(host, library, name, &error);
  EXPECT_NE(handle, nullptr) << error;
  return handle;
}

std::vector<std::string> message_ids(emu::Host& host) {
  std::vector<std::string> ids;
  for (const emu::MessageRecord& record : host.messages())
    ids.push_back(std::to_string(record.set) + "-" + std::to_string(record.number));
  return ids;
}

}  // namespace vutest
