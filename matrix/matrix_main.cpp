#include "matrix/matrix_main.h"

#include <span>

#include "host/object_keys.h"
#include "host/parser_setup.h"
#include "host/render_objects.h"
#include "host/services.h"
#include "host/statement.h"
#include "host/status.h"
#include "matrix/completion_steps.h"
#include "matrix/components/component_writers.h"
#include "matrix/data_step.h"
#include "matrix/first_pass.h"
#include "matrix/matrix_option_callback.h"
#include "matrix/matrix_run.h"
#include "matrix/matrix_tables.h"
#include "matrix/panel_data.h"
#include "matrix/panel_layout.h"
#include "matrix/plot_kinds.h"
#include "matrix/render_groups.h"
#include "matrix/second_pass.h"
#include "matrix/template_assembly.h"
#include "matrix_grammar.h"
#include "matrix_options.h"
#include "template/plot/plot_list_checks.h"
#include "template/plot/statement_access.h"
#include "template/procedure_step.h"
#include "template/run_objects.h"

namespace {

namespace opt = matrix_options;

constexpr host::ModuleGrammar kMatrixGrammar{&vu_grammar_template_matrix, &vu_grammar_tables_matrix};

// The catalogue word that names the renderer data object, at most this long.
constexpr host::CatalogueWord kDataName = msg::matrix::word_data_name;
constexpr int64_t kDataNameCapacity = 10;

// The objects VUMATRIX makes before its phases, in the order it makes them: VUCHART's rows
// (in an order of its own) and those only a run with panels needs.
constexpr RunObject kMatrixRunObjects[] = {
    RunObject::sections,
    RunObject::registered_vars,
    RunObject::stacked_bars,
    RunObject::color_response_plots,
    RunObject::response_roles,
    RunObject::plot_carried_vars,
    RunObject::carried_vars,
    RunObject::key_vars,
    RunObject::legend_names,
    // Only VUMATRIX's read-back keeps the value count of each group variable's computed column.
    RunObject::group_column_map,
    // The sort code of each PANELBY variable: VUCHART has no panels.
    RunObject::panel_sort_codes,
    // VUMATRIX writes each legend into a stream of its own, placed when the template is assembled.
    RunObject::legend_streams,
    RunObject::name_use_counter,
    RunObject::range_attr_vars,
    RunObject::discrete_attr_vars,
    // Made for every run (VUCHART makes it in its first pass, only for summarized charts).
    RunObject::summary_axes,
    RunObject::group_attr_vars,
    RunObject::group_map_vars,
    RunObject::rattrmap_ids,
    RunObject::dattrmap_ids,
    RunObject::string_manager,
    // One list for the run (VUCHART's data step makes its own in each run mode).
    RunObject::result_list,
    // The number of panel cells of each BY group, which only a run with panels has.
    RunObject::cell_table_counts,
};

// VUMATRIX's phases: it sizes and sorts its panel grid before the data is bound.
constexpr RunPhase<MatrixRun> kMatrixPhaseOrder[] = {
    matrix_first_pass,       matrix_second_pass,       matrix_prepare_panel_data, matrix_bind_and_scan_data,
    matrix_completion_steps, matrix_assemble_template, matrix_data_step,          matrix_render_groups,
};

const RunPhases<MatrixRun> kMatrixPhases{
    .proc_subpixel = opt::proc::flag::subpixel,
    .symbol_slots = matrix_symbol_slots,
    .symbol_name_options = matrix_symbol_name_options,
    .in_order = kMatrixPhaseOrder,
};

// Everything of the run from the data-set checks to the rendering; the clean-up is the run's own.
host::Status run_matrix(MatrixRun& run) {
  VU_TRY(run_check_input_data(run, matrix_data_set_checks()));
  VU_TRY(run_check_optional_data_sets(run, matrix_data_set_checks()));

  run.extents.reset();
  if (const int32_t status = host_get_object_root(&run.root, 0); status != 0 || run.root == nullptr)
    return run.fail(host::Status(status != 0 ? status : host::kStatusNoObject));
  VU_TRY(run.check(run_make_manager(run)));
  VU_TRY(run.check(host::set_manager_state(run.manager.get(), host::ManagerState::running)));
  // No statement at all: there is neither a PANELBY statement nor a plot to put in it.
  if (run.procedure->next == nullptr) {
    host::message<msg::matrix::panelby_first>();
    return run.stop();
  }
  VU_TRY(run.check(tpl_check_plot_mix(run.procedure, matrix_plot_list_table())));
  VU_TRY(run_read_name_literal_option(run, opt::mark::name_literals));

  if (run.by_run()) {
    run.graph.group_map_mode = GroupMapMode::all_plots;
    VU_TRY(run.check(run.dynamic_values.create(run.root)));
  }
  VU_TRY(run.check(run_make_render_data(run, kDataName, kDataNameCapacity)));
  VU_TRY(run.check(run_make_objects(run, std::span<const RunObject>(kMatrixRunObjects))));
  VU_TRY(run_collect_attribute_map_ids(run));
  return run_phases(run, kMatrixPhases);
}

}  // namespace

void matrix_main() {
  run_procedure_step(ProcedureStep<MatrixRun>{kMatrixGrammar, &matrix_store_option_value,
                                              opt::proc::slot::data, &run_matrix});
}
