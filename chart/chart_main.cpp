#include "chart/chart_main.h"

#include <cstring>
#include <string_view>

#include "chart/chart_option_callback.h"
#include "chart/chart_run.h"
#include "chart/chart_tables.h"
#include "chart/completion_steps.h"
#include "chart/data_step.h"
#include "chart/first_pass.h"
#include "chart/input_checks.h"
#include "chart/plot_kinds.h"
#include "chart/render_groups.h"
#include "chart/second_pass.h"
#include "chart/template_assembly.h"
#include "chart_grammar.h"
#include "chart_options.h"
#include "host/genv.h"
#include "host/messages.h"
#include "host/named_slots.h"
#include "host/object_keys.h"
#include "host/parser_setup.h"
#include "host/services.h"
#include "host/statement.h"
#include "host/status.h"
#include "template/components/attribute_maps.h"
#include "template/plot/plot_list_checks.h"
#include "template/plot/statement_access.h"
#include "template/procedure_step.h"

namespace {

namespace opt = chart_options;

constexpr host::ModuleGrammar kChartGrammar{&vu_grammar_template_chart, &vu_grammar_tables_chart};

// The catalogue text that names the renderer data object, at most this long.
constexpr int32_t kDataNameNumber = 58;
constexpr int64_t kDataNameCapacity = 10;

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
                         &g.discrete_attr_vars, &g.range_attr_vars, &g.group_attr_vars})
    VU_TRY(host::Map::create(*map, run.root));
  // A list in the run record: the names of the variables that need a group attribute map.
  VU_TRY(host::List::create(g.group_map_vars, run.root));
  for (host::Map* map : {&g.dattrmap_ids, &g.rattrmap_ids}) VU_TRY(host::Map::create(*map, run.root));
  return host::StringManager::create(g.string_manager, run.root);
}

// VUCHART has no panels.
const RunPhases<ChartRun> kChartPhases{
    .proc_subpixel = opt::proc::flag::subpixel,
    .symbol_slots = chart_symbol_slots,
    .symbol_name_options = chart_symbol_name_options,
    .in_order = {chart_first_pass, chart_second_pass, nullptr, chart_bind_and_scan_data,
                 chart_completion_steps, chart_assemble_template, chart_data_step, chart_render_groups},
};

// Everything of the run from the data-set checks to the rendering; the clean-up is the run's own.
host::Status run_chart(ChartRun& run) {
  VU_TRY(chart_check_input_data(run));
  VU_TRY(chart_check_optional_data_sets(run));

  (void)genv_find_gsublib(host::step_table());
  if (const int32_t status = host_get_object_root(&run.root, 0); status != 0 || run.root == nullptr)
    return run.fail(host::Status(status != 0 ? status : host::kStatusNoObject));
  VU_TRY(run.check(run_make_manager(run)));
  if (run.procedure->next == nullptr) {
    host::message<msg::chart::no_plot_statement>();
    return run.stop();
  }
  VU_TRY(run.check(tpl_check_plot_mix(run.procedure, chart_plot_list_table())));
  VU_TRY(run.check(make_collections(run)));
  VU_TRY(run_read_name_literal_option(run, opt::mark::name_literals));
  VU_TRY(chart_read_by_settings(run));
  VU_TRY(run.check(run_make_render_data(run, msg::chart::catalogue_set, kDataNameNumber, kDataNameCapacity)));
  VU_TRY(run_collect_attribute_map_ids(run));
  return run_phases(run, kChartPhases);
}

}  // namespace

void chart_main() {
  run_procedure_step(
      ProcedureStep<ChartRun>{kChartGrammar, &chart_store_option_value, opt::proc::slot::data, &run_chart});
}
