#include "matrix/matrix_main.h"

#include "host/object_keys.h"
#include "host/parser_setup.h"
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

namespace {

namespace opt = matrix_options;

constexpr host::ModuleGrammar kMatrixGrammar{&vu_grammar_template_matrix, &vu_grammar_tables_matrix};

// The catalogue text that names the renderer data object, at most this long.
constexpr int32_t kDataNameNumber = 64;
constexpr int64_t kDataNameCapacity = 10;

host::Status set_manager_state(MatrixRun& run, int32_t state) {
  host::Args args;
  args.int32(host::key::state, state);
  return run.manager.invoke(host::method::set_state, args);
}

// The section streams, the collections of the run record, the string manager, the render
// result list and the per-group counts, in the order the run makes them.
host::Status make_run_objects(MatrixRun& run) {
  GraphState& g = run.graph;
  for (host::MemoryStream& stream : run.sections) {
    VU_TRY(host::MemoryStream::create(stream, run.root));
    VU_TRY(stream.open_write());
  }
  for (host::List* list : {&g.registered_vars, &g.stacked_bars}) VU_TRY(host::List::create(*list, run.root));
  for (host::Map* map : {&g.color_response_plots, &g.response_roles})
    VU_TRY(host::Map::create(*map, run.root));
  for (host::List* list : {&g.plot_carried_vars, &g.carried_vars, &g.key_vars})
    VU_TRY(host::List::create(*list, run.root));
  for (host::Map* map : {&g.legend_names, &g.group_column_map}) VU_TRY(host::Map::create(*map, run.root));
  VU_TRY(host::List::create(g.panel_sort_codes, run.root));
  VU_TRY(host::Map::create(run.legend_streams, run.root));
  for (host::Map* map : {&g.name_use_counter, &g.range_attr_vars, &g.discrete_attr_vars})
    VU_TRY(host::Map::create(*map, run.root));
  VU_TRY(host::List::create(g.summary_axes, run.root));
  VU_TRY(host::Map::create(g.group_attr_vars, run.root));
  VU_TRY(host::List::create(g.group_map_vars, run.root));
  for (host::Map* map : {&g.rattrmap_ids, &g.dattrmap_ids}) VU_TRY(host::Map::create(*map, run.root));
  VU_TRY(host::StringManager::create(g.string_manager, run.root));
  VU_TRY(host::List::create(run.result_list, run.root));
  return host::List::create(g.cell_table_counts, run.root);
}

// VUMATRIX sizes its panel grid before the data is bound.
const RunPhases<MatrixRun> kMatrixPhases{
    .proc_subpixel = opt::proc::flag::subpixel,
    .symbol_slots = matrix_symbol_slots,
    .symbol_name_options = matrix_symbol_name_options,
    .in_order = {matrix_first_pass, matrix_second_pass, matrix_prepare_panel_data, matrix_bind_and_scan_data,
                 matrix_completion_steps, matrix_assemble_template, matrix_data_step, matrix_render_groups},
};

// Everything of the run from the data-set checks to the rendering; the clean-up is the run's own.
host::Status run_matrix(MatrixRun& run) {
  VU_TRY(run_check_input_data(run, matrix_data_set_checks()));
  VU_TRY(run_check_optional_data_sets(run, matrix_data_set_checks()));

  run.extents.reset();
  if (const int32_t status = host_get_object_root(&run.root, 0); status != 0 || run.root == nullptr)
    return run.fail(host::Status(status != 0 ? status : host::kStatusNoObject));
  VU_TRY(run.check(run_make_manager(run)));
  VU_TRY(run.check(set_manager_state(run, 1)));
  // No statement at all: there is neither a PANELBY statement nor a plot to put in it.
  if (run.procedure->next == nullptr) {
    host::message<msg::matrix::panelby_first>();
    return run.stop();
  }
  VU_TRY(run.check(tpl_check_plot_mix(run.procedure, matrix_plot_list_table())));
  VU_TRY(run_read_name_literal_option(run, opt::mark::name_literals));

  if (run.by_run()) {
    run.graph.group_map_mode = 1;
    VU_TRY(run.check(run.dynamic_values.create(run.root)));
  }
  VU_TRY(
      run.check(run_make_render_data(run, msg::matrix::catalogue_set, kDataNameNumber, kDataNameCapacity)));
  VU_TRY(run.check(make_run_objects(run)));
  VU_TRY(run_collect_attribute_map_ids(run));
  return run_phases(run, kMatrixPhases);
}

}  // namespace

void matrix_main() {
  run_procedure_step(ProcedureStep<MatrixRun>{kMatrixGrammar, &matrix_store_option_value,
                                              opt::proc::slot::data, &run_matrix});
}
