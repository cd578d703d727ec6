#include "chart/chart_main.h"

#include <cstring>
#include <span>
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
#include "template/run_objects.h"

namespace {

namespace opt = chart_options;

constexpr host::ModuleGrammar kChartGrammar{&vu_grammar_template_chart, &vu_grammar_tables_chart};

// The catalogue word that names the renderer data object, at most this long.
constexpr host::CatalogueWord kDataName = msg::chart::word_data_name;
constexpr int64_t kDataNameCapacity = 10;

// The objects VUCHART makes before its phases, in the order it makes them. Its render result
// list is made by the data step of each run mode, its summary axes with the other summary
// lists by the first pass; the panel objects and legend streams are VUMATRIX's alone.
constexpr RunObject kChartRunObjects[] = {
    RunObject::sections,          RunObject::registered_vars,    RunObject::stacked_bars,
    RunObject::plot_carried_vars, RunObject::carried_vars,       RunObject::key_vars,
    RunObject::response_roles,    RunObject::legend_names,       RunObject::color_response_plots,
    RunObject::name_use_counter,  RunObject::discrete_attr_vars, RunObject::range_attr_vars,
    RunObject::group_attr_vars,   RunObject::group_map_vars,     RunObject::dattrmap_ids,
    RunObject::rattrmap_ids,      RunObject::string_manager,
};

// VUCHART's phases: it has no panels, so nothing comes between the statement passes and the
// binding of the data.
constexpr RunPhase<ChartRun> kChartPhaseOrder[] = {
    chart_first_pass,        chart_second_pass, chart_bind_and_scan_data, chart_completion_steps,
    chart_assemble_template, chart_data_step,   chart_render_groups,
};

const RunPhases<ChartRun> kChartPhases{
    .proc_subpixel = opt::proc::flag::subpixel,
    .symbol_slots = chart_symbol_slots,
    .symbol_name_options = chart_symbol_name_options,
    .in_order = kChartPhaseOrder,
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
  VU_TRY(run.check(run_make_objects(run, std::span<const RunObject>(kChartRunObjects))));
  VU_TRY(run_read_name_literal_option(run, opt::mark::name_literals));
  VU_TRY(chart_read_by_settings(run));
  VU_TRY(run.check(run_make_render_data(run, kDataName, kDataNameCapacity)));
  VU_TRY(run_collect_attribute_map_ids(run));
  return run_phases(run, kChartPhases);
}

}  // namespace

void chart_main() {
  run_procedure_step(
      ProcedureStep<ChartRun>{kChartGrammar, &chart_store_option_value, opt::proc::slot::data, &run_chart});
}
