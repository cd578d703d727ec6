#include "tests/support/host_session.h"

#include "emulator/core/all_services.h"
#include "host/stub.h"

namespace vutest {

HostSession::HostSession(emu::HostOptions options, Services services) : host_(std::move(options)) {
  host::g_context = host_.context();
  if (services == Services::all) emu::install_all_services(host_);
  host_.begin_step("test");
}

HostSession::~HostSession() {
  if (host_.in_step()) host_.end_step();
  // The colour cache's cleanup calls the host: run it while the binding still points here.
  host_.discard_outer_table();
  host_.discard_top_table();
  host::g_context = nullptr;
}

emu::StepReport HostSession::end_step() { return host_.end_step(); }

void HostSession::begin_step(const std::string& name) { host_.begin_step(name); }

void expect_clean(const emu::StepReport& report) {
  for (const std::string& problem : report.problems) ADD_FAILURE() << "step left a problem: " << problem;
}

std::vector<std::string> message_ids(emu::Host& host) {
  std::vector<std::string> ids;
  for (const emu::MessageRecord& record : host.messages())
    ids.push_back(std::to_string(record.set) + "-" + std::to_string(record.number));
  return ids;
}

}  // namespace vutest
