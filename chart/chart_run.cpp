#include "chart/chart_run.h"

#include <cstring>
#include <utility>

#include "chart/chart_option_callback.h"
#include "host/services.h"
#include "template/template_status.h"

namespace {

constexpr int16_t kManagerSetting = 1334;
constexpr std::string_view kGraphTableName = "___graph___";
constexpr uint32_t kMethodClear = 180;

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
  // Emptied first, whether it is a list or a map.
  auto clear_and_release = [&](host::Object& collection) {
    if (!collection) return;
    host::Args none;
    note(collection.invoke(kMethodClear, none));
    note(collection.reset());
  };
  GraphState& g = graph;

  if (manager && manager_setting_saved && manager_setting == 0) {
    host::Args args;
    args.flag32(kManagerSetting, 0);
    note(manager.set_attributes(args));
  }
  for (host::List* list : {&g.summary_responses, &g.summary_axes, &g.summary_stats, &g.summary_label_flags,
                           &g.plot_carried_vars, &g.carried_vars, &g.ref_value_columns, &g.ref_label_columns,
                           &g.plot_carried_vars2, &g.summary_limits})
    note(list->reset());

  note(g.render_data.reset());
  compiled_template = nullptr;
  note(template_compiler.reset());
  template_text.release();
  note(result_list.reset());
  for (host::MemoryStream& stream : sections) note(stream.reset());
  for (host::MemoryStream* stream : {&g.axis_opts_x, &g.axis_opts_y, &g.axis_opts_x2, &g.axis_opts_y2})
    note(stream->reset());

  for (host::List* list : {&g.ref_values_x, &g.ref_values_y, &g.ref_values_x2, &g.ref_values_y2})
    clear_and_release(*list);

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
      (void)table_stream.adopt(key.as_object(), host::ReleaseStyle::plain);
      note(table_stream.reset());
      walked = it.next();
    }
    note(walked);
    note(it.reset());
    // The keys are gone: the map is released without clearing.
    host::Object map;
    (void)map.adopt(outside_tables.detach(), host::ReleaseStyle::plain);
    note(map.reset());
  }

  clear_and_release(dynamic_values.values);
  // The collections that the parse hung into the statements live until the run's end.
  if (procedure != nullptr) note(chart_release_option_collections(procedure->next));

  // Group value maps refer to the value lists: the maps go first.
  clear_and_release(g.group_values);
  for (host::List& list : g.group_value_lists) clear_and_release(list);
  for (host::Object* collection : std::initializer_list<host::Object*>{
           &g.stacked_bars,         &g.registered_vars,    &g.response_roles,  &g.legend_names,
           &g.color_response_plots, &g.name_use_counter,   &g.group_attr_vars, &g.attr_var_aliases,
           &g.discrete_attr_vars,   &g.range_attr_vars,    &g.group_map_vars,  &g.dattrmap_ids,
           &g.rattrmap_ids,         &g.summary_kinds,      &g.key_vars,        &g.class_values_num,
           &g.class_values_text,    &g.category_sort_maps, &g.drop_line_vars,  &g.axis_table_vars})
    clear_and_release(*collection);

  (void)host_release_named(kGraphTableName.data(), static_cast<int64_t>(kGraphTableName.size()));

  note(g.string_manager.reset());
  note(manager.reset());
  // Whatever else a writer or data step left in the record.
  note(graph_state_release(g));
}
