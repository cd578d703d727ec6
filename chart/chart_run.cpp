#include "chart/chart_run.h"

#include <cstring>
#include <utility>

#include "host/services.h"
#include "template/template_status.h"

namespace {

constexpr int16_t kManagerSetting = 1334;
constexpr std::string_view kGraphTableName = "___graph___";

}  // namespace

int32_t stop_code_of(host::Status status) {
  return status.code() == kStatusOutOfMemory ? host::kReturnNoMemory : host::kReturnError;
}

ChartRun::ChartRun() {
  std::memset(axis_statements, 0, sizeof axis_statements);
  std::memset(&state, 0, sizeof state);
  state.primaryIndex = -1;
  state.noLegendStatement = 1;
}

ChartRun::~ChartRun() { release_all(); }

int32_t ChartRun::finish() {
  release_all();
  return code;
}

int32_t ChartRun::object_failure(host::Status status) {
  host_report_object_error(0, status.code());
  code = stop_code_of(status);
  return code;
}

void ChartRun::release_all() {
  if (std::exchange(released_, true)) return;
  // A clean-up call that fails still releases its object; the run then ends as stopped.
  auto note = [this](host::Status status) {
    if (status.failed() && code == host::kReturnDone) object_failure(status);
  };
  auto release = [&](HostObject*& field, host::ReleaseStyle style) {
    if (field == nullptr) return;
    host::Object handle;
    (void)handle.adopt(std::exchange(field, nullptr), style);
    note(handle.reset());
  };
  using host::ReleaseStyle;
  GraphState& g = graph;

  if (manager && manager_setting_saved && manager_setting == 0) {
    host::Args args;
    args.flag32(kManagerSetting, 0);
    note(manager.set_attributes(args));
  }
  compiled_template = nullptr;
  note(template_compiler.reset());
  template_text.release();
  note(result_list.reset());
  for (host::MemoryStream& stream : sections) note(stream.reset());
  if (outside_tables) {
    host::Iterator it;
    host::Status walked = outside_tables.iterate(it);
    int32_t count = 0;
    if (walked.ok()) walked = it.count(count);
    if (walked.ok()) walked = it.first();
    for (int32_t i = 0; walked.ok() && i < count; ++i) {
      host::Value key;
      walked = it.key(key);
      if (walked.failed()) break;
      host::Object table_stream;
      (void)table_stream.adopt(key.as_object(), ReleaseStyle::plain);
      note(table_stream.reset());
      walked = it.next();
    }
    note(walked);
    note(it.reset());
    // The keys are gone: the map is released without clearing.
    HostObject* map = outside_tables.detach();
    release(map, ReleaseStyle::plain);
  }

  note(dynamic_values.reset());

  note(graph_state_release(g));

  (void)host_release_named(kGraphTableName.data(), static_cast<int64_t>(kGraphTableName.size()));

  note(manager.reset());
}
