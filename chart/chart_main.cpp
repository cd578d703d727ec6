#include "chart/chart_main.h"

#include <cstring>
#include <string_view>

#include "chart/chart_option_callback.h"
#include "chart/chart_run.h"
#include "chart/first_pass.h"
#include "chart/input_checks.h"
#include "chart/pending_steps.h"
#include "chart_grammar.h"
#include "host/genv.h"
#include "host/named_slots.h"
#include "host/parser_setup.h"
#include "host/services.h"
#include "host/statement.h"
#include "host/status.h"
#include "template/components/attribute_maps.h"
#include "template/plot/plot_list_checks.h"
#include "template/plot/statement_access.h"

namespace {

constexpr host::ModuleGrammar kChartGrammar{&vu_grammar_template_chart, &vu_grammar_tables_chart};

constexpr int kOptionData = 1;
constexpr unsigned kFlagSubpixel = 13;
constexpr int16_t kManagerCreateSetting = 2481;
constexpr int16_t kManagerSetting = 1334;
constexpr int16_t kDataName = 138;
constexpr int16_t kDataLabel = 296;
constexpr int16_t kDataOption148 = 148;
constexpr int64_t kDataNameCapacity = 10;

// Runs one step of the run's object set-up; a failing call stops the run through the
// host's object-error service.
#define CHART_OBJECT_STEP(run, expr)                                        \
  do {                                                                      \
    ::host::Status chart_status_ = (expr);                                  \
    if (chart_status_.failed()) return (run).object_failure(chart_status_); \
  } while (0)

#define CHART_STEP(expr)                      \
  do {                                        \
    const int32_t chart_code_ = (expr);       \
    if (chart_code_ != 0) return chart_code_; \
  } while (0)

host::Status host_failure_only(host::Status status) { return status.code() < 0 ? status : host::Status(); }

int32_t stop_here(ChartRun& run) {
  run.code = host::kReturnError;
  return run.code;
}

host::Status make_manager(ChartRun& run) {
  host::Args create;
  create.flag32(kManagerCreateSetting, 1);
  VU_TRY(host::create_object("rvx", "manager", create, run.manager, host::ReleaseStyle::plain, run.root));
  host::Args read;
  read.out_kind(kManagerSetting, kArgFlag32);
  VU_TRY(run.manager.get_attributes(read));
  run.manager_setting = read.result(0).as_int32();
  run.manager_setting_saved = true;
  host::Args set;
  set.flag32(kManagerSetting, 1);
  return run.manager.set_attributes(set);
}

host::Status make_collections(ChartRun& run) {
  for (host::MemoryStream& stream : run.sections) {
    VU_TRY(host::MemoryStream::create(stream, run.root));
    VU_TRY(stream.open_write());
  }
  GraphState& g = run.graph;
  for (host::List* list :
       {&g.registered_vars, &g.stacked_bars, &g.plot_carried_vars, &g.carried_vars, &g.key_vars})
    VU_TRY(host::List::create(*list, run.root));
  for (host::Map* map : {&g.response_roles, &g.legend_names, &g.color_response_plots, &g.name_use_counter,
                         &g.discrete_attr_vars, &g.range_attr_vars, &g.group_attr_vars, &g.attr_var_aliases})
    VU_TRY(host::Map::create(*map, run.root));
  // A list in the run record: the names of the variables that need a group attribute map.
  VU_TRY(host::List::create(g.group_map_vars, run.root));
  for (host::Map* map : {&g.dattrmap_ids, &g.rattrmap_ids}) VU_TRY(host::Map::create(*map, run.root));
  return host::StringManager::create(g.string_manager, run.root);
}

host::Status make_render_data(ChartRun& run) {
  char name[kDataNameCapacity] = {};
  const int32_t got = host_get_message_buffer(name, kDataNameCapacity, 854, 58);
  if (got < 0) return host::Status(got);
  const HostAtom atom = host_make_string(name, static_cast<int64_t>(strnlen(name, sizeof name)));
  host::Args args;
  args.atom(kDataName, atom).atom(kDataLabel, atom).int32(kDataOption148, -1);
  return host::create_object("rvx", "data", args, run.graph.render_data, host::ReleaseStyle::plain,
                             run.manager.get());
}

// Steps 2 to 19 of the run; the clean-up is the run's own.
int32_t run_chart(ChartRun& run) {
  if (chart_check_input_data(run) == RunFlow::end) return run.code;
  if (chart_check_optional_data_sets(run) == RunFlow::end) return run.code;

  (void)genv_find_gsublib(host::step_table());
  if (const int32_t status = host_get_object_root(&run.root, 0); status != 0 || run.root == nullptr)
    return run.object_failure(host::Status(status != 0 ? status : host::kStatusNoObject));
  CHART_OBJECT_STEP(run, make_manager(run));
  if (run.procedure->next == nullptr) return stop_here(run);
  if (tpl_check_plot_mix(run.procedure) != 0) return stop_here(run);
  CHART_OBJECT_STEP(run, make_collections(run));
  if (chart_read_name_literal_option(run) == RunFlow::end) return run.code;
  if (chart_read_by_settings(run) == RunFlow::end) return run.code;
  CHART_OBJECT_STEP(run, make_render_data(run));
  // A host failure while the identifiers are read ends the run: the statements would
  // otherwise be told that identifiers the data set holds are missing.
  if (run.graph.dattrmap_usable != 0)
    CHART_OBJECT_STEP(run, host_failure_only(attrmap_collect_ids(run.root, run.dattrmap_data, run.graph,
                                                                 run.graph.dattrmap_ids)));
  if (run.graph.rattrmap_usable != 0)
    CHART_OBJECT_STEP(run, host_failure_only(attrmap_collect_ids(run.root, run.rattrmap_data, run.graph,
                                                                 run.graph.rattrmap_ids)));
  if ((run.text_context->limits != nullptr && run.text_context->limits->subpixel == 1) ||
      tpl::has_flag(run.procedure, kFlagSubpixel))
    run.graph.line_plot_present = 2;

  CHART_STEP(chart_first_pass(run));
  CHART_STEP(chart_second_pass(run));
  CHART_STEP(chart_completion_steps(run));
  CHART_STEP(chart_assemble_and_compile(run));
  CHART_STEP(chart_render_by_groups(run));
  return run.code;
}

}  // namespace

void chart_main() {
  const host::StepParse parse = host::parse_step_statements(kChartGrammar, &chart_store_option_value);
  // The set-up has set its own code (1016 or 1012) and nothing exists yet.
  if (parse == host::StepParse::StepEnded) return;

  int32_t code = host::kReturnError;
  {
    ChartRun run;
    const ParseControlBlock* control = host::step_parse_control();
    if (parse == host::StepParse::Parsed && control != nullptr && control->procedure_statement != nullptr) {
      run.procedure = control->procedure_statement;
      const OptionSlot* data = tpl::option_slot(run.procedure, kOptionData);
      run.graph.input_data = data != nullptr && data->kind != SlotAbsent
                                 ? static_cast<DataSetHandle*>(slot_value_pointer(*data))
                                 : nullptr;
    }
    if (run.graph.input_data != nullptr) {
      // A step that stops returns its code; one that did not note it in the run still ends with it.
      if (const int32_t stopped = run_chart(run); stopped != 0 && run.code == host::kReturnDone)
        run.code = stopped;
    } else {
      run.code = host::kReturnError;
    }
    code = run.finish();
  }
  if (code == host::kReturnNoMemory) host_report_no_memory(0);
  host_set_return_code(code, 0);
}
