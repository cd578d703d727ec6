#include "chart/chart_run.h"

#include <cstring>
#include <set>
#include <utility>

#include "chart/chart_option_callback.h"
#include "host/object_keys.h"
#include "host/services.h"
#include "template/template_status.h"

namespace {

constexpr std::string_view kGraphTableName = "___graph___";

}  // namespace

ChartRun::ChartRun() = default;

ChartRun::~ChartRun() { release_all(); }

int32_t ChartRun::finish() {
  release_all();
  return code;
}

RunStep ChartRun::stop(int32_t completion) {
  code = completion;
  RunStep step;
  step.stopped_ = true;
  step.code_ = completion;
  return step;
}

RunStep ChartRun::fail(host::Status status) {
  if (status.code() == kStatusOutOfMemory) return stop(host::kReturnNoMemory);
  host_report_object_error(0, status.code());
  return stop(host::kReturnError);
}

void ChartRun::release_all() {
  if (std::exchange(released_, true)) return;
  // A clean-up call that fails still releases its object; the run then ends as stopped.
  auto note = [this](host::Status status) {
    if (status.failed() && code == host::kReturnDone) (void)fail(status);
  };

  // The driver's own objects first, then everything in the run record (in the record's
  // one release order), then the graph table and the manager that made the data objects.
  if (manager && manager_setting_saved && manager_setting == 0) {
    host::Args args;
    args.flag32(host::key::manager_setting, 0);
    note(manager.set_attributes(args));
  }
  compiled_template = nullptr;
  note(template_compiler.reset());
  template_text.release();
  note(result_list.reset());
  for (host::MemoryStream& stream : sections) note(stream.reset());
  note(release_outside_tables());
  if (dynamic_values) {
    host::Args none;
    note(dynamic_values.values.invoke(host::method::clear, none));
  }
  note(dynamic_values.values.reset());
  // The collections that the parse hung into the statements live until the run's end.
  if (procedure != nullptr) note(chart_release_option_collections(procedure->next));
  note(graph_state_release(graph));
  (void)host_release_named(kGraphTableName.data(), static_cast<int64_t>(kGraphTableName.size()));
  note(manager.reset());
}

// The outside axis-table streams are the keys of their map: each is released, then the
// map without clearing (its keys are gone). A walk cut short by a failing call is made once
// more, so that the streams after the failure are not left behind.
host::Status ChartRun::release_outside_tables() {
  if (!outside_tables) return host::Status();
  host::Status first;
  auto note = [&first](host::Status status) {
    if (first.ok() && status.failed()) first = status;
  };
  std::set<HostObject*> released;
  for (int attempt = 0; attempt < 2; ++attempt) {
    host::Iterator it;
    host::Status walked = outside_tables.iterate(it);
    int32_t count = 0;
    if (walked.ok()) walked = it.count(count);
    if (walked.ok()) walked = it.first();
    for (int32_t i = 0; walked.ok() && i < count; ++i) {
      host::Value key;
      walked = it.key(key);
      if (walked.failed()) break;
      if (released.insert(key.as_object()).second) {
        host::Object table_stream;
        (void)table_stream.adopt(key.as_object(), host::ReleaseStyle::plain);
        note(table_stream.reset());
      }
      walked = it.next();
    }
    note(walked);
    note(it.reset());
    if (walked.ok()) break;
  }
  host::Object map;
  (void)map.adopt(outside_tables.detach(), host::ReleaseStyle::plain);
  note(map.reset());
  return first;
}
